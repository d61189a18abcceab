// Construction, properties and the cell model of the entry grid.
#include "CorvaClient/foundation/grid/excel_grid.h"

#include "CorvaClient/foundation/grid/excel_title.h"
#include "CorvaClient/foundation/controls/ui_style.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QScrollBar>

// Sets the look from the palette and the application font, makes the columns and the editor, and
// computes the first layout last, when everything it may read is there.
TExcelGrid::TExcelGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("TExcelGrid"));
    // Windows give the grid's fonts by their Windows family names.
    controls::InstallFontSubstitutions();
    color_ = palette().color(QPalette::Base);
    headerLightColor_ = palette().color(QPalette::Light);
    headerFont_ = QApplication::font();
    footerFont_ = QApplication::font();
    gutterFont_ = QApplication::font();
    columns_ = std::make_unique<TColumns>(this);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    // Painting covers the whole client area, so the viewport is never erased first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse moves arrive without a pressed button too.
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(defRowHeight_);
    // A page is five default rows. SetDefRowHeight repeats these steps and has to stay in line
    // with them.
    horizontalScrollBar()->setPageStep(5 * defRowHeight_);
    verticalScrollBar()->setSingleStep(defRowHeight_);
    verticalScrollBar()->setPageStep(5 * defRowHeight_);
    edit_ = new TExcelTitle(this);
    ApplyCursor(crPlus);
    ShowScrollBars(false, false);
    RecalcLayout();
}

// No EndUpdate follows, so the columns stay silent until they are gone.
TExcelGrid::~TExcelGrid() {
    // Column notifications must not reach a half-destroyed grid.
    columns_->BeginUpdate();
}

// ---------------------------------------------------------------- properties

void TExcelGrid::SetEnabled(bool value) {
    // Like most setters here, this one leaves early on an equal value and so saves a repaint.
    if (enabled_ == value) return;
    enabled_ = value;
    RepaintAll();
}

// Columns are added and removed at the end, so the leading ones keep their texts: going from 5 to
// 3 deletes column 4, then 3. A negative count becomes 0.
void TExcelGrid::SetColCount(int value) {
    value = std::max(0, value);
    if (value == ColCount()) return;
    columns_->BeginUpdate();
    while (ColCount() > value) columns_->Delete(ColCount() - 1);
    while (ColCount() < value) columns_->Add();
    horzOffset_ = 0;
    vertOffset_ = 0;
    // The current cell is brought inside before EndUpdate lets the columns report, so nothing
    // works with a column that is gone.
    ClampCurrentCell();
    columns_->EndUpdate();
    NotifyColRowChanged();
}

// Only the count changes here. The columns' text lists are not cut, so texts below a lowered count
// stay in them; AddRow empties its entry for that reason.
void TExcelGrid::SetRowCount(int value) {
    value = std::max(0, value);
    if (value == rowCount_) return;
    rowCount_ = value;
    ClampCurrentCell();
    RecalcLayout();
    RepaintAll();
    NotifyColRowChanged();
}

void TExcelGrid::ClampCurrentCell() {
    // An empty grid has no current cell, shown as -1. Once it has cells again, the clamp below
    // raises -1 to 0 and the first cell becomes current.
    if (rowCount_ == 0 || ColCount() == 0) {
        col_ = row_ = col2_ = row2_ = -1;
    } else {
        // With three columns left, a current column of 4 becomes 2. The selection always shrinks
        // to the current cell.
        col_ = std::clamp(col_, 0, ColCount() - 1);
        row_ = std::clamp(row_, 0, rowCount_ - 1);
        col2_ = col_;
        row2_ = row_;
    }
    selectArea_ = {col_, row_, col_, row_};
}

void TExcelGrid::SetDefRowHeight(int value) {
    // A row is at least one pixel high.
    value = std::max(1, value);
    if (value == defRowHeight_) return;
    defRowHeight_ = value;
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setSingleStep(defRowHeight_);
        bar->setPageStep(5 * defRowHeight_);
    }
    RecalcLayout();
    RepaintAll();
}

