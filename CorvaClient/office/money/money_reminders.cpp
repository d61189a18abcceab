// The dashboard's receivable and payable reminders: amounts still open
// three days after they were booked; a click lists them in the window of
// receivables or payables, searched for the document.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/reminders.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QWidget>

#include <memory>

namespace {

// MoneyType 1: receivables, 0: payables.
modules::ReminderBoxSource OpenAmounts(const char* box, int moneyType, bool* wanted, const char* statement,
                                       const char* separator, const char* right, const char* refusal) {
    // The functions keep the bare pointers, so the flag and the texts must outlive the
    // registration; the callers pass globals and literals. The flag is read at each call, so a
    // later change of it counts.
    return {QLatin1String(box),
            [wanted] { return *wanted; },
            [statement] { return QString::fromUtf8(statement); },
            [separator](TClientDataSet& row) {
                // Relies on the order of the select list: field 0 is the document, field 1 the
                // open amount. NeedPay 100 and Payed 40 leave 60 behind the separator.
                const QString code = modules::FieldText(row, 0);
                return modules::ReminderLine{code + QString::fromUtf8(separator) + modules::FieldText(row, 1), code};
            },
            QLatin1String(right),
            QString::fromUtf8(refusal),
            [moneyType](MainWindowServices&, const QString& code) {
                std::unique_ptr<QWidget> window(modules::ModuleRegistry::Create(QStringLiteral("TMoneyNeedFrm")));
                if (!window) return;
                // Set before the search and before showing, since both depend on the kind.
                window->setProperty("MoneyType", moneyType);
                if (QObject* edit = window->findChild<QObject*>(QStringLiteral("KeyEdit")))
                    edit->setProperty("text", code);
                // Index 2 is the document number in that window's Keybox.
                if (QObject* box = window->findChild<QObject*>(QStringLiteral("Keybox")))
                    box->setProperty("currentIndex", 2);
                // Called by name, which works because the method is Q_INVOKABLE.
                QMetaObject::invokeMethod(window.get(), "actMoneyNeedExecute");
                modules::RunModal(window.get());
            }};
}

// At most ten rows come back, lowest needid first. Fully paid documents fail Payed<NeedPay.
modules::ReminderRegistration receivables(
    OpenAmounts("GroupNeedRecv", 1, &RecvMoneyPrompt,
                "select top 10  OrderCode,NeedPay-Payed From MoneyNeed where MoneyType=1 and Payed<NeedPay "
                "and CreateTime<getdate()-3 order by needid",
                "--应收:", "actMoneyRecv", "您没有收款操作权限"));
modules::ReminderRegistration payables(
    OpenAmounts("GroupNeedPay", 0, &PayMoneyPrompt,
                "select top 10 OrderCode,NeedPay-Payed From MoneyNeed where MoneyType=0 and Payed<NeedPay "
                "and CreateTime<getdate()-3 order by needid ",
                "--应付:", "actMoneyPay", "您没有付款操作权限"));

}  // namespace
