/*
 * Turns stock rows into CSV files in one of four column layouts. A caller picks a layout with
 * ExportLayoutAt, selects the rows with the statement from StockExportSql, and passes both to
 * WriteStockFiles, which cuts the rows into numbered files. The layout's field list drives the
 * select and the cell order, so its header text must name the columns in the same order.
 */
#include "CorvaClient/trade/stock/stock_export.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/csv_text.h"
#include "remotedata/files/file_utils.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/trade/stock/stock_common.h"
#include "CorvaClient/foundation/grid/csv_file.h"
#include "remotedata/text/text_codec.h"
#include "platform/system/file_io.h"

#include <QDir>
#include <QFileInfo>

namespace stock {

const ExportLayout& ExportLayoutAt(int index) {
    static const ExportLayout layouts[] = {
        {"Varuno",
         {"PModel", "PProductor", "PPackage", "PQuantity", "PProductDate", "Packaging", "PCostPrice", "PPrice",
          "StoreLocation", "Marking", "PMemo", "CompanyCode"},
         "型号,品牌,封装,数量,年份,包装,成本价,定价,仓库位置,Mark,备注,编码"},
        {"IC交易网",
         {"PModel", "PQuantity", "PProductor", "PPackage", "PProductDate", "PMemo"},
         "型号,数量,品牌,封装,批号,备注说明"},
        {"盛明网",
         {"PModel", "PQuantity", "PProductor", "PPackage", "PProductDate", "PMemo"},
         "型号,数量,品牌,封装,批号,备注说明"},
        {"华强网",
         {"PModel", "PProductor", "PProductDate", "PPackage", "PQuantity", "PPrice", "Description", "StoreLocation",
          "CompanyCode", "PCostPrice", "PMemo"},
         "型号,品牌,批号,封装,数量,销售价,交易说明,仓库位置,供应商及电话,成本价,备注"},
    };
    // An index outside 0 to 3, such as the -1 of a combo box without a choice, falls back to the
    // first layout.
    return layouts[index >= 0 && index < 4 ? index : 0];
}

// For codes A and B with skipEmpty the condition is where (Stock.Companycode in(A,B) )and
// (PQuantity>0), the codes quoted by SqlT. Unless allStock is set, codes must not be empty, or the
// in() list has nothing in it.
QString StockExportSql(const ExportLayout& layout, bool allStock, const QStringList& codes, bool skipEmpty) {
    QString condition;
    if (!allStock) {
        QStringList quoted;
        for (const QString& code : codes) quoted << baseform::SqlT(code);
        condition =
            QStringLiteral("where (Stock.Companycode in(") + quoted.join(QLatin1Char(',')) + QStringLiteral(") )");
    }
    if (skipEmpty)
        condition += condition.isEmpty() ? QStringLiteral("where (PQuantity>0)") : QStringLiteral("and (PQuantity>0)");
    return QStringLiteral("select  ") + layout.fields.join(QLatin1Char(',')) + QStringLiteral("  from stock ") +
           condition;
}

QString ExportFileName(const QString& chosen, int n) {
    const QFileInfo info(chosen);
    QString base = info.fileName();
    // The name is cut at its first dot: stock.v2.csv with n = 1 becomes stock1.CSV.
    base = base.left(base.indexOf(QLatin1Char('.')) < 0 ? base.size() : base.indexOf(QLatin1Char('.')));
    return info.dir().filePath(base + QString::number(n) + QStringLiteral(".CSV"));
}

ExportResult WriteStockFiles(const TClientDataSet& rows, const ExportLayout& layout, const QString& chosen) {
    ExportResult result;
    // The right depends on the column alone, so it is looked up once per column and not for each
    // row.
    QList<bool> allowed;
    for (const QString& field : layout.fields) allowed << MaySeeColumn(field);
    const QString header = QString::fromUtf8(layout.header);
    int counter = 0;
    // Writes the collected lines under the next number, which is one more than the files written
    // so far. On failure it sets the error and returns false; files written before stay on disk
    // and in the result.
    auto flush = [&]() {
        const QString name = ExportFileName(chosen, int(result.files.size()) + 1);
        QString error;
        if (!grid::WriteCsvLines(name, QStringList{header} + result.lastLines, &error)) {
            result.error = name + QStringLiteral(": ") + error;
            return false;
        }
        result.files << name;
        return true;
    };
    for (int r = 0; r < rows.RecordCount(); ++r) {
        QStringList values;
        for (int c = 0; c < layout.fields.size(); ++c)
            values << (allowed[c] ? FieldText(rows, r, layout.fields[c]) : QString());
        result.lastLines << grid::CsvRow(values);
        if (++counter >= kRowsPerFile) {
            counter = 0;
            if (!flush()) return result;
            result.lastLines.clear();
        }
    }
    // Writes what is left after the last full file. With no rows at all this still gives one file
    // holding just the header.
    flush();
    return result;
}

}  // namespace stock
