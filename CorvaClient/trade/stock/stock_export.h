#pragma once
// The stock files for the marketplaces: four column layouts, the statement
// that selects the rows, and the writing into files of at most 40,001 rows.
#include <QString>
#include <QStringList>

#include <optional>

class TClientDataSet;

namespace stock {

struct ExportLayout {
    const char* item;
    QStringList fields;  // in file order
    const char* header;
};
// By the index of FileTypebox: Varuno, IC交易网, 盛明网, 华强网.
const ExportLayout& ExportLayoutAt(int index);
QString StockExportSql(const ExportLayout& layout, bool allStock, const QStringList& codes, bool skipEmpty);

// "D:/out/stock.csv" -> "D:/out/stock" + n + ".CSV".
QString ExportFileName(const QString& chosen, int n);

struct ExportResult {
    QStringList files;      // written, in order
    QStringList lastLines;  // the data lines of the last file
    QString error;          // set when a file could not be written (nothing after it is written)
};
// Values the user may not see are written empty; values holding a comma, a
// quote or a line break are quoted.
ExportResult WriteStockFiles(const TClientDataSet& rows, const ExportLayout& layout, const QString& chosen);

inline constexpr int kRowsPerFile = 40001;

}  // namespace stock