void TExcelGrid::SetDefColWidth(int value) {
    if (value == defColWidth_) return;
    defColWidth_ = value;
    // With automatic widths the value is only stored; SetAutoColWidth computes the layout again
    // when that mode changes.
    if (autoColWidth_) return;
    RecalcLayout();
    RepaintAll();
}

void TExcelGrid::SetFlat(bool value) {
    if (flat_ == value) return;
    flat_ = value;
    RepaintAll();
}

void TExcelGrid::SetColor(const QColor& value) {
    if (color_ == value) return;
    color_ = value;
    RepaintAll();
}

void TExcelGrid::SetAlternateColor(const QColor& value) {
    if (alternateColor_ == value) return;
    alternateColor_ = value;
    RepaintCellArea();
}

void TExcelGrid::SetGridColor(const QColor& value) {
    if (gridColor_ == value) return;
    gridColor_ = value;
    RepaintCellArea();
}

void TExcelGrid::SetShowGrid(bool value) {
    if (showGrid_ == value) return;
    showGrid_ = value;
    RepaintCellArea();
}

void TExcelGrid::SetHeaderLine(int value) {
    // The header has at least one line. Its blocks depend on the number of lines, so they are
    // rebuilt and not just repainted.
    value = std::max(1, value);
    if (headerLine_ == value) return;
    headerLine_ = value;
    RebuildHeaders();
    RepaintAll();
}

void TExcelGrid::SetHeaderColor(const QColor& value) {
    if (headerColor_ == value) return;
    headerColor_ = value;
    RepaintAll();
}

void TExcelGrid::SetHeaderLightColor(const QColor& value) {
    if (headerLightColor_ == value) return;
    headerLightColor_ = value;
    RepaintAll();
}

void TExcelGrid::SetHeaderDarkColor(const QColor& value) {
    if (headerDarkColor_ == value) return;
    headerDarkColor_ = value;
    RepaintAll();
}

// The font setters do not compare and repaint at each call.
void TExcelGrid::SetHeaderFont(const QFont& value) {
    headerFont_ = value;
    RepaintHeader();
}

void TExcelGrid::SetFooterFont(const QFont& value) {
    footerFont_ = value;
    RepaintAll();
}

void TExcelGrid::SetGutterFont(const QFont& value) {
    gutterFont_ = value;
    RepaintGutter();
}

void TExcelGrid::SetSelectionColor(const QColor& value) {
    if (selectionColor_ == value) return;
    selectionColor_ = value;
    RepaintCellArea();
}

void TExcelGrid::SetFitToWidth(bool value) {
    if (fitToWidth_ == value) return;
    fitToWidth_ = value;
    // The view returns to the left edge, as the old offset was measured with the old column
    // widths.
    horzOffset_ = 0;
    RecalcLayout();
    RepaintAll();
}

void TExcelGrid::SetAutoColWidth(bool value) {
    if (autoColWidth_ == value) return;
    autoColWidth_ = value;
    RecalcLayout();
    RepaintAll();
}

void TExcelGrid::SetColumns(const TColumns& value) {
    columns_->Assign(value);
}

void TExcelGrid::SetGutterKind(TGutterKind value) {
    if (gutterKind_ == value) return;
    // This has to be worked out before gutterKind_ is overwritten. Between two visible kinds only
    // the gutter's content changes, while showing or hiding it moves all the cells.
    const bool bothShowGutter = gutterKind_ != gkNone && value != gkNone;
    gutterKind_ = value;
    RecalcLayout();
    if (bothShowGutter)
        RepaintGutter();
    else
        RepaintAll();
}

void TExcelGrid::SetGutterWidth(int value) {
    value = std::max(0, value);
    if (gutterWidth_ == value) return;
    gutterWidth_ = value;
    RecalcLayout();
    RepaintAll();
}

void TExcelGrid::SetGutterStrings(const QStringList& value) {
    gutterStrings_ = value;
    // The strings are kept for any kind, but are on view only with gkString.
    if (gutterKind_ == gkString) RepaintGutter();
}

void TExcelGrid::SetShowFooter(bool value) {
    if (showFooter_ == value) return;
    showFooter_ = value;
    RecalcLayout();
    RepaintAll();
}

