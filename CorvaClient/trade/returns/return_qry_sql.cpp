/*
 * Builds the statements of the return lists as plain text and runs nothing itself. ReturnListSql
 * takes a fixed column list plus the grid's fields, joins headers to lines, and appends one
 * condition for each filter that is set. Text filters pass through SqlT, which quotes them, so an
 * apostrophe in a name stays part of the value.
 */
#include "CorvaClient/trade/returns/return_qry_sql.h"

#include "CorvaClient/trade/posting/list_conditions.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

using baseform::SqlT;

namespace returns {

QString ReturnListSql(const ReturnSearch& s) {
    QString columns =
        s.returnType == 1
            ? QStringLiteral("SELECT [DetailID],[ReturnID],returnorder.ReturnGuid,Amount,OrderCode,OrderGuid")
            : QStringLiteral("SELECT [DetailID],[ReturnID],returnorder.ReturnGuid,Amount");
    QString fields;
    for (const QString& f : s.fields) fields += QLatin1Char(',') + f;
    // The lines have a supplier code of their own: the return's is meant.
    const int code = fields.indexOf(QLatin1String("CompanyCode"), 0, Qt::CaseInsensitive);
    // The 11 is the length of "CompanyCode": ",CompanyCode,Amount" becomes
    // ",ReturnOrder.CompanyCode,Amount". Without the table name the column would be ambiguous in
    // the join.
    if (code >= 0) fields.replace(code, 11, QStringLiteral("ReturnOrder.CompanyCode"));
    QString sql = columns + fields +
                  QStringLiteral(
                      " from returnorder left join returndetail on returnorder.ReturnGuid=returndetail.ReturnGuid "
                      "where (returntype=%1)")
                      .arg(s.returnType);
    if (!s.orderCode.trimmed().isEmpty()) {
        sql += QStringLiteral("and(ReturnCode like %1)").arg(SqlT(s.orderCode.trimmed() + QLatin1Char('%')));
    } else {
        if (!s.seller.isEmpty()) sql += QStringLiteral("and(AddUserName=%1)").arg(SqlT(s.seller));
        static const char* const products[] = {"pmodel", "pproductor", "Ppackage", "PProductDate"};
        // kByCode is 4, one past the end of the four products, so this range check also keeps the
        // array read in bounds.
        if (!s.product.trimmed().isEmpty() && s.productKey >= kByModel && s.productKey <= kByDateCode)
            sql +=
                QStringLiteral("and(%1 like %2)")
                    .arg(QLatin1String(products[s.productKey]), SqlT(QLatin1Char('%') + s.product + QLatin1Char('%')));
        if (!s.buyer.trimmed().isEmpty())
            sql += QStringLiteral("and(returnorder.CompanyCode=%1 or CompanyName like %2)")
                       .arg(SqlT(s.buyer), SqlT(QLatin1Char('%') + s.buyer + QLatin1Char('%')));
        if (s.date1 != s.date2) sql += posting::WholeDaysBetween(QStringLiteral("createtime"), s.date1, s.date2);
        if (s.auditState == kAudited) sql += QStringLiteral("and(Audited=1)");
        if (s.auditState == kNotAudited) sql += QStringLiteral("and(isnull(Audited,0)=0)");
    }
    // Stands outside the branch above, so a search by return number is still limited to the user's
    // own returns.
    if (s.ownOnly) sql += QStringLiteral(" and (AddUserID=%1)").arg(s.userId);
    return sql + QStringLiteral(" order by Returnid");
}

QString ConfirmReturnSql(qint64 returnId) {
    return QStringLiteral("Update Returnorder set Confirmed=1 where Returnid=%1").arg(returnId);
}

}  // namespace returns
