/*
 * Shows a dataset as a table with titles, colours, totals, sorting, cell buttons, an optional
 * detail panel and CSV export. The window describes its columns by field name. The model looks
 * these descriptions up for whatever column number the field has in the current dataset, since
 * numbers can change with each opening. After a model reset the grid therefore sets column order,
 * hidden columns, cell buttons and footer anew, and a kept layout is applied on top. Sorting is
 * done in the dataset itself, not by the view.
 */
#include "CorvaClient/foundation/grid/list_grid.h"

#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/grid/cell_buttons.h"
#include "CorvaClient/foundation/grid/preview_line_delegate.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/csv_text.h"
#include "remotedata/files/file_utils.h"
#include "CorvaClient/foundation/grid/grid_layout.h"
#include "CorvaClient/foundation/grid/csv_file.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/dataset/display_format.h"
#include "remotedata/dataset/variant.h"
#include "platform/system/file_io.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QSet>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

namespace {

// A cell that holds no number counts as 0 in a sum.
double CellNumber(const rd::Variant& value) {
    try {
        return value.ToDouble();
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

QColor ColorFromValue(int value) {
    // The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// ---- model ------------------------------------------------------------------------

void ListGridModel::setColumns(const QList<TListGridColumn>& columns) {
    m_specs.clear();
    for (const TListGridColumn& c : columns) {
        // Keys are lower case because field names are compared without case; a second column for
        // the same field replaces the first.
        m_specs.insert(c.field.toLower(), c);
        if (!c.format.isEmpty()) setColumnFormat(c.field, c.format);
    }
}

QString ListGridModel::fieldName(int column) const {
    TClientDataSet* ds = dataSet();
    // Returns an empty name outside the dataset's fields, so callers can pass any column number,
    // also while no dataset is set.
    if (!ds || column < 0 || column >= ds->FieldCount()) return {};
    return QString::fromStdString(ds->Fields(column).FieldName());
}

// The pointer leads into m_specs and holds until the next setColumns, so it must not be stored.
// Null means the field has no description.
const TListGridColumn* ListGridModel::columnSpec(int column) const {
    auto it = m_specs.constFind(fieldName(column).toLower());
    return it == m_specs.constEnd() ? nullptr : &*it;
}

int ListGridModel::columnOf(const QString& field) const {
    TClientDataSet* ds = dataSet();
    if (!ds) return -1;
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (QString::fromStdString(ds->Fields(i).FieldName()).compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    switch (role) {
        case Qt::DisplayRole:
            // The draw function receives the text as the base model displays it, and its result
            // replaces that text wherever the display role is read, the CSV export included.
            if (const TListGridColumn* spec = columnSpec(index.column()); spec && spec->draw)
                return spec->draw(DataSetModel::data(index, role).toString());
            return DataSetModel::data(index, role);
        case Qt::BackgroundRole:
            // A valid row colour wins over the column's own; an invalid one means the row has no
            // colour and the column is asked next.
            if (rowBackground && index.isValid()) {
                const QColor color = rowBackground(index.row());
                if (color.isValid()) return color;
            }
            if (const TListGridColumn* spec = columnSpec(index.column()); spec && spec->background.isValid())
                return spec->background;
            return {};
        case Qt::ForegroundRole:
            if (const TListGridColumn* spec = columnSpec(index.column()); spec && spec->color.isValid())
                return spec->color;
            return {};
        case Qt::FontRole:
            if (const TListGridColumn* spec = columnSpec(index.column()); spec && spec->largeFont) {
                QFont font = QApplication::font();
                // Scales the application's font, so a 10 point font becomes 12 point.
                font.setPointSizeF(font.pointSizeF() * 1.2);
                font.setBold(true);
                return font;
            }
            return {};
        default:
            return DataSetModel::data(index, role);
    }
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = DataSetModel::flags(index);
    // The name is looked up in lower case, so editableFields must hold lower-case names. Without a
    // storeEdit function no field becomes editable here.
    if (storeEdit && editableFields.contains(fieldName(index.column()).toLower())) flags |= Qt::ItemIsEditable;
    return flags;
}

bool ListGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // Leaving an editor without a change ends here, so storeEdit is not called for an unchanged
    // text.
    if (value.toString() == DataSetModel::data(index, Qt::EditRole).toString()) return false;
    // The model writes nothing itself; storeEdit does the storing, and its answer tells the view
    // whether the edit was taken.
    return storeEdit(index.row(), fieldName(index.column()), value.toString());
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return DataSetModel::headerData(section, orientation, role);
    // The description's title goes before the base model's, and titleCaption has the last word on
    // either.
    const TListGridColumn* spec = columnSpec(section);
    const QString title = spec && !spec->title.isEmpty() ? spec->title
                                                         : DataSetModel::headerData(section, orientation, role).toString();
    return titleCaption ? titleCaption(title) : title;
}

// ---- header with two-level titles -----------------------------------------------------

namespace {

// Draws a title with a "|" as two stacked boxes, the part before the first bar on top. Other
// titles are left to the base class. The titles are read from the model at each paint, so a
// changed caption needs no state here.
class TwoLevelHeader : public QHeaderView {
public:
    explicit TwoLevelHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        // A header created by hand does not react to clicks by default, and the grid's sorting
        // depends on sectionClicked.
        setSectionsClickable(true);
        setSectionsMovable(true);
        setHighlightSections(false);
    }

protected:
    QSize sizeHint() const override {
        QSize size = QHeaderView::sizeHint();
        // One two-level title makes the whole header two text lines high, with 8 pixels to spare.
        if (HasTwoLevels()) size.setHeight(fontMetrics().height() * 2 + 8);
        return size;
    }
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        const QString title = model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString();
        if (!title.contains(QLatin1Char('|'))) return QHeaderView::paintSection(painter, rect, logical);
        const QString top = title.section(QLatin1Char('|'), 0, 0);
        // Takes everything after the first bar, so "Price|Net|Old" gives "Price" above and
        // "Net|Old" below.
        const QString bottom = title.section(QLatin1Char('|'), 1);
        painter->save();
        painter->fillRect(rect, palette().button());
        painter->setPen(palette().mid().color());
        const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
        // The lower box takes the remainder, so an odd height leaves no gap: 41 pixels split into
        // 20 and 21.
        const QRect lower(rect.left(), upper.bottom() + 1, rect.width(), rect.height() - upper.height());
        painter->drawRect(upper.adjusted(0, 0, -1, -1));
        painter->drawRect(lower.adjusted(0, 0, -1, -1));
        painter->setPen(palette().buttonText().color());
        painter->drawText(upper, Qt::AlignCenter, top);
        painter->drawText(lower, Qt::AlignCenter, bottom);
        painter->restore();
    }

private:
    bool HasTwoLevels() const {
        if (!model()) return false;
        for (int i = 0; i < count(); ++i)
            if (model()->headerData(i, Qt::Horizontal).toString().contains(QLatin1Char('|'))) return true;
        return false;
    }
};

}  // namespace

// ---- footer ---------------------------------------------------------------------------

class FooterBar : public QWidget {
public:
    // The bar keeps no geometry of its own; it reads the header's at each paint. Resizing, moving
    // or scrolling columns therefore has to trigger a repaint, or the totals would stand under the
    // wrong columns.
    FooterBar(QTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
        setFixedHeight(fontMetrics().height() + 8);
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
    QHash<int, QString> texts;  // logical column -> text

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        QHeaderView* header = view_->horizontalHeader();
        // Converts the viewport's left edge into the bar's own coordinates. With the viewport at
        // 41 and the bar at 0 the offset is 41, and a section at viewport position 100 is drawn at
        // 141.
        const int offset = view_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
        for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
            if (header->isSectionHidden(it.key())) continue;
            // The section position already includes the scrolling and turns negative for a column
            // pushed out to the left.
            QRect cell(offset + header->sectionViewportPosition(it.key()), 0, header->sectionSize(it.key()), height());
            painter.setPen(palette().mid().color());
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(palette().windowText().color());
            painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, it.value());
        }
    }

private:
    QTableView* view_;
};

