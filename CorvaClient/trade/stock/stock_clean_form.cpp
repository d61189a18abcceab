/*
 * Lets the user delete stock by period and supplier, or all of it, after a confirmation. Showing
 * the form sets both dates to today and reloads the supplier codes. A click reads the controls,
 * turns them into a condition with CleanCondition and passes that to CleanStock. Only a successful
 * run is logged and closes the form; a cancelled or failed one leaves it open with the choices
 * intact.
 */
#include "CorvaClient/trade/stock/stock_clean_form.h"

#include "CorvaClient/trade/stock/code_chooser.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/stock/stock_change_sql.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace stock;

TStock_CleanForm::TStock_CleanForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("Stock_CleanForm"));
    setWindowTitle(QStringLiteral("库存清除"));
    FormCreate();
    auto* period = new QGroupBox(QStringLiteral("选择录入时间段"), this);
    auto* row = new QHBoxLayout(period);
    dtpfrom = new QDateEdit(QDate::currentDate(), period);
    dtpfrom->setObjectName(QStringLiteral("dtpfrom"));
    dtpto = new QDateEdit(QDate::currentDate(), period);
    dtpto->setObjectName(QStringLiteral("dtpto"));
    chkall = new QCheckBox(QStringLiteral("全部库存"), period);
    chkall->setObjectName(QStringLiteral("chkall"));
    row->addWidget(dtpfrom);
    row->addWidget(new QLabel(QStringLiteral(" 至 "), period));
    row->addWidget(dtpto);
    row->addWidget(chkall);
    chooser = new TCodeChooser(QStringLiteral("要清除的供应商编码"), false, this);
    btnclean = new QPushButton(QStringLiteral("清 除"), this);
    btnclean->setObjectName(QStringLiteral("btnclean"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(period);
    layout->addWidget(chooser, 1);
    layout->addWidget(btnclean, 0, Qt::AlignRight);
    connect(btnclean, &QPushButton::clicked, this, &TStock_CleanForm::btncleanClick);
}

void TStock_CleanForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // Done at each showing, not just in the constructor, so a form shown again on a later day does
    // not start with old dates.
    dtpfrom->setDate(QDate::currentDate());
    dtpto->setDate(QDate::currentDate());
    FormShow();
    try {
        chooser->SetSource(GetAllCompanyCode());
    } catch (const std::exception& e) {
        // A failed load of the codes is reported and the form still opens.
        modules::ReportFailure(this, e);
    }
}

void TStock_CleanForm::btncleanClick() {
    if (!modules::ShowMessage(this, QStringLiteral("请问您确定要清除吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const QStringList codes = chooser->Chosen();
    const bool all = chkall->isChecked();
    // The log text is composed before the delete from the same control values that build the
    // condition. With everything chosen, period and codes are left out, as they do not limit that
    // delete.
    QString log = QStringLiteral("清除所有库存");
    if (!all) {
        log = QStringLiteral("录入时间段:") + dtpfrom->date().toString(QStringLiteral("yyyy-MM-dd")) +
              QLatin1Char('-') + dtpto->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(";供应商编码：");
        for (const QString& code : codes) log += code + QStringLiteral("\r\n");
    }
    try {
        // Failure arrives in two ways: a false result is reported as a lost connection, an
        // exception with its own message.
        if (!CleanStock(CleanCondition(all, dtpfrom->date(), dtpto->date(), codes))) {
            modules::ShowMessage(this, QStringLiteral("清除失败：") + records::ConnectionLost(), QStringLiteral("提示"),
                                 modules::MsgIcon::Warning);
            return;
        }
    } catch (const std::exception& e) {
        modules::ShowMessage(this, QStringLiteral("清除失败：") + QString::fromStdString(e.what()),
                             QStringLiteral("提示"), modules::MsgIcon::Warning);
        return;
    }
    modules::ShowMessage(this, QStringLiteral("清除完成"), QStringLiteral("提示"), modules::MsgIcon::Information);
    records::LogQuietly(*this, QStringLiteral("库存清除"), QString(), log, records::LogDelete);
    close();
}

// The constructor of this static object registers the form under its class name at program start,
// so it can be created by name.
static modules::ModuleRegistration registration(QStringLiteral("TStock_CleanForm"),
                                                [](QWidget* owner) { return new TStock_CleanForm(owner); });
