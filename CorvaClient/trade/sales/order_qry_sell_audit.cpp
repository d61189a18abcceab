// The sales order list's audit, its refusal, the amount change of an
// audited line and the return raised from an order.
#include "CorvaClient/trade/sales/order_qry_sell_form.h"

#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/posting/list_parts.h"
#include "CorvaClient/trade/posting/audit_sql.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "CorvaClient/trade/posting/trade_grid.h"
#include "CorvaClient/trade/sales/eject_form.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTableView>

using models::FlagOf;
using models::TextOf;

bool TOrder_QrySellForm::AuditCurrent(QString* auditedGuid) {
    const posting::SalesHead head = posting::SalesHeadOf(*Orders());
    const auto lines = LinesToAudit(QStringLiteral("没有明细，读取库存信息失败"));
    if (!lines) return false;
    posting::PostingBatch batch;
    try {
        batch = posting::SalesAuditBatch(
            head, *lines,
            posting::MatchLines(*this, QStringLiteral("tmpsellqryquerystock"), *lines, posting::kSalesMatch),
            posting::SessionPoster());
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return false;
    }
    if (!records::GuardedBatch(batch.statements)
             .Log(QStringLiteral("审核销售单"), QString(),
                  QStringLiteral("单号:") + head.code + QStringLiteral("\r\n详情:") + batch.detail, 0)
             .Send(*this, head.code + QStringLiteral("审核失败")))
        return false;
    *auditedGuid = head.guid;
    return true;
}

void TOrder_QrySellForm::actauditSellOrderExecute() {
    if (!Current() || !AskAudit(QStringLiteral("单据已审核"))) return;
    // The detailed view hides the order grid and with it any selection.
    QStringList guids;
    if (!chkDispDetail->isChecked())
        for (int row : gridmaster->SelectedRows()) {
            Orders()->SetRecNo(row + 1);
            guids << TextOf(*Orders(), "SalesOrderGUID");
        }
    QString last;
    for (const QString& guid : guids) {
        Locate(guid, false);
        if (TextOf(*Orders(), "SalesOrderGUID") != guid || FlagOf(*Orders(), "Audited")) continue;
        if (!AuditCurrent(&last)) return;
    }
    BtnFindClick();
    if (!last.isEmpty()) Locate(last, false);
}

void TOrder_QrySellForm::actajectauditExecute() {
    if (!Current()) return;
    Tejectform dialog(this);
    if (modules::RunModal(&dialog) != QDialog::Accepted) return;
    records::GuardedBatch(
        QStringList{posting::RefusalSql(TextOf(*Orders(), "AddUserName"), TextOf(*Orders(), "OrderCode"),
                                        dialog.Remark->toPlainText())})
        .Send(*this, QStringLiteral("拒绝审核失败"));
}

void TOrder_QrySellForm::actchangeExecute() {
    if (!HasRows() || !posting::CurrentRowOf(*gridmaster, *Orders())) return;
    if (!posting::CurrentRowOf(*griddetail, *Lines())) return;
    if (posting::ChangeLineAmount(*this, posting::ChangeKind::Sales, *Orders(), *Lines()))
        BtnFindClick();
}

void TOrder_QrySellForm::actaddsellreturnExecute() {
    if (!Current()) return;
    if (!FlagOf(*Orders(), "Audited")) return;
    try {
        posting::RaiseReturn(
            *this, {posting::kSalesReturn, TextOf(*Orders(), "OrderCode"), TextOf(*Orders(), "SalesOrderGUID"),
                    TextOf(*Orders(), "CompanyCode"), TextOf(*Orders(), "CompanyName")});
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}
