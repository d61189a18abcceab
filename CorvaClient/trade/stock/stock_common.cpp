/*
 * Carries stock rows between data sets, entry grids and the records that get saved. FieldText is
 * the base: the number, the id, the edit texts and the reshape cells are all read through it, so
 * they treat missing data alike. The twelve reshape cells are addressed by position, in the order
 * of ReshapeFields(). Columns the user may not see are hidden in the grid, and WithUnseenFrom
 * fills their values from the source row.
 */
#include "CorvaClient/trade/stock/stock_common.h"

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/text/value_text.h"
#include "remotedata/dataset/variant.h"

namespace stock {

namespace {

int FieldIndex(const TClientDataSet& ds, const QString& field) {
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (QString::fromStdString(ds.Fields(i).FieldName()).compare(field, Qt::CaseInsensitive) == 0) return i;
    // Names are compared without regard to case, and -1 stands for a field the data set lacks.
    return -1;
}

}  // namespace

QString FieldText(const TClientDataSet& ds, int row, const QString& field) {
    const int index = FieldIndex(ds, field);
    // An unknown field, a row out of range and a NULL all give empty text, so callers cannot tell
    // them apart.
    if (index < 0 || row < 0 || row >= ds.RecordCount()) return {};
    const rd::Variant& value = ds.CellValue(row, index);
    if (value.IsNull()) return {};
    // Every numeric kind goes through the same formatting, so equal numbers give equal text.
    // StockEditSql depends on that, as it finds changes by comparing texts.
    switch (value.kind()) {
        case rd::Variant::Kind::Int32:
        case rd::Variant::Kind::Int64:
        case rd::Variant::Kind::Double:
        case rd::Variant::Kind::Decimal:
            return QString::fromStdString(rd::FloatToText(value.ToDouble()));
        default:
            return QString::fromStdString(value.ToString());
    }
}

double FieldNumber(const TClientDataSet& ds, int row, const QString& field) {
    return StrToFloatOrZero(FieldText(ds, row, field).toStdString());
}

int StockIdOf(const TClientDataSet& ds, int row) {
    return int(FieldNumber(ds, row, QStringLiteral("StockID")));
}

StockTexts RowTexts(const TClientDataSet& ds, int row) {
    StockTexts texts;
    for (const StockEditField& f : StockEditFields())
        texts.insert(QLatin1String(f.column), FieldText(ds, row, QLatin1String(f.column)));
    return texts;
}

const QStringList& ReshapeFields() {
    // LineFromReshapeCells and the reshape window use fixed positions in this list, such as 3 for
    // quantity, 6 for cost price and 7 for price. A change of order has to be made in all of them.
    static const QStringList fields = {"PModel",        "PProductor", "PPackage",   "PQuantity",
                                       "PProductDate",  "Packaging",  "PCostPrice", "PPrice",
                                       "StoreLocation", "Marking",    "PMemo",      "CompanyCode"};
    return fields;
}

QStringList ReshapeCells(const TClientDataSet& ds, int row) {
    QStringList cells;
    for (const QString& field : ReshapeFields()) cells << FieldText(ds, row, field);
    return cells;
}

QStringList WithUnseenFrom(QStringList cells, const QStringList& source) {
    // The source value replaces whatever the cell holds, since the user could not have seen or
    // meant it. Where the source is shorter, the cell becomes empty.
    for (int c = 0; c < ReshapeFields().size() && c < cells.size(); ++c)
        if (!MaySeeColumn(ReshapeFields()[c])) cells[c] = source.value(c);
    return cells;
}

TModelsimpleIC LineFromReshapeCells(const QStringList& cells) {
    auto cell = [&](int i) { return cells.value(i); };
    auto number = [&](int i) { return StrToFloatOrZero(cell(i).trimmed().toStdString()); };
    TModelsimpleIC line;
    line.PModel = cell(0);
    line.PProductor = cell(1);
    line.PPackage = cell(2);
    line.PQuantity = number(3);
    line.PProductDate = cell(4);
    line.Packaging = cell(5);
    line.PCostPrice = number(6);
    line.PPrice = number(7);
    line.StoreLocation = cell(8);
    line.Marking = cell(9);
    line.PMemo = cell(10);
    line.CompanyCode = cell(11);
    // The line is meant as a new row, so the current user is both its creator and its last editor.
    line.AddUserID = line.UpdateUserID = CurrentUserId;
    return line;
}

void SetupEntryGrid(TExcelGrid* grid, const QStringList& titles, const QList<int>& numbers) {
    grid->SetColCount(titles.size());
    for (int i = 0; i < titles.size(); ++i) grid->Columns()[i].SetTitle(titles[i]);
    // The lambda outlives this call and therefore holds its own copy of the column list.
    grid->OnFilterChar = [grid, numbers](QObject*, int col, int row, QChar chr, bool& allowed) {
        if (!numbers.contains(col)) return;
        const QString text = grid->GetCellText(col, row);
        // A leading point is refused outright. Otherwise a 0 is added before the test so that
        // unfinished input can pass: after 1, typing a point is judged as 1.0.
        if (text.isEmpty() && chr == QLatin1Char('.'))
            allowed = false;
        else
            allowed = IsPartialFloatText((text + chr + QLatin1Char('0')).toStdString());
    };
}

void HideUnseenColumns(TExcelGrid* grid, const QStringList& fields) {
    for (int c = 0; c < fields.size() && c < grid->ColCount(); ++c)
        if (!MaySeeColumn(fields[c])) grid->Columns()[c].SetVisible(false);
}

QStringList RowCells(const TExcelGrid& grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid.ColCount(); ++c) cells << grid.GetCellText(c, row);
    return cells;
}

}  // namespace stock