// The editor is hidden before the current cell moves. The selection then shrinks to the new cell,
// and the listeners are told last, when all the fields agree.
void TExcelGrid::SetCol(int value) {
    if (value == col_) return;
    HideEditor();
    // No range check: a companion grid sets the row of a main grid that is about to grow.
    col_ = value;
    col2_ = col_;
    row2_ = row_;
    selectArea_ = {col_, row_, col_, row_};
    buffString_.clear();
    RepaintRightOfGutter();
    NotifyColRowChanged();
}

void TExcelGrid::SetRow(int value) {
    // This test also ends the circle when two grids follow each other: the second calls back with
    // the row already set here, and the call returns at once. For that, row_ must be set before
    // NotifyColRowChanged.
    if (value == row_) return;
    HideEditor();
    row_ = value;
    col2_ = col_;
    row2_ = row_;
    selectArea_ = {col_, row_, col_, row_};
    buffString_.clear();
    RepaintBelowHeader();
    NotifyColRowChanged();
}

void TExcelGrid::changeEvent(QEvent* event) {
    // The columns take the font silently, so one layout and one repaint follow for all of them.
    if (event->type() == QEvent::FontChange) {
        // The grid's font is the font of every column.
        for (int i = 0; i < ColCount(); ++i) (*columns_)[i].SetFontSilently(font());
        RecalcLayout();
        RepaintAll();
    }
    QAbstractScrollArea::changeEvent(event);
}

// ---------------------------------------------------------------- column notifications

void TExcelGrid::ColumnsChanged() {
    // A selection reaching past a removed column would send user writes outside the grid.
    if (col_ >= ColCount() || selectArea_.Right >= ColCount()) ClampCurrentCell();
    RebuildHeaders();
    RepaintAll();
}

void TExcelGrid::ColumnLookChanged(int index) {
    // A new look leaves the widths as they are, so no layout is needed.
    RepaintColumnStrip(index);
}

// ---------------------------------------------------------------- cells

QString TExcelGrid::GetCellText(int ACol, int ARow) const {
    // The range goes by the grid's row count, not by the column's list, which may be shorter
    // because it grows only when needed.
    if (ACol < 0 || ARow < 0 || ACol > ColCount() - 1 || ARow > rowCount_ - 1) throw EGridIndexError();
    return (*columns_)[ACol].TextAt(ARow);
}

// The program's way to set a text: neither a read-only column nor the change handlers are asked,
// unlike in WriteCellText. In a grid without cells the call does nothing; in any other a wrong
// index throws.
void TExcelGrid::SetCellText(int ACol, int ARow, const QString& Value) {
    if (ColCount() == 0 || rowCount_ == 0) return;
    if (ACol < 0 || ARow < 0 || ACol > ColCount() - 1 || ARow > rowCount_ - 1) throw EGridIndexError();
    TColumn& column = (*columns_)[ACol];
    // The list may end before this row: writing row 4 needs five entries.
    column.PadTo(ARow + 1);
    TCellEntry& entry = column.MutableStrings()[static_cast<size_t>(ARow)];
    if (entry.Text == Value) return;
    entry.Text = Value;
    if (!updating_) RedrawCellText(ACol, ARow, false);
}

// The user's way to set a text. The order matters: a read-only column refuses first, an equal text
// ends the call before any handler runs, OnCellChanging may then forbid the change, and
// OnCellChange may alter the text.
void TExcelGrid::WriteCellText(int ACol, int ARow, const QString& Value) {
    if (ColCount() == 0 || rowCount_ == 0) return;
    if (ACol >= 0 && ACol < ColCount() && (*columns_)[ACol].ReadOnly()) return;
    if (ACol < 0 || ARow < 0 || ACol > ColCount() - 1 || ARow > rowCount_ - 1) throw EGridIndexError();
    TColumn& column = (*columns_)[ACol];
    column.PadTo(ARow + 1);
    if (column.Strings()[static_cast<size_t>(ARow)].Text == Value) return;
    bool canChange = true;
    if (OnCellChanging) OnCellChanging(this, ACol, ARow, canChange);
    if (!canChange) return;
    QString text = Value;
    // The handler works on a copy of the text, and what it leaves there is stored.
    if (OnCellChange) OnCellChange(this, ACol, ARow, text);
    // The handler may have changed the grid; look the entry up again.
    if (ACol >= ColCount()) return;
    TColumn& target = (*columns_)[ACol];
    target.PadTo(ARow + 1);
    target.MutableStrings()[static_cast<size_t>(ARow)].Text = text;
    if (!updating_) RedrawCellText(ACol, ARow, false);
}

