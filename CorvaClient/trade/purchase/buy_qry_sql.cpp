#include "CorvaClient/trade/purchase/buy_qry_sql.h"

#include "CorvaClient/trade/posting/list_conditions.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

using corva::SqlT;

namespace purchase {

namespace {

QString Contains(const QString& column, const QString& text) {
    return QStringLiteral("and(%1 like %2)").arg(column, SqlT(QLatin1Char('%') + text + QLatin1Char('%')));
}

QString DateRange(const BuySearch& s) {
    if (s.date1 == s.date2) return {};
    return posting::WholeDaysBetween(QStringLiteral("createtime"), s.date1, s.date2);
}

QString ProviderCondition(const BuySearch& s, bool forExport) {
    static const char* const columns[] = {"CompanyCode", "CompanyName", "Address", "Linkman", "Phone", "fax"};
    if (s.provider.trimmed().isEmpty() || s.providerKey < kBySupplierCode || s.providerKey > kByFax) return {};
    // The lines have a supplier code of their own: the order's is meant.
    const bool prefixed = !forExport || s.providerKey == kBySupplierCode;
    return Contains((prefixed ? QStringLiteral("a.") : QString()) + QLatin1String(columns[s.providerKey]), s.provider);
}

QString ProductCondition(const BuySearch& s) {
    static const char* const columns[] = {"pmodel", "pproductor", "Ppackage", "PProductDate"};
    if (s.product.trimmed().isEmpty() || s.productKey < kByModel || s.productKey > kByDateCode) return {};
    return Contains(QLatin1String(columns[s.productKey]), s.product);
}

QString Conditions(const BuySearch& s, bool forExport) {
    QString sql = QStringLiteral(" where (1=1)");
    if (!s.orderCode.trimmed().isEmpty()) {
        sql += QStringLiteral("and(OrderCode=%1)").arg(SqlT(s.orderCode.trimmed()));
    } else {
        if (!s.buyer.isEmpty())
            sql += QStringLiteral("and(%1BuyerUserName=%2)")
                       .arg(forExport ? QString() : QStringLiteral("a."), SqlT(s.buyer));
        sql += ProviderCondition(s, forExport);
        if (!forExport) {
            sql += ProductCondition(s);
            if (s.auditState == kAudited) sql += QStringLiteral("and(Audited=1)");
            if (s.auditState == kNotAudited) sql += QStringLiteral("and(Audited=0)");
        }
        sql += DateRange(s);
    }
    if (s.ownOnly) sql += QStringLiteral(" and (AddUserID=%1)").arg(s.userId);
    return sql;
}

}  // namespace

QString BuyListSql(const BuySearch& s) {
    const bool joined = s.detailed || !s.product.trimmed().isEmpty();
    // Orders with several lines of the product come once.
    QString sql =
        QString::fromLatin1(joined && !s.detailed ? "SELECT distinct " : "SELECT ") +
        QStringLiteral(
            "InStockID,InStockDate,a.InStockGUID,[OrderCode],a.[CompanyCode],[CompanyName],Paycurrency,"
            "paymethod,a.payamount,TotalAmount,TaxRate,CarriageAmount,OthersAmount,BuyerUserName,ReceiveMan,"
            "[AddUserName],a.Remark,a.CreateTime,Confirmed,Audited,AuditName,AuditTime,(case when rate is null "
            "then 1 else Rate end)rate");
    if (s.detailed)
        sql += QStringLiteral(
            ",PModel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,Marking,PcostPrice,PPrice,PQuantity,"
            "Weight,PayTaxAmount,punit,Description,Description2,Description3");
    sql += QStringLiteral(" FROM InStockOrder a");
    if (joined) sql += QStringLiteral("  left join InStockOrderdetail b on a.InStockGUID=b.InStockGUID ");
    sql += Conditions(s, false);
    return s.detailed ? sql : sql + QStringLiteral(" Order by Createtime ");
}

QString BuyLinesSql(const QStringList& lineFields, const QString& orderGuid) {
    return QStringLiteral("select InStockDetailID,") + lineFields.join(QLatin1Char(',')) +
           QStringLiteral(" from InstockorderDetail where InstockGuid=") + SqlT(orderGuid);
}

QString BuyExportSql(const BuySearch& s) {
    return QStringLiteral(
               "SELECT InStockDate,[OrderCode],a.[CompanyCode],[CompanyName],Paycurrency,paymethod,TotalAmount,TaxRate,"
               "CarriageAmount,OthersAmount,BuyerUserName,ReceiveMan,[AddUserName],Remark,CreateTime,pmodel,PProductor,"
               "PproductDate,PPackage,Pquantity,Pcostprice,Pprice,storelocation,b.payamount,paytaxamount,Pmemo,"
               "Packaging,Marking FROM InStockOrder a left join InstockorderDetail b on a.instockguid=b.instockguid") +
           Conditions(s, true) + QStringLiteral(" order by createtime ");
}

QList<int> BuyExportCodeColumns() {
    return {2};
}

QList<int> BuyExportCostColumns() {
    return {20};
}

QString ConfirmSql(qint64 inStockId) {
    return QStringLiteral("Update instockorder set Confirmed=1 where InStockID=%1").arg(inStockId);
}

}  // namespace purchase
