#pragma once
// The statements of the in-stock order list: its filters in, the exact
// T-SQL out.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace purchase {

enum ProviderKey { kBySupplierCode, kBySupplierName, kByAddress, kByLinkman, kByPhone, kByFax };
enum ProductKey { kByModel, kByBrand, kByPackage, kByDateCode, kByCode };
enum AuditState { kAnyAudit, kAudited, kNotAudited };

struct BuySearch {
    QString orderCode;
    QString provider;
    int providerKey = kBySupplierName;
    QString product;
    int productKey = kByModel;
    QString buyer;  // empty: every buyer
    int auditState = kAnyAudit;
    QDate date1, date2;
    bool detailed = false;
    // A user who may see only the orders he entered.
    bool ownOnly = false;
    int userId = 0;
};

QString BuyListSql(const BuySearch& search);
QString BuyLinesSql(const QStringList& lineFields, const QString& orderGuid);
QString BuyExportSql(const BuySearch& search);
// The export's columns that carry the supplier code and the cost.
QList<int> BuyExportCodeColumns();
QList<int> BuyExportCostColumns();
QString ConfirmSql(qint64 inStockId);

}  // namespace purchase
