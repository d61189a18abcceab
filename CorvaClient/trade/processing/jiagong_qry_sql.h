#pragma once
// The statements of the processing order list: its filters in, the exact
// T-SQL out.
#include "CorvaClient/trade/posting/list_conditions.h"

namespace processing {

enum BuyerKey { kByCustomerCode, kByCustomerName, kByAddress, kByLinkman, kByPhone, kByFax };

// `ownOnly`: only the orders he entered.
struct JiagongSearch : posting::OrderSearch {
    QString buyer;
    int buyerKey = kByCustomerName;
    QString seller;  // empty: every salesman
    int payState = posting::kAnyPayment;
};

QString JiagongListSql(const JiagongSearch& search);
QString JiagongLinesSql(const QStringList& lineFields, const QString& orderGuid);
QString ConfirmJiagongSql(qint64 salesOrderId);

}  // namespace processing
