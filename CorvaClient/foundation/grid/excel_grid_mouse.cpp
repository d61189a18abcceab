// Mouse work in the entry grid: selecting cells, rows and columns, the fill handle and
// column resizing.
#include "CorvaClient/foundation/grid/excel_grid.h"

#include "CorvaClient/foundation/grid/excel_grid_cursors.h"
#include "CorvaClient/foundation/grid/excel_title.h"

#include <QMouseEvent>

// The id is stored as well as shown because cursorId_ doubles as the mouse mode: press and move
// handlers branch on it, and mouseReleaseEvent checks it to see whether a fill is ending.
void TExcelGrid::ApplyCursor(int id) {
    cursorId_ = id;
    if (id == crColSplit)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->setCursor(grid::CursorById(id));
}

void TExcelGrid::SetCursorFromHitTest(int X, int Y) {
    if (!enabled_) {
        ApplyCursor(crDefault);
        return;
    }
    switch (GetHitTestInfo(X, Y)) {
        case gtLeftTop:
            ApplyCursor(crLeftTop);
            break;
        case gtLeft:
            ApplyCursor(crRight);
            break;
        case gtTop:
            ApplyCursor(crDown);
            break;
        case gtCell:
            ApplyCursor(crPlus);
            break;
        case gtColSizing:
            ApplyCursor(crColSplit);
            break;
        case gtSmallBox:
            ApplyCursor(crCross);
            break;
        case gtNone:
            ApplyCursor(crDefault);
            break;
    }
}

// While the left button is held, mouseMoveEvent does not hit-test again, so the mode picked here
// lasts for the whole drag even when the pointer strays over other parts of the grid.
void TExcelGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int X = pos.x();
    const int Y = pos.y();
    pressInside_ = true;
    if (enabled_ && ColCount() > 0) {
        // The cursor normally comes from the last move; a press without a move before it
        // (a touch, a synthetic click) must act on what lies under the point all the same.
        if (!(event->buttons() & ~event->button())) SetCursorFromHitTest(X, Y);
        switch (cursorId_) {
            case crPlus:
                if (rowCount_ > 0) MouseDownOnCell(X, Y);
                break;
            case crCross:
                HideEditor();
                // Remembers the selection as the fill source. A Left other than -1 marks a fill in
                // progress: moves grow the selection around it, the painter dots its outline and
                // the release runs RunFill.
                smallBoxArea_ = selectArea_;
                break;
            case crRight:
                MouseDownOnGutter(Y, event->button(), event->modifiers());
                break;
            case crDown:
                MouseDownOnHeader(X, event->button(), event->modifiers());
                break;
            case crLeftTop:
                if (rowCount_ > 0) MouseDownOnCorner();
                break;
            case crColSplit:
                HideEditor();
                // Taken once at the press, in unscrolled coordinates without the fixed part, which
                // is what DragColumnBorder subtracts from the pointer position.
                sizingColX_ = ColumnLeft(sizingCol_);
                break;
            default:
                break;
        }
        setFocus(Qt::MouseFocusReason);
    }
    if (OnMouseDown) OnMouseDown(this, event->button(), event->modifiers(), X, Y);
}

// Works in two steps: a press on another cell makes it current, and a press on the current cell
// opens its editor unless the grid or the column is read-only.
void TExcelGrid::MouseDownOnCell(int X, int Y) {
    buffString_.clear();
    const QPoint cell = PointToCell(X, Y);
    if (cell.x() == col_ && cell.y() == row_) {
        EnsureVisible(col_, row_);
        if (!readOnly_ && !(*columns_)[col_].ReadOnly()) {
            isEditing_ = true;
            ShowEdit(col_, row_);
        }
    } else {
        EnsureVisible(cell.x(), cell.y());
        col_ = cell.x();
        row_ = cell.y();
        // col_ and row_ are the anchor of a drag, col2_ and row2_ its moving end; both start on
        // the pressed cell.
        col2_ = col_;
        row2_ = row_;
        ChangeSelectArea({col_, row_, col_, row_}, false);
    }
    NotifyColRowChanged();
}