void TExcelGrid::Clear() {
    // Rows and columns stay; only the texts and markers go. The lists grow again at the next
    // write.
    for (int i = 0; i < ColCount(); ++i) (*columns_)[i].MutableStrings().clear();
    RepaintCellArea();
}

int TExcelGrid::AddRow() {
    HideEditor();
    const int index = rowCount_;
    for (int i = 0; i < ColCount(); ++i) {
        TColumn& column = (*columns_)[i];
        column.PadTo(index + 1);
        // The list may still hold a text from before the row count was lowered. It is emptied
        // before the count grows, so the new row never shows it.
        column.MutableStrings()[static_cast<size_t>(index)] = TCellEntry{};
    }
    SetRowCount(rowCount_ + 1);
    if (OnInsertRow) OnInsertRow(this, index);
    return index;
}

void TExcelGrid::InsertRow(int ARow) {
    HideEditor();
    // Only an existing row can be given; a new one after the last is AddRow's work.
    if (ARow < 0 || ARow >= rowCount_) return;
    for (int i = 0; i < ColCount(); ++i) {
        TColumn& column = (*columns_)[i];
        // A shorter list is filled up to ARow entries, or the insert position would lie behind its
        // end.
        column.PadTo(ARow);
        auto& list = column.MutableStrings();
        list.insert(list.begin() + ARow, TCellEntry{});
    }
    SetRowCount(rowCount_ + 1);
    if (OnInsertRow) OnInsertRow(this, ARow);
}

void TExcelGrid::DeleteRow(int ARow) {
    HideEditor();
    if (ARow < 0 || ARow >= rowCount_) return;
    for (int i = 0; i < ColCount(); ++i) {
        auto& list = (*columns_)[i].MutableStrings();
        // A list that ends before this row has nothing to move.
        if (static_cast<int>(list.size()) <= ARow) continue;
        // The list keeps its length: later entries move up and the last one is emptied.
        std::move(list.begin() + ARow + 1, list.end(), list.begin() + ARow);
        // Deleting row 1 of a, b, c, d leaves a, c, d and an empty entry.
        list.back() = TCellEntry{};
    }
    // When the last row is deleted while current, the row above takes over. If it was the only
    // row, SetRowCount sets the current cell to -1.
    if (row_ == rowCount_ - 1 && row_ > 0) --row_;
    SetRowCount(rowCount_ - 1);
    if (OnDeleteRow) OnDeleteRow(this, ARow);
}

void TExcelGrid::BeginUpdate() {
    // This is a flag and not a counter, so the first EndUpdate ends nested updates as well. It is
    // set before the editor is hidden, which keeps that from asking for a repaint.
    updating_ = true;
    HideEditor();
}

void TExcelGrid::EndUpdate() {
    // The flag has to fall first, or Invalidate would drop the repaint asked for below.
    updating_ = false;
    RebuildHeaders();
    RepaintAll();
}

// ---------------------------------------------------------------- merged blocks

TMergeCell& TExcelGrid::MergeCells(int X1, int Y1, int X2, int Y2, const QString& ACaption) {
    // Each block has its own place on the heap, so the returned reference stays good while more
    // blocks are added, up to ClearMergeCells.
    auto block = std::make_unique<TMergeCell>();
    block->Caption = ACaption;
    block->Rc = TGridRect::Spanned(X1, Y1, X2, Y2);
    block->Color = color_;
    block->Font = font();
    block->HorzAlign = haCenter;
    block->VertAlign = vaCenter;
    mergeds_.push_back(std::move(block));
    // During an update this is left to EndUpdate.
    if (!updating_) {
        RecalcLayout();
        RepaintAll();
    }
    return *mergeds_.back();
}

