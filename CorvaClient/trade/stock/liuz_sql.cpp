/*
 * Turns a MovementSearch into the select over stockLD, newest movement first. The text starts with
 * a where on AddUserID in either case, so each later filter can simply be appended with "and", and
 * blank filters add nothing.
 */
#include "CorvaClient/trade/stock/liuz_sql.h"

#include "CorvaClient/trade/posting/list_conditions.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

using baseform::SqlT;

namespace stock {

QString MovementListSql(const MovementSearch& s) {
    QString sql =
        s.administrator ? QStringLiteral(" where (AddUserID>0)") : QStringLiteral("where (AddUserID=%1)").arg(s.userId);
    static const char* const products[] = {" and pmodel like ", " and pproductor like ", " and ppackage like ",
                                           " and PproductDate like "};
    // The bounds check keeps an index of -1, no selection, out of the array. Product "LM358" with
    // key 0 gives pmodel like 'LM358%', a match on the beginning only.
    if (!s.product.trimmed().isEmpty() && s.productKey >= 0 && s.productKey < 4)
        sql += QLatin1String(products[s.productKey]) + SqlT(s.product.trimmed() + QLatin1Char('%'));
    if (!s.source.trimmed().isEmpty()) sql += QStringLiteral(" and Storelocation=") + SqlT(s.source);
    if (!s.target.trimmed().isEmpty()) sql += QStringLiteral(" and TargetLocation=") + SqlT(s.target);
    if (!s.operatorName.isEmpty()) sql += QStringLiteral(" and Username=") + SqlT(s.operatorName);
    // Two equal dates add no date condition at all.
    if (s.date1 != s.date2) sql += posting::WholeDaysBetween(QStringLiteral("Createtime"), s.date1, s.date2);
    return QStringLiteral("select * from stockLD ") + sql + QStringLiteral(" order by createtime desc ");
}

}  // namespace stock