void TExcelGrid::MouseDownOnGutter(int Y, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    const int row = GetRowFromY(Y);
    if (row < 0) return;
    row_ = row;
    col_ = 0;
    // Makes the crRight branch of mouseMoveEvent ignore moves within the pressed row.
    lastHover_ = row;
    buffString_.clear();
    EnsureVisible(0, row_);
    col2_ = ColCount() - 1;
    row2_ = row_;
    // Asks DrawSelection for the handle at the bottom left. It must be set before each such
    // selection change, since painting puts it back to 0.
    smallBoxPos_ = 2;
    ChangeSelectArea({0, row_, ColCount() - 1, row_}, true);
    NotifyColRowChanged();
    if (OnGutterClick) OnGutterClick(this, row_, button, mods);
}

void TExcelGrid::MouseDownOnHeader(int X, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    const int col = GetColFromX(X);
    // Without rows the selection would end at row -1, so the press is dropped here.
    if (col < 0 || rowCount_ == 0) return;
    col_ = col;
    row_ = 0;
    lastHover_ = col;
    buffString_.clear();
    EnsureVisible(col_, 0);
    col2_ = col_;
    row2_ = rowCount_ - 1;
    smallBoxPos_ = 1;
    ChangeSelectArea({col_, 0, col_, rowCount_ - 1}, true);
    NotifyColRowChanged();
    if (OnHeaderClick) OnHeaderClick(this, col_, button, mods);
}

void TExcelGrid::MouseDownOnCorner() {
    col_ = 0;
    row_ = 0;
    buffString_.clear();
    EnsureVisible(0, 0);
    // The anchor is the first cell and the moving end the last, so the current cell stays at 0, 0
    // while the whole grid is selected.
    col2_ = ColCount() - 1;
    row2_ = rowCount_ - 1;
    ChangeSelectArea({0, 0, ColCount() - 1, rowCount_ - 1}, false);
    NotifyColRowChanged();
}

void TExcelGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int X = pos.x();
    const int Y = pos.y();
    if (!(event->buttons() & Qt::LeftButton)) {
        SetCursorFromHitTest(X, Y);
    } else if (enabled_ && ColCount() > 0 && rowCount_ > 0) {
        switch (cursorId_) {
            case crPlus: {
                const QPoint cell = PointToCell(X, Y);
                col2_ = cell.x();
                row2_ = cell.y();
                // Spanned puts the corners in order: from anchor column 3, row 5 to column 1, row
                // 7 the selection becomes {1, 5, 3, 7}.
                ChangeSelectArea(TGridRect::Spanned(col_, row_, col2_, row2_), false);
                EnsureVisible(col2_, row2_);
                break;
            }
            case crCross: {
                if (smallBoxArea_.Left == -1) break;
                const QPoint cell = PointToCell(X, Y);
                const TGridRect& s = smallBoxArea_;
                // The selection is the source stretched to reach the pointed cell, so it cannot
                // shrink below the source. Source {1, 1, 2, 2} with the pointer on column 4, row 3
                // gives {1, 1, 4, 3}.
                ChangeSelectArea({std::min(s.Left, cell.x()), std::min(s.Top, cell.y()), std::max(s.Right, cell.x()),
                                  std::max(s.Bottom, cell.y())},
                                 false);
                col2_ = cell.x();
                row2_ = cell.y();
                EnsureVisible(col2_, row2_);
                break;
            }
            case crRight: {
                const int row = GetRowFromY(Y);
                // lastHover_ holds a row here and a column under crDown; the two cannot mix
                // because the mode is fixed during a drag and the release resets it to -1.
                if (row == -1 || row == lastHover_) break;
                lastHover_ = row;
                row2_ = row;
                smallBoxPos_ = 2;
                ChangeSelectArea({0, std::min(row, row_), ColCount() - 1, std::max(row, row_)}, true);
                break;
            }
            case crDown: {
                const int col = GetColFromX(X);
                if (col == -1 || col == lastHover_) break;
                lastHover_ = col;
                col2_ = col;
                smallBoxPos_ = 1;
                ChangeSelectArea({std::min(col, col_), 0, std::max(col, col_), rowCount_ - 1}, true);
                break;
            }
            case crColSplit:
                DragColumnBorder(X);
                break;
            default:
                break;
        }
    }
    if (OnMouseMove) OnMouseMove(this, event->button(), event->modifiers(), X, Y);
}

