/*
 * Builds the T-SQL text for listing processing orders, reading the lines of one order and marking
 * an order as confirmed. The functions keep no state and run nothing themselves. The list
 * statement is narrowed either by the order code alone or by the full set of filters.
 */
#include "CorvaClient/trade/processing/jiagong_qry_sql.h"

#include "CorvaClient/trade/posting/list_conditions.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

using baseform::SqlT;

namespace processing {

using posting::Equals;

namespace {

// The conditions are appended to an existing where clause, hence their leading "and"; the caller
// must already have one condition in place. Empty inputs add nothing.
QString Filters(const JiagongSearch& s) {
    QString sql;
    if (!s.seller.isEmpty()) sql += Equals(QStringLiteral("SalesUserName"), s.seller);
    // A model is matched from its start, the other attributes anywhere.
    sql += posting::ProductCondition(s, true);
    sql += posting::PartnerCondition(s.buyer, s.buyerKey,
                                     {QStringLiteral("a.CompanyCode"), QStringLiteral("a.CompanyName"),
                                      QStringLiteral("Address"), QStringLiteral("Linkman"), QStringLiteral("Phone"),
                                      QStringLiteral("fax")},
                                     true);
    // With needpay 100, a payamount of 100 is paid, 0 unpaid and 40 partly paid. Any other state
    // adds no condition.
    if (s.payState == posting::kPaid) sql += QStringLiteral("and(payamount=needpay)");
    if (s.payState == posting::kUnpaid) sql += QStringLiteral("and(payamount=0)");
    if (s.payState == posting::kPartlyPaid) sql += QStringLiteral("and(payamount<needpay and payamount>0)");
    // Two equal dates mean no limit on the creation time.
    if (s.date1 != s.date2) sql += posting::WholeDaysBetween(QStringLiteral("createtime"), s.date1, s.date2);
    return sql;
}

}  // namespace

// The join lets the filters test line columns but repeats an order for each of its lines. Only
// order columns are selected, so an order with three lines gives three equal rows, which the outer
// distinct folds into one. The final sort needs createtime among `s.fields`.
QString JiagongListSql(const JiagongSearch& s) {
    QString sql = QStringLiteral("SELECT [SalesOrderID],a.[SalesOrderGUID]");
    for (const QString& field : s.fields) sql += QStringLiteral(",a.") + field;
    sql += QStringLiteral(
        " from jiagongorder   a left join JiaGongDetail as b on a.SalesOrderGUID=b.SalesOrderGUID where "
        "(SalesOrderID>0)");
    // An order code replaces the other filters, dates included; only the restriction to the user's
    // own orders still applies.
    if (!s.orderCode.trimmed().isEmpty())
        sql += posting::StartsWith(QStringLiteral("OrderCode"), s.orderCode.trimmed());
    else
        sql += Filters(s);
    if (s.ownOnly) sql += QStringLiteral(" and (AddUserID=%1)").arg(s.userId);
    return QStringLiteral("select distinct * from (") + sql + QStringLiteral(" ) tmp  order by createtime");
}

// SalesOrderDetailID is selected first whatever fields are asked for, and also sorts the lines.
// Field names go in as they are, so they must come from code, not from input.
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
