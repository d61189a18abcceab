#include "CorvaClient/trade/posting/stock_match.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/dataset/client_data_set.h"

using corva::SqlT;

namespace posting {

namespace {

QString Term(const char* column, const QString& value) {
    return value.isEmpty() ? QString() : QStringLiteral(" and %1=%2").arg(QLatin1String(column), SqlT(value));
}

QString Select(int level, const MatchRule& rule) {
    return QStringLiteral("select Top 1 %1 AS OD,StockID%2 From Stock ")
        .arg(level)
        .arg(rule.withValues ? QStringLiteral(",PCostPrice,Pquantity,Weight") : QString());
}

double Number(const TClientDataSet& ds, int row, const char* field) {
    const TField* f = ds.FindField(field);
    if (!f) return 0;
    const rd::Variant& v = ds.CellValue(row, f->Index());
    return v.IsNull() ? 0 : v.ToDouble();
}

}  // namespace

QString MatchedModel(const StockLine& line, const MatchRule& rule) {
    if (rule.replacementModel && !line.replaceModel.trimmed().isEmpty()) return line.replaceModel;
    return line.model;
}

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

Hit FirstHit(const TClientDataSet& result, const MatchRule& rule) {
    if (!result.Active() || result.RecordCount() == 0) return std::nullopt;
    StockHit hit;
    hit.level = static_cast<int>(Number(result, 0, "OD"));
    hit.stockId = static_cast<qint64>(Number(result, 0, "StockID"));
    if (rule.withValues) {
        hit.cost = Number(result, 0, "PCostPrice");
        hit.quantity = Number(result, 0, "Pquantity");
        hit.weight = Number(result, 0, "Weight");
    }
    return hit;
}

QList<Hit> MatchLines(Tbaseform& road, const QString& poolName, const QList<StockLine>& lines, const MatchRule& rule) {
    TClientDataSet* ds = road.GetAnQuery(poolName);
    QList<Hit> hits;
    for (const StockLine& line : lines) {
        ds->Close();
        road.QuerySql(StockMatchSql(line, rule), ds);
        hits << FirstHit(*ds, rule);
    }
    ds->Close();
    return hits;
}

}  // namespace posting
