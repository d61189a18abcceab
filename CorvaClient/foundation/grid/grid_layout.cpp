/*
 * Reads a grid's column order, widths, sort marker and row height, stores them in an INI section
 * and puts them back. RestoreGridLayout loads and applies a section, then leaves a keeper object
 * on the grid. The keeper records header changes as they happen and applies the layout again after
 * each model reset. SaveGridLayout takes the keeper's copy if there is one, else reads the grid
 * directly. Columns are matched by field name without regard to case.
 */
#include "CorvaClient/foundation/grid/grid_layout.h"

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/models/dataset_model.h"
#include "CorvaClient/foundation/modules/program_folder.h"
#include "CorvaClient/foundation/grid/grid_model_follower.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>

namespace {

// The first match wins; -1 means the grid has no such column now, which callers treat as a column
// to skip.
int LogicalColumnOf(const QTableView& grid, const QString& field) {
    const int count = grid.model() ? grid.model()->columnCount() : 0;
    for (int c = 0; c < count; ++c)
        if (GridColumnField(grid, c).compare(field, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

// Holds a grid's layout between reopenings of its data. It follows the
// user's changes as they happen: by the time a model announces a reset its
// data is already the new one, too late to read the old columns.
class GridLayoutKeeper : public GridModelFollower {
public:
    GridLayoutKeeper(QTableView* grid, const TGridLayout& layout) : GridModelFollower(grid, kName), layout_(layout) {
        QHeaderView* header = grid_->horizontalHeader();
        connect(header, &QHeaderView::sectionMoved, this, &GridLayoutKeeper::Remember);
        connect(header, &QHeaderView::sectionResized, this, &GridLayoutKeeper::Remember);
        connect(header, &QHeaderView::sortIndicatorChanged, this, &GridLayoutKeeper::Remember);
        // Connects to the model the grid has at this moment; a model set later is picked up by the
        // next Reset.
        Follow();
    }

    static GridLayoutKeeper* Of(QTableView* grid) { return FindOn<GridLayoutKeeper>(grid, kName); }

    void Reset(const TGridLayout& layout) {
        layout_ = layout;
        Follow();
    }

    // Reads the grid once more before answering, because a changed row height sends none of the
    // header signals connected above. If the grid cannot be read, the last remembered layout is
    // returned.
    const TGridLayout& Current() {
        Remember();
        return layout_;
    }

private:
    static constexpr const char* kName = "GridLayoutKeeper";

    // From here until the layout is applied again, header signals describe a half-changed grid and
    // Remember must ignore them.
    void ModelAboutToReset() override { resetting_ = true; }
    void ModelReset() override {
        const TGridLayout layout = layout_;
        layout.ApplyTo(*grid_);
        // Cleared last: ApplyTo moves and resizes sections, and each such signal would otherwise
        // overwrite layout_ with a partly applied state.
        resetting_ = false;
    }

    void Remember() {
        if (resetting_) return;
        // Capture gives nothing while the data is closed, so the last good layout survives until
        // the next opening.
        if (auto shown = TGridLayout::Capture(*grid_)) layout_ = *shown;
    }

    TGridLayout layout_;
    bool resetting_ = false;
};

}  // namespace

QString GridColumnField(const QTableView& grid, int logicalColumn) {
    if (auto* model = qobject_cast<DataSetModel*>(grid.model())) {
        TClientDataSet* dataSet = model->dataSet();
        // A header can still ask for a column that the dataset has already lost, so the range is
        // checked against the dataset itself.
        if (dataSet && logicalColumn >= 0 && logicalColumn < dataSet->FieldCount())
            return QString::fromStdString(dataSet->Fields(logicalColumn).FieldName());
        return {};
    }
    return grid.model() ? grid.model()->headerData(logicalColumn, Qt::Horizontal).toString() : QString();
}

std::optional<TGridLayout> TGridLayout::Capture(const QTableView& grid) {
    const QHeaderView* header = grid.horizontalHeader();
    const int count = grid.model() ? grid.model()->columnCount() : 0;
    if (count == 0) return std::nullopt;
    // A dataset that changed before its model said so has no columns to read.
    if (auto* model = qobject_cast<DataSetModel*>(grid.model()))
        if (!model->dataSet() || !model->dataSet()->Active() || model->dataSet()->FieldCount() != count)
            return std::nullopt;
    TGridLayout layout;
    // Walks by place on screen, so the list order alone records the arrangement and no position
    // needs storing.
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header->logicalIndex(visual);
        layout.columns.append(Column{GridColumnField(grid, logical), header->sectionSize(logical)});
    }
    // A marker that is hidden or stands on no existing column is left out, and sortField stays
    // empty.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() >= 0 &&
        header->sortIndicatorSection() < count) {
        layout.sortField = GridColumnField(grid, header->sortIndicatorSection());
        layout.sortDescending = header->sortIndicatorOrder() == Qt::DescendingOrder;
    }
    layout.rowHeight = grid.verticalHeader()->defaultSectionSize();
    return layout;
}

void TGridLayout::ApplyTo(QTableView& grid) const {
    QHeaderView* header = grid.horizontalHeader();
    int place = 0;
    for (const Column& column : columns) {
        const int logical = LogicalColumnOf(grid, column.field);
        if (logical < 0) continue;
        // A missing column uses up no place. With A, B, C on screen and a layout of B, X, A, B
        // moves to 0, X is skipped, A takes 1 and C is left at 2.
        header->moveSection(header->visualIndex(logical), place++);
        // Width 0 means none was stored, and the column keeps its present width.
        if (column.width > 0) header->resizeSection(logical, column.width);
    }
    if (!sortField.isEmpty()) {
        const int logical = LogicalColumnOf(grid, sortField);
        if (logical >= 0) {
            header->setSortIndicatorShown(true);
            header->setSortIndicator(logical, sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
    }
    if (rowHeight > 0) grid.verticalHeader()->setDefaultSectionSize(rowHeight);
}

// With fields a, b, c and a layout of c, a the result is c, a, b. The contains test keeps a field
// from being added twice when the layout names it twice.
QStringList TGridLayout::Order(const QStringList& fields) const {
    QStringList ordered;
    for (const Column& column : columns)
        for (const QString& field : fields)
            if (field.compare(column.field, Qt::CaseInsensitive) == 0 && !ordered.contains(field)) ordered << field;
    for (const QString& field : fields)
        if (!ordered.contains(field)) ordered << field;
    return ordered;
}

int TGridLayout::WidthOf(const QString& field) const {
    for (const Column& column : columns)
        if (field.compare(column.field, Qt::CaseInsensitive) == 0) return column.width;
    return 0;
}

std::optional<TGridLayout> TGridLayout::Load(const QString& fileName, const QString& section) {
    // Tells a missing file from an empty layout, so the caller can choose its own default.
    if (!QFileInfo::exists(fileName)) return std::nullopt;
    QSettings file(fileName, QSettings::IniFormat);
    file.beginGroup(section);
    // A section without keys counts as not saved.
    if (file.childKeys().isEmpty()) return std::nullopt;
    TGridLayout layout;
    // A missing or unreadable number becomes 0: no columns are read, but the sort marker and row
    // height below still are.
    const int count = file.value(QStringLiteral("ColumnCount")).toInt();
    for (int i = 0; i < count; ++i) {
        const QString field = file.value(QStringLiteral("Column%1").arg(i)).toString();
        if (!field.isEmpty())
            layout.columns.append(Column{field, file.value(QStringLiteral("Width%1").arg(i)).toInt()});
    }
    layout.sortField = file.value(QStringLiteral("SortField")).toString();
    // Anything other than "desc", a missing key included, means ascending.
    layout.sortDescending = file.value(QStringLiteral("SortOrder")).toString() == QLatin1String("desc");
    layout.rowHeight = file.value(QStringLiteral("RowHeight")).toInt();
    return layout;
}

bool TGridLayout::Save(const QString& fileName, const QString& section) const {
    QSettings file(fileName, QSettings::IniFormat);
    // Clears old keys first. Going from ten columns to seven would otherwise leave Column7 to
    // Column9 behind, and an old SortField would outlive a removed marker.
    file.remove(section);
    file.beginGroup(section);
    file.setValue(QStringLiteral("ColumnCount"), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        file.setValue(QStringLiteral("Column%1").arg(i), columns[i].field);
        file.setValue(QStringLiteral("Width%1").arg(i), columns[i].width);
    }
    if (!sortField.isEmpty()) {
        file.setValue(QStringLiteral("SortField"), sortField);
        file.setValue(QStringLiteral("SortOrder"), sortDescending ? QStringLiteral("desc") : QStringLiteral("asc"));
    }
    file.setValue(QStringLiteral("RowHeight"), rowHeight);
    file.endGroup();
    // Writes the file now, so that status() reports on this save and not on a pending one.
    file.sync();
    return file.status() == QSettings::NoError;
}

QString GridLayoutFileName() {
    return modules::ProgramFolder() + QStringLiteral("gridfile.ini");
}

void RestoreGridLayout(QTableView* grid, const QString& section, const QString& fileName) {
    if (!grid) return;
    // Without a saved section the layout is empty and applying it changes nothing, but the keeper
    // below is still needed to carry the user's changes across resets.
    const TGridLayout layout = TGridLayout::Load(fileName, section).value_or(TGridLayout{});
    layout.ApplyTo(*grid);
    // Kept after applying: the header's notices while applying carry only
    // part of the layout.
    if (GridLayoutKeeper* keeper = GridLayoutKeeper::Of(grid)) {
        keeper->Reset(layout);
    } else {
        // The grid is its parent and deletes it; Of finds it again by name.
        new GridLayoutKeeper(grid, layout);
    }
}

bool SaveGridLayout(QTableView* grid, const QString& section, const QString& fileName) {
    if (!grid) return false;
    std::optional<TGridLayout> layout;
    if (GridLayoutKeeper* keeper = GridLayoutKeeper::Of(grid))
        layout = keeper->Current();
    else
        layout = TGridLayout::Capture(*grid);
    // No keeper and no columns means there is nothing to save, which counts as success and leaves
    // the file as it was.
    if (!layout) return true;
    return layout->Save(fileName, section);
}