// ---- grid -------------------------------------------------------------------------------

TListGrid::TListGrid(const QString& name, QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    view_ = new QTableView(this);
    view_->setObjectName(name);
    // Has to come before the footer and the connections below, which take their header from the
    // view.
    view_->setHorizontalHeader(new TwoLevelHeader(view_));
    model_ = new ListGridModel(view_);
    // Setting the model also creates the selection model that is connected further down.
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setAlternatingRowColors(true);
    // The view must not sort by itself: OnTitleClicked sorts the dataset and sets the marker.
    view_->setSortingEnabled(false);
    view_->horizontalHeader()->setSortIndicatorShown(true);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    footer_ = new FooterBar(view_, this);
    layout_->addWidget(view_, 1);
    layout_->addWidget(footer_);
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TListGrid::OnTitleClicked);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit rowDoubleClicked(i.row()); });
    connect(view_, &QTableView::clicked, this, [this] { emit clicked(); });
    // Before a kept layout, which is applied after every reset too and wins.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // Qt calls slots in the order they were connected. The layout keeper connects no earlier
        // than RestoreLayout, so it runs after this one.
        ApplyColumnOrder();
        ApplyHiddenColumns();
        RefreshFooter();
        // The current row may now hold other data under the same number, so an open detail panel
        // has to be told.
        DetailRowChanged();
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TListGrid::DetailRowChanged);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &TListGrid::RefreshFooter);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &TListGrid::RefreshFooter);
    connect(model_, &QAbstractItemModel::dataChanged, this, &TListGrid::RefreshFooter);
}

