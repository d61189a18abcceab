/*
 * Turns the in-stock order filters into SQL text and runs none of it. The list and the export
 * share one where clause, and a flag covers the points where they differ. An order code replaces
 * the other filters, except the limit to the user's own orders. Two small functions give the
 * export columns by position, so they depend on the order of its select list.
 */
#include "CorvaClient/trade/purchase/buy_qry_sql.h"

#include "CorvaClient/trade/posting/list_conditions.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

using baseform::SqlT;

namespace purchase {

namespace {

// Equal dates mean no date limit rather than a single day: 7 March to 7 March lists orders of
// every date.
QString DateRange(const BuySearch& s) {
    if (s.date1 == s.date2) return {};
    return posting::WholeDaysBetween(QStringLiteral("createtime"), s.date1, s.date2);
}

QString ProviderCondition(const BuySearch& s, bool forExport) {
    // The lines have a supplier code of their own: the order's is meant.
    const QString a = forExport ? QString() : QStringLiteral("a.");
    // The columns stand in the order of the ProviderKey values, from 0 for the code to 5 for the
    // fax; keep the two in step.
    return posting::PartnerCondition(s.provider, s.providerKey,
                                     {QStringLiteral("a.CompanyCode"), a + QStringLiteral("CompanyName"),
                                      a + QStringLiteral("Address"), a + QStringLiteral("Linkman"),
                                      a + QStringLiteral("Phone"), a + QStringLiteral("fax")},
                                     false);
}

// Starting from (1=1) lets each further condition begin with "and", whichever of them are present.
QString Conditions(const BuySearch& s, bool forExport) {
    QString sql = QStringLiteral(" where (1=1)");
    if (!s.orderCode.trimmed().isEmpty()) {
        sql += posting::Equals(QStringLiteral("OrderCode"), s.orderCode.trimmed());
    } else {
        if (!s.buyer.isEmpty())
            sql += posting::Equals(forExport ? QStringLiteral("BuyerUserName") : QStringLiteral("a.BuyerUserName"), s.buyer);
        sql += ProviderCondition(s, forExport);
        // The product and audit filters act on the list alone, so an export can contain orders
        // that the list leaves out.
        if (!forExport) {
            sql += posting::ProductCondition(s) + posting::AuditCondition(s.auditState);
        }
        sql += DateRange(s);
    }
    // Stands outside the branch above, so searching by order code does not open other users'
    // orders.
    if (s.ownOnly) sql += QStringLiteral(" and (AddUserID=%1)").arg(s.userId);
    return sql;
}

}  // namespace

QString BuyListSql(const BuySearch& s) {
    // The line table is joined if its columns are shown or a product is searched. Without detail,
    // an order with three matching lines gives one row; with detail it gives three.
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
    // Only the list without line details is sorted here.
    return s.detailed ? sql : sql + QStringLiteral(" Order by Createtime ");
}

// The field names go in as they are, and the list must not be empty, or a comma would stand right
// before "from".
QString BuyLinesSql(const QStringList& lineFields, const QString& orderGuid) {
    return QStringLiteral("select InStockDetailID,") + lineFields.join(QLatin1Char(',')) +
           QStringLiteral(" from InstockorderDetail where InstockGuid=") + SqlT(orderGuid);
}

// Inserting or moving a column here shifts the positions given by the two functions below.
QString BuyExportSql(const BuySearch& s) {
    return QStringLiteral(
               "SELECT InStockDate,[OrderCode],a.[CompanyCode],[CompanyName],Paycurrency,paymethod,TotalAmount,TaxRate,"
               "CarriageAmount,OthersAmount,BuyerUserName,ReceiveMan,[AddUserName],Remark,CreateTime,pmodel,PProductor,"
               "PproductDate,PPackage,Pquantity,Pcostprice,Pprice,storelocation,b.payamount,paytaxamount,Pmemo,"
               "Packaging,Marking FROM InStockOrder a left join InstockorderDetail b on a.instockguid=b.instockguid") +
           Conditions(s, true) + QStringLiteral(" order by createtime ");
}

// Counted from 0: InStockDate, OrderCode, then CompanyCode at 2.
QList<int> BuyExportCodeColumns() {
    return {2};
}

// Pcostprice is the twenty-first column selected, hence 20.
QList<int> BuyExportCostColumns() {
    return {20};
}

// Sets the flag whatever its present value; an unknown id changes no row.
QString ConfirmSql(qint64 inStockId) {
    return QStringLiteral("Update instockorder set Confirmed=1 where InStockID=%1").arg(inStockId);
}

}  // namespace purchase
