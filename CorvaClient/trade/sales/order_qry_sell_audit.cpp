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
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTableView>

using corva::FlagOf;
using corva::TextOf;

bool TOrder_QrySellForm::AuditCurrent(QString* auditedGuid) {
    const posting::SalesHead head = posting::SalesHeadOf(*qrysellorder);
    gridmasterRowDetailPanelShow();
    if (!qrysellorderdetail->Active() || qrysellorderdetail->RecordCount() == 0) {
        shell::ShowMessage(this, head.code + QStringLiteral("没有明细，读取库存信息失败"), QStringLiteral("警告"),
                           shell::MsgIcon::Warning);
        return false;
    }
    posting::PostingBatch batch;
    try {
        const QList<posting::StockLine> lines = posting::StockLinesOf(*qrysellorderdetail);
        batch = posting::SalesAuditBatch(
            head, lines,
            posting::MatchLines(*this, QStringLiteral("tmpsellqryquerystock"), lines, posting::kSalesMatch),
            posting::SessionPoster());
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return false;
    }
    if (!posting::SendOrReport(*this, batch.statements, head.code + QStringLiteral("审核失败"),
                               {QStringLiteral("审核销售单"), QString(),
                                QStringLiteral("单号:") + head.code + QStringLiteral("\r\n详情:") + batch.detail, 0}))
        return false;
    *auditedGuid = head.guid;
    return true;
}

void TOrder_QrySellForm::actauditSellOrderExecute() {
    if (!HasRows() || !posting::CurrentRowOf(*ShownGrid(), *qrysellorder)) return;
    if (FlagOf(*qrysellorder, "Audited")) {
        shell::ShowMessage(this, QStringLiteral("单据已审核"), QStringLiteral("警告"), shell::MsgIcon::Warning);
        return;
    }
    if (!shell::ShowMessage(this, QStringLiteral("确定要审核吗？"), QStringLiteral("请问"), shell::MsgIcon::Question,
                            shell::MsgButtons::OkCancel))
        return;
    // The detailed view hides the order grid and with it any selection.
    QStringList guids;
    if (!chkDispDetail->isChecked())
        for (int row : gridmaster->SelectedRows()) {
            qrysellorder->SetRecNo(row + 1);
            guids << TextOf(*qrysellorder, "SalesOrderGUID");
        }
    QString last;
    for (const QString& guid : guids) {
        Locate(guid, false);
        if (TextOf(*qrysellorder, "SalesOrderGUID") != guid || FlagOf(*qrysellorder, "Audited")) continue;
        if (!AuditCurrent(&last)) return;
    }
    BtnFindClick();
    if (!last.isEmpty()) Locate(last, false);
}

void TOrder_QrySellForm::actajectauditExecute() {
    if (!HasRows() || !posting::CurrentRowOf(*ShownGrid(), *qrysellorder)) return;
    Tejectform dialog(this);
    if (shell::RunModal(&dialog) != QDialog::Accepted) return;
    posting::SendOrReport(*this,
                          {posting::RefusalSql(TextOf(*qrysellorder, "AddUserName"), TextOf(*qrysellorder, "OrderCode"),
                                               dialog.Remark->toPlainText())},
                          QStringLiteral("拒绝审核失败"));
}

void TOrder_QrySellForm::actchangeExecute() {
    if (!HasRows() || !posting::CurrentRowOf(*gridmaster, *qrysellorder)) return;
    if (!posting::CurrentRowOf(*griddetail, *qrysellorderdetail)) return;
    if (posting::ChangeLineAmount(*this, posting::ChangeKind::Sales, *qrysellorder, *qrysellorderdetail))
        BtnFindClick();
}

void TOrder_QrySellForm::actaddsellreturnExecute() {
    if (!HasRows() || !posting::CurrentRowOf(*ShownGrid(), *qrysellorder)) return;
    if (!FlagOf(*qrysellorder, "Audited")) return;
    try {
        posting::RaiseReturn(
            *this, {posting::kSalesReturn, TextOf(*qrysellorder, "OrderCode"), TextOf(*qrysellorder, "SalesOrderGUID"),
                    TextOf(*qrysellorder, "CompanyCode"), TextOf(*qrysellorder, "CompanyName")});
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
    }
}