TListGrid::~TListGrid() {
    // Only KeepLayout sets a section. The view is still alive here, because child widgets are
    // deleted later, by the base class.
    if (!layoutSection_.isEmpty()) SaveLayout(layoutSection_, layoutFile_);
}

void TListGrid::SetColumns(const QList<TListGridColumn>& columns) {
    columns_ = columns;
    model_->setColumns(columns);
    // The view still refers to these delegates until ApplyHiddenColumns below reaches
    // PlaceCellButtons and sets the new ones.
    qDeleteAll(cellButtons_);
    cellButtons_.clear();
    for (const TListGridColumn& c : columns) {
        if (c.buttons.isEmpty()) continue;
        auto* delegate = new CellButtonsDelegate(c.buttons, view_);
        // The click handler keeps the field name, not a column number, which the next opening
        // could change.
        const QString field = c.field;
        connect(delegate, &CellButtonsDelegate::buttonClicked, this, [this, field](int row, int button) {
            // The row becomes current before the signal goes out, so a receiver that asks
            // CurrentRow gets the clicked row. Column 0 stands in if the field is gone.
            view_->setCurrentIndex(model_->index(row, std::max(model_->columnOf(field), 0)));
            emit cellButtonClicked(field, row, button);
        });
        cellButtons_.insert(c.field.toLower(), delegate);
    }
    ApplyHiddenColumns();
    RefreshFooter();
}

void TListGrid::SetDataSet(TClientDataSet* dataSet) {
    model_->setDataSet(dataSet);
    ApplyHiddenColumns();
    RefreshFooter();
}

// ---- sort -----------------------------------------------------------------------------------

void TListGrid::OnTitleClicked(int logical) {
    // A plain click sorts by this column alone; with Ctrl the column joins the present keys, or
    // turns its direction if it is already among them.
    const QString field = model_->fieldName(logical);
    if (field.isEmpty()) return;
    QList<QPair<QString, bool>> keys;
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) keys = sortKeys_;
    auto same = [&](const QPair<QString, bool>& k) { return k.first.compare(field, Qt::CaseInsensitive) == 0; };
    auto it = std::find_if(keys.begin(), keys.end(), same);
    if (it != keys.end()) {
        it->second = !it->second;
    } else {
        auto old = std::find_if(sortKeys_.begin(), sortKeys_.end(), same);
        // Turns the direction on a repeated plain click. The first click on A finds no old key and
        // sorts ascending, the second finds A first and ascending and gives descending, the third
        // gives ascending again.
        const bool wasAscendingFirst = old == sortKeys_.begin() && old != sortKeys_.end() && !old->second;
        keys.append({field, wasAscendingFirst});
    }
    SortBy(keys);
}

void TListGrid::SortBy(const QList<QPair<QString, bool>>& fieldsDescending) {
    TClientDataSet* ds = model_->dataSet();
    std::vector<rd::SortKey> keys;
    for (const auto& [field, descending] : fieldsDescending) {
        const int column = model_->columnOf(field);
        // Fields the dataset lacks are left out of the sort, and the remaining keys keep their
        // order of importance.
        if (column >= 0) keys.push_back({column, descending});
    }
    // Stored even when nothing can be sorted yet, so the next title click builds on these keys.
    sortKeys_ = fieldsDescending;
    if (!ds || !ds->Active() || keys.empty()) return;
    ds->Sort(keys);
    // The header can mark one column, so the marker shows the first key and the others stay
    // unmarked.
    view_->horizontalHeader()->setSortIndicator(keys.front().field,
                                                keys.front().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---- selection -------------------------------------------------------------------------------

QList<int> TListGrid::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows()) rows << index.row();
    // The selection model gives rows in no promised order; callers get them from top to bottom.
    std::sort(rows.begin(), rows.end());
    // With nothing selected the current row counts as the selection, so the list is empty only
    // when there is no row to act on.
    if (rows.isEmpty() && CurrentRow() >= 0) rows << CurrentRow();
    return rows;
}

