/*
 * Builds fragments for the where part of the order lists' statements. Each filter returns one
 * condition beginning with "and", or an empty text when it is not in use, so the results can be
 * appended one after another behind an existing condition. Values pass through SqlT, while column
 * names go in as they come and must be the program's own.
 */
#include "CorvaClient/trade/posting/list_conditions.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

namespace posting {

QString Contains(const QString& column, const QString& text) {
    return StartsWith(column, QLatin1Char('%') + text);
}

QString StartsWith(const QString& column, const QString& text) {
    return QStringLiteral("and(%1 like %2)").arg(column, baseform::SqlT(text + QLatin1Char('%')));
}

QString Equals(const QString& column, const QString& text) {
    return QStringLiteral("and(%1=%2)").arg(column, baseform::SqlT(text));
}

QString ProductCondition(const OrderSearch& s, bool modelFromStart) {
    static const char* const columns[] = {"pmodel", "pproductor", "Ppackage", "PProductDate"};
    // kByCode lies behind the last entry of columns[], so it has to leave here, as does the -1 of
    // a choice box with nothing chosen.
    if (s.product.trimmed().isEmpty() || s.productKey < kByModel || s.productKey > kByDateCode) return {};
    const QString column = QLatin1String(columns[s.productKey]);
    return modelFromStart && s.productKey == kByModel ? StartsWith(column, s.product) : Contains(column, s.product);
}

QString PartnerCondition(const QString& text, int key, const QStringList& columns, bool exactCodeAndLinkman) {
    if (text.trimmed().isEmpty() || key < 0 || key >= columns.size()) return {};
    // Keys 0 and 3 are the code and the linkman in the agreed column order; another order of
    // `columns` would make the wrong fields exact.
    const bool exact = exactCodeAndLinkman && (key == 0 || key == 3);
    return exact ? Equals(columns[key], text) : Contains(columns[key], text);
}

QString AuditCondition(int auditState) {
    if (auditState == kAudited) return QStringLiteral("and(Audited=1)");
    if (auditState == kNotAudited) return QStringLiteral("and(Audited=0)");
    return {};
}

QString WholeDaysBetween(const QString& column, const QDate& from, const QDate& to) {
    return QStringLiteral(" and (%1 between %2 and %3)")
        .arg(column, baseform::SqlT(from.toString(QStringLiteral("yyyy-MM-dd"))),
             baseform::SqlT(to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59.997")));
}

}  // namespace posting
