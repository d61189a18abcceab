// The dashboard's shortage reminders: parts at or below nothing or below
// their warning quantity; a click searches the stock query for the part.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/reminders.h"
#include "CorvaClient/trade/stock/stock_qry_form.h"

namespace {

modules::ReminderRegistration shortages(modules::ReminderBoxSource{
    QStringLiteral("GroupLack"), [] { return LackStockPrompt; },
    [] {
        return QStringLiteral("select top 10  Pmodel,Pquantity From Stock where Pquantity<=0 or Pquantity<WarnQuantity ");
    },
    [](TClientDataSet& row) {
        const QString model = modules::FieldText(row, 0);
        return modules::ReminderLine{model + QStringLiteral("--数量:") + modules::FieldText(row, 1), model};
    },
    QStringLiteral("actStockQry"), QStringLiteral("您没有库存操作权限"),
    [](MainWindowServices& main, const QString& model) {
        main.RunAction(QStringLiteral("actStockQry"));
        if (auto* stock = qobject_cast<TStockQryForm*>(main.KeptWindow(QStringLiteral("TStockQryForm")))) {
            stock->KeyMemo->setPlainText(model);
            stock->actStockQryExecute();
        }
    }});

}  // namespace
