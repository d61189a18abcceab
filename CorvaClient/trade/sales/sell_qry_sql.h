#pragma once
// The statements of the sales order list: its filters in, the exact T-SQL
// out. Typed texts are quoted with their quotes doubled; a date range takes
// in the whole of its last day.
#include "CorvaClient/trade/posting/list_conditions.h"

namespace sales {

enum BuyerKey { kByCustomerCode, kByCustomerName, kByAddress, kByLinkman, kByPhone, kByFax };

// `ownOnly`: only the orders he entered or sells.
struct SellSearch : posting::OrderSearch {
    QString buyer;
    int buyerKey = kByCustomerName;
    QString seller;  // empty: every salesman
    int payState = posting::kAnyPayment;
    int auditState = posting::kAnyAudit;
    QString userName;
};

QString SellListSql(const SellSearch& search);
// The lines of one order with their profit, in the order entered.
QString SellLinesSql(const QStringList& lineFields, const QString& orderGuid);
// The export's own statement: no audit state, the date range only when the
// dates differ, and every user but an administrator limited to the orders
// he entered (`ownOnly` then holds).
QString SellExportSql(const SellSearch& search);
// The header line of the export and which of its columns carry a supplier
// or customer code.
QStringList SellExportTitles();
QList<int> SellExportCodeColumns();

QString ConfirmSql(qint64 salesOrderId);

}  // namespace sales
