/*
 * Builds the SQL that adds stock lines and stores long lists of them in batches. StoreStockLines
 * cuts the list into batches, has StockSaveStatement make one statement for each line, and sends
 * each batch in one call. StockSaveStatement either merges into a row found by MatchCondition or
 * falls back to StockInsertSql. One lookup dataset is shared by all lines of a run, so it is
 * closed before each use. Window events are handled during the run, which keeps the window
 * responsive.
 */
#include "CorvaClient/foundation/records/stock_lines.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QCoreApplication>

using namespace baseform;
using namespace records;

namespace records {

namespace {

constexpr int kLinesPerBatch = 500;

// The model is compared in each case, the other fields only when the line has them. A line with
// just a model and a package matches a row of that model and package whatever its maker or
// location.
QString MatchCondition(const TModelsimpleIC& line) {
    QString condition = QStringLiteral(" pmodel=") + SqlT(line.PModel);
    const std::pair<const char*, const QString*> parts[] = {
        {" and PProductor=", &line.PProductor},     {" and PPackage=", &line.PPackage},
        {" and PProductDate=", &line.PProductDate}, {" and StoreLocation=", &line.StoreLocation},
        {" and CompanyCode=", &line.CompanyCode},
    };
    for (const auto& [prefix, value] : parts)
        if (!value->isEmpty()) condition += QString::fromLatin1(prefix) + SqlT(*value);
    return condition;
}

QString MergeStatement(const TModelsimpleIC& line, const QString& stockId) {
    // A stored weight of null counts as 0, or the merge would leave it null.
    QString sql = QStringLiteral("Update stock set pquantity=pquantity+") + SqlN(line.PQuantity) +
                  QStringLiteral(",Weight=isnull(weight,0)+") + SqlN(line.Weight);
    // Quantity and weight are added up, but prices replace the stored ones, and only when above 0.
    // A line of 20 at price 0 turns a stored 100 into 120 and leaves the price as it was.
    if (line.PCostPrice > 0) sql += QStringLiteral(",PcostPrice=") + SqlN(line.PCostPrice);
    if (line.PPrice > 0) sql += QStringLiteral(",Pprice=") + SqlN(line.PPrice);
    return sql + QStringLiteral(" where stockid=") + stockId;
}

}  // namespace

QString StockInsertSql(const TModelsimpleIC& line) {
    QStringList columns;
    QStringList values;
    auto always = [&](const char* column, const QString& value) {
        columns << QString::fromLatin1(column);
        values << value;
    };
    // Blanks are trimmed for the test only; the text is written as it stands. Going through
    // `always` keeps the column and value lists the same length, which the joined statement relies
    // on.
    auto whenFilled = [&](const char* column, const QString& text) {
        if (!text.trimmed().isEmpty()) always(column, SqlT(text));
    };
    always("Pmodel", SqlT(line.PModel));
    always("StockGUID", SqlT(line.ICGUID));
    whenFilled("PProductor", line.PProductor);
    whenFilled("PPackage", line.PPackage);
    always("PQuantity", SqlN(line.PQuantity));
    whenFilled("PProductDate", line.PProductDate);
    whenFilled("Packaging", line.Packaging);
    always("PCostPrice", SqlN(line.PCostPrice));
    always("PPrice", SqlN(line.PPrice));
    whenFilled("Punit", line.Punit);
    whenFilled("StoreLocation", line.StoreLocation);
    whenFilled("Marking", line.Marking);
    whenFilled("PMemo", line.PMemo);
    whenFilled("CompanyCode", line.CompanyCode);
    whenFilled("ReplaceModel", line.ReplaceModel);
    // A zero weight is not named in the INSERT, so the column gets its default; MergeStatement
    // copes with a null there.
    if (line.Weight != 0) always("Weight", SqlN(line.Weight));
    whenFilled("Description", line.Description);
    whenFilled("Description2", line.Description2);
    whenFilled("Description3", line.Description3);
    // An SQL expression, not a quoted value: the time is the database server's.
    always("Updatetime", QStringLiteral("getdate()"));
    return QStringLiteral("Insert into stock (") + columns.join(QLatin1Char(',')) + QStringLiteral(")Values(") +
           values.join(QLatin1Char(',')) + QStringLiteral(")");
}

QString StockSaveStatement(Tbaseform& road, const TModelsimpleIC& line, bool checkdump, TClientDataSet* lookup) {
    lookup->Close();
    if (checkdump) road.QuerySql(QStringLiteral("select top 1 stockid from stock where ") + MatchCondition(line), lookup);
    QCoreApplication::processEvents();
    // Without `checkdump` no query has run and the line is inserted; the same happens when the
    // lookup finds no row.
    if (checkdump && lookup->Active() && lookup->RecordCount() > 0) {
        lookup->First();
        const QString sql = MergeStatement(line, QString::fromStdString(lookup->Fields(0).AsString()));
        lookup->Close();
        return sql;
    }
    return StockInsertSql(line);
}

QString StockCleanSql(const QString& where) {
    if (where.trimmed().isEmpty()) return QStringLiteral("Truncate table stock");
    // `where` is appended unchanged, so it must bring its own WHERE keyword.
    return QStringLiteral("Delete from Stock ") + where;
}

StoreResult StoreStockLines(Tbaseform& road, const QList<TModelsimpleIC>& lines, bool checkdump,
                            const std::function<void(int stored)>& progress) {
    StoreResult result;
    TClientDataSet* lookup = road.GetAnQuery(QStringLiteral("tmpqry"));
    // 1200 lines go out as 0-499, 500-999 and 1000-1199. If the second batch is refused, `stored`
    // stays 500 and the third is not tried. An empty list returns 0 stored and no error.
    for (int start = 0; start < lines.size(); start += kLinesPerBatch) {
        const int end = std::min<int>(start + kLinesPerBatch, int(lines.size()));
        QStringList batch;
        try {
            for (int i = start; i < end; ++i) batch << StockSaveStatement(road, lines[i], checkdump, lookup);
            if (!road.ExecBatchSql(batch)) {
                result.error = ConnectionLost();
                return result;
            }
        } catch (const std::exception& e) {
            // The message names the model of the batch's first line, since the failure is known
            // only for the batch as a whole. An exception from a lookup ends up here too.
            result.error = QStringLiteral("型号") + lines[start].PModel + QStringLiteral("起的库存写入数据表失败: ") +
                           QString::fromStdString(e.what());
            return result;
        }
        // Raised only after the batch went through, so `stored` and the progress call do not count
        // lines still being sent.
        result.stored = end;
        if (progress) progress(end);
        QCoreApplication::processEvents();
    }
    return result;
}

}  // namespace records
