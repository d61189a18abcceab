// What a user reaches in a list grid besides its rows: the cell buttons,
// editing in place, the row delete key and the find dialog.
#include "CorvaClient/foundation/grid/cell_buttons.h"
#include "CorvaClient/foundation/grid/list_grid.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

// Changes the captions in a copy of the column list and hands the whole list back through
// SetColumns, the same path as a full set-up. PlaceCellButtons has to come after that, since it
// works from the new captions. A field that matches no column leaves the captions as they were.
void TListGrid::SetColumnButtons(const QString& field, const QStringList& captions) {
    QList<TListGridColumn> columns = columns_;
    for (TListGridColumn& c : columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) c.buttons = captions;
    SetColumns(columns);
    PlaceCellButtons();
}

QRect TListGrid::CellButtonRect(const QString& field, int row, int button) const {
    const int column = model_->columnOf(field);
    auto* delegate = cellButtons_.value(field.toLower());
    if (column < 0 || !delegate) return {};
    // The view gives an invalid rectangle for a hidden column or a row outside the model, which
    // ends here as an empty result.
    const QRect cell = view_->visualRect(model_->index(row, column));
    if (!cell.isValid()) return {};
    const QRect inViewport = delegate->ButtonRect(cell, button);
    // ButtonRect answers in viewport coordinates, so the corner is mapped through the viewport,
    // not the view, whose origin also takes in the headers. The size needs no mapping.
    return QRect(view_->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

void TListGrid::SetEditableColumns(const QStringList& fields,
                                   std::function<bool(int row, const QString& field, const QString& text)> store) {
    model_->editableFields.clear();
    for (const QString& f : fields) model_->editableFields << f.toLower();
    model_->storeEdit = std::move(store);
    // The triggers hold for the whole view; which cells really open an editor depends on the item
    // flags the model gives them.
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void TListGrid::SetRowDelete(std::function<void(int row)> remove) {
    // WidgetShortcut fires only while the view itself has the focus, so Ctrl+Del pressed inside an
    // open cell editor edits its text and does not delete the row.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), view_, nullptr, nullptr,
                                   Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, remove = std::move(remove)] {
        if (view_->currentIndex().isValid()) remove(view_->currentIndex().row());
    });
}

void TListGrid::EnableFindDialog() {
    // Unlike the delete key, this one also works while a child of the view, such as a cell editor,
    // has the focus.
    auto* shortcut = new QShortcut(QKeySequence::Find, view_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &TListGrid::OpenFindDialog);
}

// Returns the row without moving to it; the find dialog does the moving. A given field is searched
// alone, otherwise all columns that are not hidden.
int TListGrid::FindNext(const QString& text, const QString& field) const {
    const int rows = model_->rowCount();
    if (text.isEmpty() || rows == 0) return -1;
    QList<int> columns;
    if (!field.isEmpty()) {
        columns << model_->columnOf(field);
    } else {
        for (int c = 0; c < model_->columnCount(); ++c)
            if (!view_->isColumnHidden(c)) columns << c;
    }
    const int start = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
    for (int step = 1; step <= rows; ++step) {
        // With 5 rows and row 3 current the order is 4, 0, 1, 2, 3: the current row comes last, so
        // a sole match there is still found. Without a current row, start is -1 and the search
        // begins at row 0.
        const int row = (start + step) % rows;
        for (int column : columns)
            if (column >= 0 && MaySee(column) && DisplayText(row, column).contains(text, Qt::CaseInsensitive))
                return row;
    }
    return -1;
}

void TListGrid::OpenFindDialog() {
    // Built on first use and then kept as a child of the grid, so the last search text is still
    // there when the dialog opens again.
    if (!findDialog_) {
        findDialog_ = new QDialog(this);
        findDialog_->setObjectName(QStringLiteral("GridFindDialog"));
        findDialog_->setWindowTitle(QStringLiteral("查找"));
        auto* grid = new QGridLayout(findDialog_);
        auto* text = new QLineEdit(findDialog_);
        text->setObjectName(QStringLiteral("FindText"));
        auto* where = new QComboBox(findDialog_);
        where->setObjectName(QStringLiteral("FindColumn"));
        auto* next = new QPushButton(QStringLiteral("查找下一个"), findDialog_);
        next->setObjectName(QStringLiteral("FindNextButton"));
        next->setDefault(true);
        auto* notFound = new QLabel(findDialog_);
        notFound->setObjectName(QStringLiteral("FindResult"));
        grid->addWidget(new QLabel(QStringLiteral("查找内容："), findDialog_), 0, 0);
        grid->addWidget(text, 0, 1);
        grid->addWidget(next, 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("查找范围："), findDialog_), 1, 0);
        grid->addWidget(where, 1, 1);
        grid->addWidget(notFound, 2, 0, 1, 3);
        connect(next, &QPushButton::clicked, this, [this, text, where, notFound] {
            const int row = FindNext(text->text(), where->currentData().toString());
            notFound->setText(row < 0 ? QStringLiteral("找不到“%1”").arg(text->text()) : QString());
            if (row < 0) return;
            // Keeps the user's column while the row changes; without a current cell the column is
            // -1 and becomes 0.
            const int column = std::max(view_->currentIndex().column(), 0);
            view_->setCurrentIndex(model_->index(row, column));
            view_->scrollTo(model_->index(row, column));
        });
    }
    // The columns as they are shown now, under the titles the user reads.
    auto* where = findDialog_->findChild<QComboBox*>(QStringLiteral("FindColumn"));
    where->clear();
    where->addItem(QStringLiteral("所有列"), QString());
    // Each entry shows the title but carries the field name, which the button passes to FindNext.
    // Columns that fail MaySee are not offered, just as FindNext skips them.
    for (const QString& field : VisibleFields())
        if (MaySee(model_->columnOf(field))) where->addItem(ColumnTitle(field), field);
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
}