void TExcelGrid::DragColumnBorder(int X) {
    if (sizingCol_ < 0 || sizingCol_ >= ColCount()) return;
    // Turns the pointer into a width of at least 5. With a scroll offset of 100, a fixed part of
    // 40 and a column starting at 150, X = 170 gives 170 + 100 - 150 - 40 = 80.
    const int w = std::max(5, X + horzOffset_ - sizingColX_ - fixedWidth_);
    TColumn& column = (*columns_)[sizingCol_];
    if (!fitToWidth_) {
        column.SetWidthSilently(w);
    } else {
        // In this mode width is traded with the right-hand neighbour, which the last column lacks.
        if (sizingCol_ == ColCount() - 1) return;
        TColumn& next = (*columns_)[sizingCol_ + 1];
        // The room left for this pair once the other columns have theirs. Client 500, fixed part
        // 40, columns 460 in total and a pair of 100 and 60 give s = 160; a width of 130 then
        // leaves 30 for the neighbour.
        const int s = ClientWidth() + column.Width() + next.Width() - fixedWidth_ - ColumnLeft(ColCount());
        if (s > 10) {
            column.SetWidthSilently(w);
            next.SetWidthSilently(s - w);
            // With s = 160 and w = 158 the neighbour would get 2, so the pair is set to 155 and 5
            // instead.
            if (next.Width() < 5) {
                column.SetWidthSilently(s - 5);
                next.SetWidthSilently(5);
            }
        }
    }
    RecalcLayout();
    RepaintRightOfGutter();
}

void TExcelGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The fill must be settled before SetCursorFromHitTest below, which overwrites cursorId_. On a
    // read-only grid the source is dropped without writing, but the enlarged selection stays.
    if (cursorId_ == crCross && smallBoxArea_.Left != -1) {
        if (readOnly_)
            smallBoxArea_ = {-1, -1, -1, -1};
        else
            RunFill();
        RepaintCellArea();
    }
    SetCursorFromHitTest(pos.x(), pos.y());
    lastHover_ = -1;
    if (OnMouseUp) OnMouseUp(this, event->button(), event->modifiers(), pos.x(), pos.y());
    // A click needs a left-button press and a release that both reach the grid, the release inside
    // the viewport. OnClick comes after OnMouseUp.
    const bool click = pressInside_ && event->button() == Qt::LeftButton && viewport()->rect().contains(pos);
    pressInside_ = false;
    if (click && OnClick) OnClick(this);
}

void TExcelGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click as this event instead of a press, so the
    // press work is run here; on an unmoved pointer that opens the editor.
    mousePressEvent(event);
    if (OnDblClick) OnDblClick(this);
}

void TExcelGrid::RunFill() {
    const TGridRect source = smallBoxArea_;
    const TGridRect target = selectArea_;
    updating_ = true;
    // The pattern repeats over positions in this list, not over column indexes, so hidden columns
    // neither receive text nor break the rhythm.
    const std::vector<int> columns = VisibleColumnsBetween(target.Left, target.Right);
    int firstSource = -1;
    int sourceWidth = 0;
    for (size_t p = 0; p < columns.size(); ++p) {
        if (columns[p] < source.Left || columns[p] > source.Right) continue;
        if (firstSource == -1) firstSource = static_cast<int>(p);
        ++sourceWidth;
    }
    const int height = source.Bottom - source.Top + 1;
    // A source without a visible column has nothing to repeat.
    if (sourceWidth > 0 && height > 0) {
        const int o = firstSource;
        for (int p = 0; p < static_cast<int>(columns.size()); ++p) {
            int a = p;
            // Positions left of the source are moved right by whole pattern widths, because % of a
            // negative number is negative in C++. With o = 3 and a width of 2, position 0 becomes
            // 4 and copies position 4; position 1 becomes 3. A source position maps to itself.
            if (a < o) a += (o - a + sourceWidth - 1) / sourceWidth * sourceWidth;
            const int sourceCol = columns[static_cast<size_t>((a - o) % sourceWidth + o)];
            for (int r = target.Top; r <= target.Bottom; ++r) {
                int b = r;
                // The same for rows above the source: for source rows 5 to 7, row 3 becomes 6 and
                // copies row 6, while row 8 below wraps to row 5.
                if (b < source.Top) b += (source.Top - b + height - 1) / height * height;
                const int sourceRow = (b - source.Top) % height + source.Top;
                WriteCellText(columns[static_cast<size_t>(p)], r, (*columns_)[sourceCol].TextAt(sourceRow));
            }
        }
    }
    // Ends the fill, so the repaint below no longer draws the dotted source outline.
    smallBoxArea_ = {-1, -1, -1, -1};
    buffString_.clear();
    updating_ = false;
    RepaintCellArea();
}
