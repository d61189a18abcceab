#include "CorvaClient/trade/posting/list_conditions.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

namespace posting {

QString WholeDaysBetween(const QString& column, const QDate& from, const QDate& to) {
    return QStringLiteral(" and (%1 between %2 and %3)")
        .arg(column, corva::SqlT(from.toString(QStringLiteral("yyyy-MM-dd"))),
             corva::SqlT(to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59.997")));
}

}  // namespace posting
