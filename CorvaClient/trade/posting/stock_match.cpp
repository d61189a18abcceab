/*
 * Builds the select statements that look up a line's stock row and turns their result rows into
 * hits. Select gives the columns of one level and MatchWhere its conditions; the statement
 * builders join the levels with union all and order them by the constant OD. FirstHit and
 * MatchLines rely on that order: the first row they meet for a line is its closest match. The rule
 * that built a statement must also read its result, since it decides which columns are there.
 */
#include "CorvaClient/trade/posting/stock_match.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/dataset/client_data_set.h"

using baseform::SqlT;

namespace posting {

namespace {

// Both arguments go in with one arg call, so a "%1" inside the value stays plain text.
QString Term(const char* column, const QString& value) {
    return value.isEmpty() ? QString() : QStringLiteral(" and %1=%2").arg(QLatin1String(column), SqlT(value));
}

// `lineNo` >= 0 names the line the row is for (LN), for a match of many lines.
QString Select(int level, const MatchRule& rule, int lineNo = -1) {
    return QStringLiteral("select Top 1 %1%2 AS OD,StockID%3 From Stock ")
        .arg(lineNo >= 0 ? QStringLiteral("%1 AS LN,").arg(lineNo) : QString())
        .arg(level)
        .arg(rule.withValues ? QStringLiteral(",PCostPrice,Pquantity,Weight") : QString());
}

// The match is sent for this many lines at once: one round trip for an
// order of usual size, and few union members for the engine per statement.
constexpr int kLinesPerStatement = 50;

double Number(const TClientDataSet& ds, int row, const char* field) {
    const TField* f = ds.FindField(field);
    if (!f) return 0;
    const rd::Variant& v = ds.CellValue(row, f->Index());
    return v.IsNull() ? 0 : v.ToDouble();
}

}  // namespace

// The blank test trims but the model returned is not trimmed: "NE555P " is compared with its
// trailing space.
QString MatchedModel(const StockLine& line, const MatchRule& rule) {
    if (rule.replacementModel && !line.replaceModel.trimmed().isEmpty()) return line.replaceModel;
    return line.model;
}

// The model term is written even for an empty model; the other terms drop out when empty.
QString MatchWhere(const StockLine& line, const MatchRule& rule, int level) {
    QString where = QStringLiteral(" Where Pmodel=") + SqlT(MatchedModel(line, rule));
    where += Term("PProductor", line.brand) + Term("PProductDate", line.dateCode) + Term("PPackage", line.package);
    if (level < 3 || rule.locationAtLevel3) where += Term("StoreLocation", line.location);
    if (level < 3) where += Term("CompanyCode", line.supplierCode);
    if (level == 1) {
        where += Term("Packaging", line.packaging);
        if (rule.markingAtLevel1) where += Term("Marking", line.marking);
    }
    return where;
}

QString StockMatchSql(const StockLine& line, const MatchRule& rule) {
    return Select(1, rule) + MatchWhere(line, rule, 1) + QStringLiteral(" union all(") + Select(2, rule) +
           MatchWhere(line, rule, 2) + QStringLiteral(") union all(") + Select(3, rule) + MatchWhere(line, rule, 3) +
           QStringLiteral(") order by od");
}

QString StockMatchManySql(const QList<StockLine>& lines, int first, int count, const MatchRule& rule) {
    QString sql;
    for (int i = first; i < first + count && i < lines.size(); ++i)
        for (int level = 1; level <= 3; ++level) {
            const QString member = Select(level, rule, i) + MatchWhere(lines[i], rule, level);
            sql += sql.isEmpty() ? member : QStringLiteral(" union all(") + member + QLatin1Char(')');
        }
    return sql + QStringLiteral(" order by LN,OD");
}

Hit HitAt(const TClientDataSet& result, int row, const MatchRule& rule) {
    StockHit hit;
    hit.level = static_cast<int>(Number(result, row, "OD"));
    hit.stockId = static_cast<qint64>(Number(result, row, "StockID"));
    if (rule.withValues) {
        hit.cost = Number(result, row, "PCostPrice");
        hit.quantity = Number(result, row, "Pquantity");
        hit.weight = Number(result, row, "Weight");
    }
    return hit;
}

Hit FirstHit(const TClientDataSet& result, const MatchRule& rule) {
    if (!result.Active() || result.RecordCount() == 0) return std::nullopt;
    return HitAt(result, 0, rule);
}

// Lines no level matched keep their empty hit, so hits pair with lines by position. 120 lines go
// out in three statements, from 0, 50 and 100.
QList<Hit> MatchLines(Tbaseform& road, const QString& poolName, const QList<StockLine>& lines, const MatchRule& rule) {
    TClientDataSet* ds = road.GetAnQuery(poolName);
    QList<Hit> hits(lines.size());
    for (int first = 0; first < lines.size(); first += kLinesPerStatement) {
        ds->Close();
        road.QuerySql(StockMatchManySql(lines, first, kLinesPerStatement, rule), ds);
        // Ordered by line and level: a line's first row is its lowest level.
        for (int row = 0; row < ds->RecordCount(); ++row) {
            const int line = static_cast<int>(Number(*ds, row, "LN"));
            // LN is the index in the whole list, not in the chunk; with rows at levels 2 and 3,
            // the level 3 row is skipped.
            if (line >= 0 && line < hits.size() && !hits[line]) hits[line] = HitAt(*ds, row, rule);
        }
    }
    ds->Close();
    return hits;
}

}  // namespace posting