int TListGrid::CurrentRow() const {
    const QModelIndex current = view_->currentIndex();
    if (current.isValid()) return current.row();
    // Without a current cell the first row stands in; -1 means the grid is empty.
    return model_->rowCount() > 0 ? 0 : -1;
}

void TListGrid::SelectRows(const QList<int>& rows) {
    view_->clearSelection();
    auto* selection = view_->selectionModel();
    for (int row : rows)
        selection->select(model_->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current cell without touching the selection just made. The last row in
    // the caller's order becomes current, which need not be the lowest one on screen.
    if (!rows.isEmpty()) selection->setCurrentIndex(model_->index(rows.last(), 0), QItemSelectionModel::NoUpdate);
}

// ---- columns ------------------------------------------------------------------------------------

void TListGrid::SetColumnVisible(const QString& field, bool visible) {
    // Removing first keeps a field from being listed twice when it is hidden repeatedly.
    hidden_.removeAll(field.toLower());
    if (!visible) hidden_ << field.toLower();
    // Only this column: the others may be hidden by the user's departments.
    const int column = model_->columnOf(field);
    // A field the dataset does not have yet is just remembered in hidden_, and ApplyHiddenColumns
    // acts on it after the next opening.
    if (column >= 0) view_->setColumnHidden(column, !visible);
}

bool TListGrid::IsColumnVisible(const QString& field) const {
    const int column = model_->columnOf(field);
    if (column >= 0) return !view_->isColumnHidden(column);
    // Before the data is open there is no column to ask, so the answer comes from the same two
    // sources that will hide it later.
    return !hidden_.contains(field.toLower()) && !(hiddenForUser_ && hiddenForUser_(field));
}

void TListGrid::ApplyColumnOrder() {
    // The columns stand in the window's order, whatever order the query
    // brings its fields in; fields without a column follow, hidden.
    QHeaderView* header = view_->horizontalHeader();
    int place = 0;
    for (const TListGridColumn& c : std::as_const(columns_)) {
        const int logical = model_->columnOf(c.field);
        // The place advances for found columns alone, so a field missing from the query leaves no
        // gap.
        if (logical >= 0) header->moveSection(header->visualIndex(logical), place++);
    }
}

void TListGrid::ApplyHiddenColumns() {
    // A field the grid has no column for (a key the query brings along) is
    // not shown.
    for (int i = 0; i < model_->columnCount(); ++i) {
        // A grid without column descriptions shows all the fields; otherwise a field without one
        // is hidden.
        const bool known = columns_.isEmpty() || model_->columnSpec(i);
        const QString field = model_->fieldName(i);
        // Sets the state of each column both ways, because after a reset a number hidden for the
        // old field may belong to a visible one.
        view_->setColumnHidden(i, !known || hidden_.contains(field.toLower()) ||
                                      (hiddenForUser_ && hiddenForUser_(field)) ||
                                      (!previewField_.isEmpty() && field.toLower() == previewField_));
    }
    // The preview field's column is hidden but still read by the delegate, which needs its present
    // number; that is -1 if the dataset lacks the field.
    if (preview_) preview_->SetPreviewColumn(model_->columnOf(previewField_));
    PlaceCellButtons();
}

void TListGrid::SetPreviewField(const QString& field) {
    previewField_ = field.toLower();
    if (!preview_) {
        // Created once and kept; a later call just changes the field. It starts with column -1,
        // and ApplyHiddenColumns below supplies the real one.
        preview_ = new PreviewLineDelegate(view_, -1);
        view_->setItemDelegate(preview_);
    }
    view_->verticalHeader()->setDefaultSectionSize(preview_->RowHeight());
    ApplyHiddenColumns();
}

void TListGrid::SetUserColumns(std::function<bool(const QString& field)> hiddenForUser,
                               std::function<QString(const QString& title)> caption) {
    hiddenForUser_ = std::move(hiddenForUser);
    model_->titleCaption = std::move(caption);
    ApplyHiddenColumns();
    // The captions changed without a model reset, so the header must be told to read them again.
    // The lower bound keeps the last section from being -1 in an empty grid.
    emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, model_->columnCount() - 1));
}

