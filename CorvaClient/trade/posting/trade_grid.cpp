/*
 * Gives the trade grids their cell texts, row colours, row positioning and CSV export. Grid rows
 * and data set rows match by index, but record numbers start at 1, hence the row + 1 wherever the
 * record is moved. The tag set by TradeColumn is what ShowTradeCells later reads to find the
 * fields that need a data right, so the columns must be in the grid before it is called. The
 * colour functions read cells without moving the current record; CurrentRowOf, LocateRow move it.
 */
#include "CorvaClient/trade/posting/trade_grid.h"

#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/grid/grid_layout.h"
#include "CorvaClient/foundation/models/dataset_model.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "platform/system/file_io.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/csv_text.h"
#include "remotedata/text/text_codec.h"

#include <QFileInfo>
#include <QStyledItemDelegate>
#include <QTableView>

namespace posting {

namespace {

// Null means there is no such cell: no open data set, a row out of range or an unknown field. A
// cell holding a null value still gives a pointer, and the colour functions rely on that
// difference. The pointer refers into the data set, so use it at once.
const rd::Variant* Cell(const TClientDataSet* ds, int row, const char* field) {
    if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount()) return nullptr;
    const TField* f = ds->FindField(field);
    return f ? &ds->CellValue(row, f->Index()) : nullptr;
}

// Missing, null and unconvertible values all count as 0. The conversion error is caught here
// because this runs during painting, where an exception must not escape into Qt.
double NumberOf(const rd::Variant* v) {
    if (!v || v->IsNull()) return 0;
    try {
        return v->ToDouble();
    } catch (const std::exception&) {
        return 0;
    }
}

// Changes only the painted text; the model keeps the raw values. The view is the parent, so it
// owns the delegate and view_ stays valid.
class TradeCellDelegate : public QStyledItemDelegate {
public:
    TradeCellDelegate(QTableView* view, QStringList rightFields)
        : QStyledItemDelegate(view), view_(view), rightFields_(std::move(rightFields)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // Must come first: it fills option->text from the model, which the branches below replace.
        QStyledItemDelegate::initStyleOption(option, index);
        const QString field = GridColumnField(*view_, index.column());
        // Tested before the state texts, so that a guarded Audited or SalesStatus column is
        // blanked and doesn't show its state.
        if (rightFields_.contains(field, Qt::CaseInsensitive) && !baseform::HasDataRight(field)) {
            option->text.clear();
        } else if (field.compare(QLatin1String("Audited"), Qt::CaseInsensitive) == 0) {
            option->text = IsOn(index) ? QStringLiteral("已审") : QStringLiteral("未审");
        } else if (field.compare(QLatin1String("SalesStatus"), Qt::CaseInsensitive) == 0) {
            option->text = IsOn(index) ? QStringLiteral("已出库") : QStringLiteral("未出库");
        }
    }

private:
    // A flag set, or a state of 1, in the row's own value.
    static bool IsOn(const QModelIndex& index) {
        // The view's model must be a DataSetModel itself; behind a proxy the cast gives null and
        // the cell reads as off.
        const auto* model = qobject_cast<const DataSetModel*>(index.model());
        const TClientDataSet* ds = model ? model->dataSet() : nullptr;
        // The column number serves as the field index, so model columns must follow field order.
        if (!ds || index.row() >= ds->RecordCount() || index.column() >= ds->FieldCount()) return false;
        return NumberOf(&ds->CellValue(index.row(), index.column())) == 1;
    }
    QTableView* view_;
    QStringList rightFields_;
};

}  // namespace

TListGridColumn TradeColumn(const char* field, const char* title, const QString& format, FooterKind footer,
                            const QString& footerPrefix, int tag) {
    TListGridColumn c{QLatin1String(field), QString::fromUtf8(title), format, footer, footerPrefix};
    c.tag = tag;
    return c;
}

void ShowTradeCells(TListGrid* grid) {
    QStringList rightFields;
    for (const TListGridColumn& c : grid->Columns())
        if (c.tag > 0) rightFields << c.field;
    // The fields are copied now, so call this again after changing columns or tags.
    grid->View()->setItemDelegate(new TradeCellDelegate(grid->View(), rightFields));
}

QColor AuditedRowColor(const TClientDataSet* orders, int row) {
    const rd::Variant* audited = Cell(orders, row, "Audited");
    // An invalid colour means no colour of its own. A null flag is different: it counts as 0 and
    // gets the unaudited colour.
    if (!audited) return {};
    return NumberOf(audited) != 0 ? QColor(Qt::white) : QColor(255, 151, 151);
}

QColor ProfitRowColor(const TClientDataSet* lines, int row) {
    const rd::Variant* profit = Cell(lines, row, "lirun");
    if (!profit) return {};
    // Zero is red as well: 0.01 gives white, while 0 and a null profit give red.
    return NumberOf(profit) > 0 ? QColor(Qt::white) : QColor(255, 0, 0);
}

// On false the data set's position is untouched, so callers must check the result before reading
// the current record.
bool CurrentRowOf(const TListGrid& grid, TClientDataSet& rows) {
    const int row = grid.CurrentRow();
    if (!rows.Active() || row < 0 || row >= rows.RecordCount()) return false;
    rows.SetRecNo(row + 1);
    return true;
}

// The first row with the key wins. With thenNext, a match in row 1 of five selects row 2, and a
// match in the last row stays there. Without a match the grid's selection is unchanged, but the
// scan has left the data set on its last record.
void LocateRow(TListGrid& grid, TClientDataSet& rows, const char* keyField, const QString& key, bool thenNext) {
    for (int r = 0; r < rows.RecordCount(); ++r) {
        rows.SetRecNo(r + 1);
        if (models::TextOf(rows, keyField) != key) continue;
        const int target = thenNext && r + 1 < rows.RecordCount() ? r + 1 : r;
        grid.View()->setCurrentIndex(grid.Model()->index(target, 0));
        // The scan stopped on the matching record, so with thenNext the data set still has to
        // follow the grid.
        rows.SetRecNo(target + 1);
        return;
    }
}

// The numbers in blank are field indexes. Such a column keeps its place with an empty value, so
// fields a, b, c with blank 1 give a, nothing, c. Titles must come in field order, one per field,
// to line up with the values.
CsvExport ExportRows(TClientDataSet& rows, const QStringList& titles, const QList<int>& blank) {
    CsvExport csv;
    std::vector<std::string> head;
    for (const QString& t : titles) head.push_back(t.toStdString());
    csv.header = QString::fromStdString(rd::CsvLine(head));
    for (int r = 0; r < rows.RecordCount(); ++r) {
        std::vector<std::string> values;
        for (int c = 0; c < rows.FieldCount(); ++c)
            values.push_back(blank.contains(c) ? std::string() : rows.CellText(r, c));
        csv.lines << QString::fromStdString(rd::CsvLine(values));
    }
    return csv;
}

}  // namespace posting