// The markers are reset along with the blocks, so no cell keeps the mark of a block that is gone.
// No repaint is asked for here.
void TExcelGrid::ClearMergeCells() {
    for (int i = 0; i < ColCount(); ++i)
        for (TCellEntry& entry : (*columns_)[i].MutableStrings()) entry.Marker = 0;
    mergeds_.clear();
}

// ---------------------------------------------------------------- selection

void TExcelGrid::ChangeSelectArea(const TGridRect& area, bool force) {
    // With force, an equal area is painted again. The current cell is not moved here.
    if (area == selectArea_ && !force) return;
    HideEditor();
    const TGridRect old = selectArea_;
    selectArea_ = area;
    // The old and the new area are repainted together, so the old highlight goes too: from columns
    // 1-2 to 4-5, columns 1 to 5 are renewed.
    const TGridRect both{std::min(old.Left, area.Left), std::min(old.Top, area.Top), std::max(old.Right, area.Right),
                         std::max(old.Bottom, area.Bottom)};
    // A grid without cells has -1 in its selection, which is raised to 0 before CellRect is asked.
    const QRect topLeft = CellRect(std::max(0, both.Left), std::max(0, both.Top));
    const QRect bottomRight = CellRect(std::max(0, both.Right), std::max(0, both.Bottom));
    Invalidate(topLeft.united(bottomRight).adjusted(-3, -3, 3, 3));
    if (gutterKind_ == gkPointer) RepaintGutter();
}

void TExcelGrid::NotifyColRowChanged() {
    // The companion grid moves first, so a handler already finds both grids on the same row.
    if (sync_) sync_->SetRow(row_);
    if (OnColRowChanged) OnColRowChanged(this, col_, row_);
}

// ---------------------------------------------------------------- repaint requests

void TExcelGrid::Invalidate(const QRect& rect) {
    // Requests during an update are dropped and not remembered; EndUpdate makes up for them by
    // repainting everything.
    if (updating_) return;
    // The right-aligned view of typed text lasts only until its cell is painted again.
    if (overflowCol_ >= 0 && rect.intersects(CellRect(overflowCol_, overflowRow_))) overflowCol_ = overflowRow_ = -1;
    viewport()->update(rect);
}

void TExcelGrid::RepaintAll() {
    Invalidate(viewport()->rect());
}

void TExcelGrid::RepaintCellArea() {
    // The area starts two pixels before the first cell, over the edges of header and gutter.
    Invalidate(RectLTRB(fixedWidth_ - 2, fixedHeight_ - 2, ClientWidth(), ClientHeight()));
}

void TExcelGrid::RepaintBelowHeader() {
    // The gutter is included, as a change of row can show there too.
    Invalidate(RectLTRB(0, fixedHeight_, ClientWidth(), ClientHeight()));
}

void TExcelGrid::RepaintRightOfGutter() {
    // The header is included, as a change of column can show there too.
    Invalidate(RectLTRB(fixedWidth_, 0, ClientWidth(), ClientHeight()));
}

void TExcelGrid::RepaintGutter() {
    Invalidate(RectLTRB(0, fixedHeight_, fixedWidth_, ClientHeight()));
}

void TExcelGrid::RepaintHeader() {
    Invalidate(RectLTRB(0, 0, ClientWidth(), fixedHeight_));
}

void TExcelGrid::RepaintColumnStrip(int index) {
    if (index < 0 || index >= ColCount()) return;
    const int left = fixedWidth_ - horzOffset_ + ColumnLeft(index);
    // The left edge of the next column is this one's right edge. With a fixed width of 30, an
    // offset of 50 and edges at 100 and 160, the column lies from 80 to 140, and 77 to 143 is
    // repainted.
    const int right = fixedWidth_ - horzOffset_ + ColumnLeft(index + 1);
    Invalidate(RectLTRB(left - 3, 0, right + 3, ClientHeight()));
}
