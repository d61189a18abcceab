#pragma once
// What the stock windows share: the column rights, the values of a stock
// row as its fields hold them, the twelve cells of the merge and split
// grids, and the number filter of entry grids.
#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/models/stock_models.h"
#include "CorvaClient/trade/stock/stock_change_sql.h"

#include <QString>
#include <QStringList>

class TClientDataSet;
class TExcelGrid;

namespace stock {

// Columns a user sees only with their right (or as administrator).
using baseform::MaySeeColumn;
using baseform::RightColumns;

// The row's value of a field as text: texts as stored, numbers in their
// shortest decimal form, missing values empty. Never the grid's display
// text, where 1,000 would read back as 0.
QString FieldText(const TClientDataSet& ds, int row, const QString& field);
double FieldNumber(const TClientDataSet& ds, int row, const QString& field);
int StockIdOf(const TClientDataSet& ds, int row);
// Every column of the edit dialog, by stock column.
StockTexts RowTexts(const TClientDataSet& ds, int row);

// Fields of the merge and split grids' twelve columns, in their order.
const QStringList& ReshapeFields();
// The twelve cells of a row, also those the user may not see: the grids
// hide them, and new rows carry them.
QStringList ReshapeCells(const TClientDataSet& ds, int row);
// The cells with those of the columns the user may not see taken from
// `source`: a row typed by such a user keeps the stored values there.
QStringList WithUnseenFrom(QStringList cells, const QStringList& source);
// A stock line from twelve cells; numbers that are no numbers count 0.
TModelsimpleIC LineFromReshapeCells(const QStringList& cells);

// An entry grid with these titles; `numbers` are the columns that take
// numbers only (a "." is refused in an empty cell, a letter always).
void SetupEntryGrid(TExcelGrid* grid, const QStringList& titles, const QList<int>& numbers);
QStringList RowCells(const TExcelGrid& grid, int row);
// Hides the columns of fields (by column, in order) that the user may not
// see; their cells keep their values.
void HideUnseenColumns(TExcelGrid* grid, const QStringList& fields);

}  // namespace stock