void TListGrid::PlaceCellButtons() {
    // Columns follow the dataset's fields, so each opening places them anew.
    for (int i = 0; i < model_->columnCount(); ++i)
        view_->setItemDelegateForColumn(i, cellButtons_.value(model_->fieldName(i).toLower()));
}

QStringList TListGrid::VisibleFields() const {
    QStringList fields;
    QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) fields << model_->fieldName(logical);
    }
    return fields;
}

QStringList TListGrid::FieldsShownFirst() const {
    // Visible fields come in screen order, then the described ones that are hidden or not in the
    // data, in the window's order.
    QStringList fields = VisibleFields();
    for (const TListGridColumn& c : columns_)
        if (!fields.contains(c.field, Qt::CaseInsensitive)) fields << c.field;
    return fields;
}

QString TListGrid::ColumnTitle(const QString& field) const {
    // Works from the column list and not the model, so titles are available before any data is
    // open. The field name serves when no title is given.
    QString title = field;
    for (const TListGridColumn& c : columns_)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) {
            if (!c.title.isEmpty()) title = c.title;
            break;
        }
    return model_->titleCaption ? model_->titleCaption(title) : title;
}

void TListGrid::ApplyColumnRights() {
    for (const TListGridColumn& c : std::as_const(columns_))
        if (c.tag > 0 && !baseform::HasDataRight(c.RightName())) SetColumnVisible(c.field, false);
    // A second pass, after the rights are settled, so a column may stand in the list before the
    // one it follows.
    for (const TListGridColumn& c : std::as_const(columns_))
        if (!c.follows.isEmpty() && !IsColumnVisible(c.follows)) SetColumnVisible(c.field, false);
}

bool TListGrid::MaySee(int column) const {
    const TListGridColumn* spec = model_->columnSpec(column);
    // A column without a description, or with a tag of 0 or less, needs no right.
    return !spec || spec->tag <= 0 || baseform::HasDataRight(spec->RightName());
}

// ---- footer and colours ---------------------------------------------------------------------------

void TListGrid::RefreshFooter() {
    // The texts are keyed by column number, which a new dataset can change, so they are rebuilt
    // from nothing.
    footer_->texts.clear();
    TClientDataSet* ds = model_->dataSet();
    for (const TListGridColumn& c : columns_) {
        if (c.footer == FooterKind::None) continue;
        const int column = model_->columnOf(c.field);
        if (column < 0) continue;
        QString value;
        // Closed data counts as no rows, so counts and sums show zero and not the totals of the
        // last opening.
        const int rows = ds && ds->Active() ? ds->RecordCount() : 0;
        if (c.footer == FooterKind::Count) {
            value = QString::number(rows);
        } else if (c.footer == FooterKind::Distinct) {
            QSet<QString> seen;
            // Values are compared by their text, so two cells count as one when they read the
            // same.
            for (int r = 0; r < rows; ++r) seen.insert(QString::fromStdString(ds->CellValue(r, column).ToString()));
            value = QString::number(seen.size());
        } else {
            // For a total that repeats on each row of an order: with 50 on two rows of order A and
            // 30 on one row of B, the sum is 80, not 130. If the key field is not in the data,
            // each row is added.
            const int key = c.sumOncePer.isEmpty() ? -1 : model_->columnOf(c.sumOncePer);
            QSet<QString> counted;
            double sum = 0;
            for (int r = 0; r < rows; ++r) {
                if (key >= 0) {
                    const QString order = QString::fromStdString(ds->CellValue(r, key).ToString());
                    // The first row of a key supplies the amount; later rows are skipped even if
                    // theirs differs.
                    if (counted.contains(order)) continue;
                    counted.insert(order);
                }
                sum += CellNumber(ds->CellValue(r, column));
            }
            // Uses the column's own number format, so the total reads like the cells above it.
            const QString format = model_->columnFormat(c.field);
            value = format.isEmpty() ? QString::fromStdString(rd::FloatToText(sum))
                                     : QString::fromStdString(rd::FormatFloat(format.toStdString(), sum));
        }
        footer_->texts.insert(column, c.footerPrefix + value);
    }
    footer_->update();
}

QString TListGrid::FooterText(const QString& field) const {
    // An unknown field gives column -1, which has no entry, and so an empty text.
    return footer_->texts.value(model_->columnOf(field));
}

