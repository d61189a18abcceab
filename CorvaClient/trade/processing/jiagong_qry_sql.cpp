#include "CorvaClient/trade/processing/jiagong_qry_sql.h"

#include "CorvaClient/trade/posting/list_conditions.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

using corva::SqlT;

namespace processing {

namespace {

QString Like(const QString& column, const QString& pattern) {
    return QStringLiteral("and(%1 like %2)").arg(column, SqlT(pattern));
}

QString Contains(const QString& column, const QString& text) {
    return Like(column, QLatin1Char('%') + text + QLatin1Char('%'));
}

QString Filters(const JiagongSearch& s) {
    QString sql;
    if (!s.seller.isEmpty()) sql += QStringLiteral("and(SalesUserName=%1)").arg(SqlT(s.seller));
    if (!s.product.trimmed().isEmpty()) {
        // A model is matched from its start, the other attributes anywhere.
        if (s.productKey == kByModel) sql += Like(QStringLiteral("pmodel"), s.product + QLatin1Char('%'));
        if (s.productKey == kByBrand) sql += Contains(QStringLiteral("pproductor"), s.product);
        if (s.productKey == kByPackage) sql += Contains(QStringLiteral("Ppackage"), s.product);
        if (s.productKey == kByDateCode) sql += Contains(QStringLiteral("PProductDate"), s.product);
    }
    if (!s.buyer.trimmed().isEmpty()) {
        switch (s.buyerKey) {
            case kByCustomerCode:
                sql += QStringLiteral("and(a.CompanyCode=%1)").arg(SqlT(s.buyer));
                break;
            case kByCustomerName:
                sql += Contains(QStringLiteral("a.CompanyName"), s.buyer);
                break;
            case kByAddress:
                sql += Contains(QStringLiteral("Address"), s.buyer);
                break;
            case kByLinkman:
                sql += QStringLiteral("and(Linkman=%1)").arg(SqlT(s.buyer));
                break;
            case kByPhone:
                sql += Contains(QStringLiteral("Phone"), s.buyer);
                break;
            case kByFax:
                sql += Contains(QStringLiteral("fax"), s.buyer);
                break;
        }
    }
    if (s.payState == kPaid) sql += QStringLiteral("and(payamount=needpay)");
    if (s.payState == kUnpaid) sql += QStringLiteral("and(payamount=0)");
    if (s.payState == kPartlyPaid) sql += QStringLiteral("and(payamount<needpay and payamount>0)");
    if (s.date1 != s.date2) sql += posting::WholeDaysBetween(QStringLiteral("createtime"), s.date1, s.date2);
    return sql;
}

}  // namespace

QString JiagongListSql(const JiagongSearch& s) {
    QString sql = QStringLiteral("SELECT [SalesOrderID],a.[SalesOrderGUID]");
    for (const QString& field : s.fields) sql += QStringLiteral(",a.") + field;
    sql += QStringLiteral(
        " from jiagongorder   a left join JiaGongDetail as b on a.SalesOrderGUID=b.SalesOrderGUID where "
        "(SalesOrderID>0)");
    if (!s.orderCode.trimmed().isEmpty())
        sql += Like(QStringLiteral("OrderCode"), s.orderCode.trimmed() + QLatin1Char('%'));
    else
        sql += Filters(s);
    if (s.ownOnly) sql += QStringLiteral(" and (AddUserID=%1)").arg(s.userId);
    return QStringLiteral("select distinct * from (") + sql + QStringLiteral(" ) tmp  order by createtime");
}

QString JiagongLinesSql(const QStringList& lineFields, const QString& orderGuid) {
    QString sql = QStringLiteral("select SalesOrderDetailID");
    for (const QString& field : lineFields) sql += QLatin1Char(',') + field;
    return sql + QStringLiteral(" From JiaGongDetail where SalesOrderGUID=") + SqlT(orderGuid) +
           QStringLiteral(" order by SalesOrderDetailID");
}

QString ConfirmJiagongSql(qint64 salesOrderId) {
    return QStringLiteral("Update Jiagongorder set Confirmed=1 where salesorderid=%1").arg(salesOrderId);
}

}  // namespace processing
