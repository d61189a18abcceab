// Stock save and clean.
#include "CorvaClient/foundation/baseform/baseform.h"

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QCoreApplication>
#include <QLabel>

using namespace corva;

namespace {

// Batches are cut after the first line and then every fifteen.
constexpr int kStockBatchLines = 15;

// The model is compared in every case, the other five fields only when the line fills them, so an
// empty field matches any stored value. A line with model "M" and maker "B" gives " pmodel='M' and
// PProductor='B'" and also finds a row that has a store location.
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

// Quantity and weight are added inside the statement, so the sum uses what the row holds when the
// update runs: 10 stored and 2.5 in the line give 12.5. The row id goes in unquoted and must be a
// number.
QString MergeStatement(const TModelsimpleIC& line, const QString& stockId) {
    // A stored weight of null counts as 0, or the merge would leave it null.
    QString sql = QStringLiteral("Update stock set pquantity=pquantity+") + SqlN(line.PQuantity) +
                  QStringLiteral(",Weight=isnull(weight,0)+") + SqlN(line.Weight);
    // A price of 0 counts as not given and keeps the stored one.
    if (line.PCostPrice > 0) sql += QStringLiteral(",PcostPrice=") + SqlN(line.PCostPrice);
    if (line.PPrice > 0) sql += QStringLiteral(",Pprice=") + SqlN(line.PPrice);
    return sql + QStringLiteral(" where stockid=") + stockId;
}

}  // namespace

// Column names and values grow in step in two lists, so their positions agree when they are
// joined.
QString Tbaseform::StockInsertSql(const TModelsimpleIC& line) {
    QStringList columns;
    QStringList values;
    auto always = [&](const char* column, const QString& value) {
        columns << QString::fromLatin1(column);
        values << value;
    };
    // Blank text leaves its column out; other text is stored untrimmed.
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
    // Leaving out a weight of 0 means a row may have none, which MergeStatement reckons with.
    if (line.Weight != 0) always("Weight", SqlN(line.Weight));
    whenFilled("Description", line.Description);
    whenFilled("Description2", line.Description2);
    whenFilled("Description3", line.Description3);
    // The database server's clock sets this, not the client's.
    always("Updatetime", QStringLiteral("getdate()"));
    return QStringLiteral("Insert into stock (") + columns.join(QLatin1Char(',')) + QStringLiteral(")Values(") +
           values.join(QLatin1Char(',')) + QStringLiteral(")");
}

namespace {

// Lets waiting events run so that the window repaints during a long save; their handlers run in
// the middle of it.
void Pump() {
    QCoreApplication::processEvents();
}

}  // namespace

// Only composes the line's statement; the caller sends it. Closing the dataset first keeps rows of
// an earlier lookup from passing for a match when no lookup is made.
QString Tbaseform::StockSaveStatement(const TModelsimpleIC& line, bool checkdump, TClientDataSet* ds) {
    ds->Close();
    if (checkdump) QuerySql(QStringLiteral("select top 1 stockid from stock where ") + MatchCondition(line), ds);
    Pump();
    if (checkdump && ds->Active() && ds->RecordCount() > 0) {
        ds->First();
        QString sql = MergeStatement(line, QString::fromStdString(ds->Fields(0).AsString()));
        ds->Close();
        return sql;
    }
    return StockInsertSql(line);
}

bool Tbaseform::SaveStocks(const QList<TModelsimpleIC>& stocks, bool checkdump, QLabel* note) {
    TClientDataSet* ds = GetAnQuery(QStringLiteral("tmpqry"));
    QStringList batch;
    bool allStored = true;
    for (int i = 0; i < stocks.size(); ++i) {
        const TModelsimpleIC& line = stocks[i];
        batch << StockSaveStatement(line, checkdump, ds);
        if (i % kStockBatchLines == 0) {
            try {
                if (!ExecBatchSql(batch)) allStored = false;
            } catch (const std::exception&) {
                allStored = false;
                ShowMessage(QStringLiteral("型号") + line.PModel + QStringLiteral("写入数据表失败!"));
            }
            Pump();
            batch.clear();
            if (note) note->setText(QStringLiteral("成功处理库存数：") + QString::number(i + 1));
        }
        Pump();
    }
    // A cut can fall on the last line: with 16 lines the one at i = 15 sends the batch and nothing
    // is left.
    if (batch.isEmpty()) return allStored;
    bool last = ExecBatchSql(batch);
    return last && allStored;
}

// A blank condition empties the whole table. Any other text is appended as it stands, so it must
// bring its own "where".
bool Tbaseform::CleanStock(const QString& wherestr) {
    if (wherestr.trimmed().isEmpty()) return ExecAnSql(QStringLiteral("Truncate table stock"));
    return ExecAnSql(QStringLiteral("Delete from Stock ") + wherestr);
}
