#pragma once
// The statements of the in-stock order list: its filters in, the exact
// T-SQL out.
#include "CorvaClient/trade/posting/list_conditions.h"

#include <QList>

namespace purchase {

enum ProviderKey { kBySupplierCode, kBySupplierName, kByAddress, kByLinkman, kByPhone, kByFax };

// `ownOnly`: only the orders he entered.
struct BuySearch : posting::OrderSearch {
    QString provider;
    int providerKey = kBySupplierName;
    QString buyer;  // empty: every buyer
    int auditState = posting::kAnyAudit;
};

QString BuyListSql(const BuySearch& search);
QString BuyLinesSql(const QStringList& lineFields, const QString& orderGuid);
QString BuyExportSql(const BuySearch& search);
// The export's columns that carry the supplier code and the cost.
QList<int> BuyExportCodeColumns();
QList<int> BuyExportCostColumns();
QString ConfirmSql(qint64 inStockId);

}  // namespace purchase