void TListGrid::SetAlternateColor(const QColor& color) {
    QPalette palette = view_->palette();
    palette.setColor(QPalette::AlternateBase, color);
    view_->setPalette(palette);
}

void TListGrid::SetRowBackground(std::function<QColor(int row)> background) {
    model_->rowBackground = std::move(background);
    // Replacing the function sends no signal from the model, so the visible rows have to be
    // repainted here.
    view_->viewport()->update();
}

// ---- detail panel --------------------------------------------------------------------------------

void TListGrid::SetDetailPanel(QWidget* panel) {
    if (detail_) detail_->deleteLater();
    detail_ = panel;
    // The grid becomes the panel's owner. The panel stays hidden until OpenDetail.
    panel->setParent(this);
    panel->setFixedHeight(detailHeight_);
    panel->hide();
    layout_->addWidget(panel);
}

void TListGrid::SetDetailHeight(int height) {
    // Remembered as well, so a height set before the panel exists still applies to it.
    detailHeight_ = height;
    if (detail_) detail_->setFixedHeight(height);
}

int TListGrid::HeightForRows(int rows) const {
    const QMargins margins = layout_->contentsMargins();
    // Sums up what surrounds the rows. With no margins or spacing, a frame of 1, a header of 25,
    // four rows of 20, a scroll bar of 15 and a footer of 24 the result is 2 + 25 + 80 + 15 + 24 =
    // 146.
    int height = margins.top() + margins.bottom() + 2 * view_->frameWidth();
    if (!view_->horizontalHeader()->isHidden()) height += view_->horizontalHeader()->sizeHint().height();
    height += rows * view_->verticalHeader()->defaultSectionSize();
    // Room for the bar is counted unless it is switched off, so its appearance does not cover the
    // last row.
    if (view_->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        height += view_->horizontalScrollBar()->sizeHint().height();
    if (!footer_->isHidden()) height += footer_->height() + layout_->spacing();
    return height;
}

void TListGrid::OpenDetail() {
    if (!detail_) return;
    // Shown before the signals, so receivers find IsDetailOpen true. detailRowChanged follows so
    // that the panel is filled for the current row at once.
    detail_->show();
    emit detailOpened();
    emit detailRowChanged();
}

void TListGrid::DetailRowChanged() {
    // A closed panel is not kept up to date; OpenDetail sends the signal it missed.
    if (IsDetailOpen()) emit detailRowChanged();
}

void TListGrid::CloseDetail() {
    if (detail_) detail_->hide();
}

bool TListGrid::IsDetailOpen() const {
    // Asks for the panel's own hidden state, so an open panel counts as open even while the window
    // around it is not on screen.
    return detail_ && !detail_->isHidden();
}

// ---- layout and export ---------------------------------------------------------------------------

void TListGrid::RestoreLayout(const QString& section, const QString& fileName) {
    RestoreGridLayout(view_, section, fileName.isEmpty() ? GridLayoutFileName() : fileName);
}

bool TListGrid::SaveLayout(const QString& section, const QString& fileName) {
    return SaveGridLayout(view_, section, fileName.isEmpty() ? GridLayoutFileName() : fileName);
}

void TListGrid::KeepLayout(const QString& section, const QString& fileName) {
    // Naming a section here is what makes the destructor save the layout.
    layoutSection_ = section;
    layoutFile_ = fileName;
    RestoreLayout(section, fileName);
}

QString TListGrid::DisplayText(int row, int column) const {
    // Goes through the model's data, so the text has the column's format and draw function
    // applied, as in the cell.
    return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

std::optional<QStringList> TListGrid::ExportCsv(const QString& fileName, QString* error) const {
    QList<int> columns;
    QStringList titles;
    QHeaderView* header = view_->horizontalHeader();
    // Follows the screen order and leaves out hidden columns, so the file has the arrangement the
    // user sees.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical)) continue;
        columns << logical;
        titles << model_->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QStringList lines;
    const int rows = model_->rowCount();
    lines.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        values.reserve(columns.size());
        // Without the right the value is empty but keeps its place, so the values still line up
        // with the titles.
        for (int c : columns) values << (MaySee(c) ? DisplayText(r, c) : QString());
        lines << grid::CsvRow(values);
    }
    if (!grid::WriteCsvLines(fileName, QStringList{grid::CsvRow(titles)} + lines, error)) return std::nullopt;
    // The returned lines leave out the title row, which goes to the file alone. An empty grid
    // gives an empty list, while a failed write gives nothing at all.
    return lines;
}
