#pragma once
// How the trade lists show their documents: columns by field, the audit and
// shipping states in words, cells of columns that need a data right empty
// for a user without it, rows coloured by audit state or profit, and the
// comma-separated exports of their own statements.
#include "CorvaClient/foundation/grid/list_grid.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class TClientDataSet;

namespace posting {

TListGridColumn TradeColumn(const char* field, const char* title, const QString& format = {},
                            FooterKind footer = FooterKind::None, const QString& footerPrefix = {}, int tag = 0);

// "已审"/"未审" for Audited, "已出库"/"未出库" for SalesStatus, and the cells of
// columns with a right tag empty for a user without that data right.
void ShowTradeCells(TListGrid* grid);
// An audited order on white, one not audited on light red.
QColor AuditedRowColor(const TClientDataSet* orders, int row);
// A line with a profit on white, one without on red.
QColor ProfitRowColor(const TClientDataSet* lines, int row);

// Puts the dataset's cursor on the grid's current row; false when there is none.
bool CurrentRowOf(const TListGrid& grid, TClientDataSet& rows);
// Makes the row whose `keyField` holds `key` current in the grid and the
// dataset, or the row after it when `thenNext` (the last row stays).
void LocateRow(TListGrid& grid, TClientDataSet& rows, const char* keyField, const QString& key, bool thenNext);

// ---- exports ---------------------------------------------------------------------------
struct CsvExport {
    QString header;
    QStringList lines;  // without the header
};
// Every row of the dataset as a CSV line (values holding a comma, a quote or
// a line break quoted); the columns in `blank` are written empty, as a user
// without their data right sees them.
CsvExport ExportRows(TClientDataSet& rows, const QStringList& titles, const QList<int>& blank);

}  // namespace posting
