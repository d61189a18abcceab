// Where things are on the grid's screen: rectangles, hit tests, header cells, the layout
// and scrolling.
#include "CorvaClient/foundation/grid/excel_grid.h"

#include "CorvaClient/foundation/grid/excel_title.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

// Converts between grid cells and screen pixels and keeps the measures behind both directions
// consistent. Body coordinates start at the first cell, so a screen position is the body position
// plus the fixed gutter or header size, minus the scroll offset. RecalcLayout is the hub: it
// settles column widths, body size, scroll ranges and offsets, which the rectangle and hit-test
// methods then read. Scrolling methods clamp a new offset, store it and pass it to
// ApplyScrollInfo, which moves the bar and, for vertical changes, the grid in sync_. The flags
// inLayout_ and settingBars_ stop the resize and scroll events caused by that work from starting
// it again.
int TExcelGrid::ClientWidth() const {
    return viewport()->width();
}
int TExcelGrid::ClientHeight() const {
    return viewport()->height();
}

// Body coordinate of column n's left edge. Hidden columns count as zero: with widths 80, hidden,
// 50 the result is 80 for n = 2 and 130 for n = 3. An n of ColCount() or more gives the full body
// width, a negative n gives 0.
int TExcelGrid::ColumnLeft(int n) const {
    int left = 0;
    const int last = std::min(n, ColCount());
    for (int i = 0; i < last; ++i)
        if ((*columns_)[i].Visible()) left += (*columns_)[i].Width();
    return left;
}

QRect TExcelGrid::CellRect(int ACol, int ARow) const {
    const int h = defRowHeight_;
    const int left = ColumnLeft(ACol);
    const bool visible = ACol >= 0 && ACol < ColCount() && (*columns_)[ACol].Visible();
    // A hidden or out-of-range column gets width 0, so callers still receive a rectangle at the
    // right place. ARow is not limited to the existing rows.
    const int width = visible ? (*columns_)[ACol].Width() : 0;
    const int dx = fixedWidth_ - horzOffset_;
    const int dy = fixedHeight_ - vertOffset_;
    // Left and top reach one pixel outwards so that neighbours share their border line. With
    // column 0 80 wide, no gutter and no scrolling, column 0 ends at 80 and column 1 starts at 79.
    return RectLTRB(left - 1 + dx, ARow * h - 1 + dy, left + width + dx, (ARow + 1) * h + dy);
}

QRect TExcelGrid::HeaderRect(const THeaderInfo& info) const {
    const int h = defRowHeight_;
    const int dx = fixedWidth_ - horzOffset_;
    // In a header cell Rc holds columns across and title levels down. Only the horizontal offset
    // applies, because the header stays in place when rows scroll. The right edge is the left edge
    // of the column after the span.
    return RectLTRB(ColumnLeft(info.Rc.Left) - 1 + dx, info.Rc.Top * h - 1, ColumnLeft(info.Rc.Right + 1) + dx,
                    (info.Rc.Bottom + 1) * h);
}

// Each column owns its right border pixel but not its left one. With widths 80 and 50, no gutter
// and no scrolling, X = 80 gives column 0, 81 gives column 1 and 0 gives -1.
int TExcelGrid::GetColFromX(int X) const {
    if (X < fixedWidth_) return -1;
    const int x = X + horzOffset_ - fixedWidth_;
    int left = 0;
    int lastVisible = -1;
    for (int i = 0; i < ColCount(); ++i) {
        const TColumn& column = (*columns_)[i];
        if (!column.Visible()) continue;
        if (lastVisible == -1 && x <= left) return -1;
        lastVisible = i;
        if (x > left && x <= left + column.Width()) return i;
        left += column.Width();
    }
    // A point right of the last column counts as that column; -1 remains only when no column is
    // visible.
    return lastVisible;
}

int TExcelGrid::GetRowFromY(int Y) const {
    if (Y < fixedHeight_) return -1;
    // With a header of 20, rows of 20 and an offset of 40, Y = 25 gives (25 + 40 - 20) / 20 = row
    // 2. Unlike the column lookup, a point below the last row gives -1.
    const int r = (Y + vertOffset_ - fixedHeight_) / defRowHeight_;
    return r < rowCount_ ? r : -1;
}

// Nearest-cell lookup for points that may lie outside the grid: where the two lookups above can
// answer -1, this one clamps to a cell index.
QPoint TExcelGrid::PointToCell(int X, int Y) const {
    const int x = X + horzOffset_ - fixedWidth_;
    int k = 0;
    while (k < ColCount() && ColumnLeft(k) < x) ++k;
    // k counts the columns that start left of x, so the one before k contains it. With widths 80
    // and 50, x = 90 gives k = 2 and column 1.
    const int col = std::max(0, k - 1);
    // The inner max keeps the clamp bounds in order when there are no rows; the answer is then row
    // 0.
    const int row = std::clamp((Y + vertOffset_ - fixedHeight_) / defRowHeight_, 0, std::max(0, rowCount_ - 1));
    return {col, row};
}

TGridHittest TExcelGrid::GetHitTestInfo(int X, int Y) {
    const int bodyX = X + horzOffset_ - fixedWidth_;
    const int bodyY = Y + vertOffset_ - fixedHeight_;
    bool onBorder = false;
    // Automatic widths are measured again at each layout, so no border is offered for dragging in
    // that mode.
    if (!autoColWidth_) {
        int right = 0;
        for (int i = 0; i < ColCount(); ++i) {
            const TColumn& column = (*columns_)[i];
            if (column.Visible()) right += column.Width();
            // The border can be caught on three pixels: 79, 80 and 81 for a border at 80. A hidden
            // column shares its border with the visible one before it, and the first match wins.
            if (right - 2 < bodyX && bodyX < right + 2) {
                // This side effect records which column the border belongs to, even when that
                // column can't be resized. Away from borders the old value stays.
                sizingCol_ = i;
                onBorder = column.CanResize();
                break;
            }
        }
    }
    // The order of these tests sets the priority: the small box wins over a column border, and a
    // border wins over the cell or header under it.
    if (smallBox_.contains(X, Y)) return gtSmallBox;
    if (onBorder) return gtColSizing;
    if (X < fixedWidth_ && Y < fixedHeight_) return gtLeftTop;
    if (X < fixedWidth_ && Y > fixedHeight_ && bodyY < bodyHeight_) return gtLeft;
    if (Y < fixedHeight_ && X > fixedWidth_ && bodyX < bodyWidth_) return gtTop;
    if (X > fixedWidth_ && Y > fixedHeight_ && bodyX < bodyWidth_ && bodyY < bodyHeight_) return gtCell;
    return gtNone;
}

// ---------------------------------------------------------------- header cells

void TExcelGrid::RebuildHeaders() {
    // Builds header cells from titles split at '|', joining equal parts downwards first and then
    // to the right. With two levels, the titles A|x and A|y give one cell A over both columns,
    // with x and y below it.
    headerInfos_.clear();
    const int levels = headerLine_;
    // Per level, the header cell last created or widened there (-1: none).
    std::vector<int> record(static_cast<size_t>(levels), -1);
    for (int c = 0; c < ColCount(); ++c) {
        const TColumn& column = (*columns_)[c];
        if (!column.Visible()) {
            // A hidden column ends the running spans, so equal titles on its two sides stay
            // separate cells.
            std::fill(record.begin(), record.end(), -1);
            continue;
        }
        // A title with too few parts repeats its last one, so a plain title fills the levels below
        // it and becomes one tall cell. Parts beyond the level count are ignored.
        QStringList parts = column.Title().split(QLatin1Char('|'));
        while (parts.size() < levels) parts.append(parts.last());
        int above = -1;
        for (int level = 0; level < levels; ++level) {
            const QString& part = parts[level];
            const size_t lvl = static_cast<size_t>(level);
            if (above != -1 && part == headerInfos_[static_cast<size_t>(above)].Str) {
                TGridRect& rc = headerInfos_[static_cast<size_t>(above)].Rc;
                rc.Bottom = std::min(std::max(rc.Bottom, level), levels - 1);
                continue;
            }
            if (record[lvl] != -1 && part == headerInfos_[static_cast<size_t>(record[lvl])].Str) {
                headerInfos_[static_cast<size_t>(record[lvl])].Rc.Right += 1;
                // The widened cell becomes the one above for the next level, so an equal part
                // below it can join it downwards.
                above = record[lvl];
                continue;
            }
            headerInfos_.push_back({part, {c, level, c, level}});
            above = static_cast<int>(headerInfos_.size()) - 1;
            record[lvl] = above;
        }
    }
    RecalcLayout();
}

// ---------------------------------------------------------------- layout

void TExcelGrid::ApplyMergedBlocks() {
    // The flag is restored rather than cleared, because the layout may run inside a caller's own
    // batch of updates.
    const bool wasUpdating = updating_;
    updating_ = true;  // the covered cells are drawn as one block, not one by one
    for (const auto& block : mergeds_) {
        // Rows deleted since the block was made are left out rather than failing the layout.
        const int lastRow = std::min(block->Rc.Bottom, rowCount_ - 1);
        for (int c = std::max(0, block->Rc.Left); c <= block->Rc.Right && c < ColCount(); ++c) {
            for (int r = std::max(0, block->Rc.Top); r <= lastRow; ++r) {
                // Runs at each layout, so text written into a covered cell lasts only until the
                // next one.
                SetCellText(c, r, QString());
                TColumn& column = (*columns_)[c];
                // A column's list may be shorter than the row count; without padding the index
                // below could run past its end.
                column.PadTo(r + 1);
                column.MutableStrings()[static_cast<size_t>(r)].Marker = kMergedCellMarker;
            }
        }
    }
    updating_ = wasUpdating;
}

void TExcelGrid::ApplyAutoColWidth() {
    const QFontMetrics metrics(font());
    for (int i = 0; i < ColCount(); ++i) {
        TColumn& column = (*columns_)[i];
        int widest = 0;
        for (const TCellEntry& entry : column.Strings())
            widest = std::max(widest, metrics.horizontalAdvance(entry.Text));
        // Leaves 7 pixels beside the widest text. A widest text of 60 gives 67, which a
        // defColWidth_ of 80 then raises to 80; an empty column measures 20.
        const int measured = std::max(20, widest + 7);
        column.SetWidthSilently(std::max(defColWidth_, measured));
    }
}

// Spreads the difference one pixel at a time over the visible resizable columns, so they share it
// evenly. With three such columns and 5 pixels to gain they grow by 2, 2 and 1.
void TExcelGrid::FitColumnsToWidth(int availableWidth) {
    // Narrowing stops at a few pixels so that a column never vanishes from view.
    constexpr int kLeastFittedWidth = 5;
    bool changed = true;
    // A round that changes no column ends the loop; otherwise it would run forever when no column
    // may be resized.
    while (bodyWidth_ < availableWidth && changed) {
        changed = false;
        for (int i = 0; i < ColCount() && bodyWidth_ < availableWidth; ++i) {
            TColumn& column = (*columns_)[i];
            if (!column.Visible() || !column.CanResize()) continue;
            column.SetWidthSilently(column.Width() + 1);
            ++bodyWidth_;
            changed = true;
        }
    }
    changed = true;
    while (bodyWidth_ > availableWidth && changed) {
        changed = false;
        for (int i = 0; i < ColCount() && bodyWidth_ > availableWidth; ++i) {
            TColumn& column = (*columns_)[i];
            // The column in forcedColumn_ keeps its width while the others shrink to make room.
            // The mark is cleared at the end, so it lasts for one fitting.
            if (!column.Visible() || !column.CanResize() || i == forcedColumn_) continue;
            if (column.Width() <= kLeastFittedWidth) continue;
            column.SetWidthSilently(column.Width() - 1);
            --bodyWidth_;
            changed = true;
        }
    }
    forcedColumn_ = -1;
}

int TExcelGrid::RoundToRow(int value) const {
    // Integer division drops the part row: with rows of 20, 57 becomes 40.
    return value / defRowHeight_ * defRowHeight_;
}

void TExcelGrid::RecalcLayout() {
    if (inLayout_) return;  // a scroll bar shown or hidden below resizes the client again
    inLayout_ = true;
    // Comes before the width measuring, so that text under a merged block can't widen a column.
    ApplyMergedBlocks();
    int visibleColumns = 0;
    for (int i = 0; i < ColCount(); ++i)
        if ((*columns_)[i].Visible()) ++visibleColumns;
    if (visibleColumns == 0) {
        fixedHeight_ = fixedWidth_ = bodyWidth_ = bodyHeight_ = 0;
        ShowScrollBars(false, false);
        allWidth_ = allHeight_ = 0;
        cellBox_ = RectLTRB(0, 0, ClientWidth(), ClientHeight());
        // The early return must release the guard too, or later layouts would all be skipped.
        inLayout_ = false;
        return;
    }
    const int h = defRowHeight_;
    if (autoColWidth_) ApplyAutoColWidth();
    fixedWidth_ = gutterKind_ == gkNone ? 0 : gutterWidth_;
    fixedHeight_ = headerLine_ * h;
    bodyHeight_ = rowCount_ * h;
    const int footer = showFooter_ ? h : 0;
    const int availableWidth = ClientWidth() - fixedWidth_;
    const int availableHeight = ClientHeight() - fixedHeight_ - footer;
    // Needs the final automatic widths, and must precede the fitting, which starts from this sum
    // and adjusts it pixel by pixel.
    bodyWidth_ = ColumnLeft(ColCount());
    if (fitToWidth_) FitColumnsToWidth(availableWidth);
    if (bodyWidth_ < availableWidth) horzOffset_ = 0;
    if (bodyHeight_ < availableHeight) vertOffset_ = 0;
    const bool showVert = bodyHeight_ > availableHeight;
    // Showing or hiding a bar changes the client size, so the lines below read it again instead of
    // reusing the available sizes above.
    ShowScrollBars(bodyWidth_ > availableWidth, showVert);
    maxHScroll_ = std::max(0, bodyWidth_ + fixedWidth_ - ClientWidth());
    maxVScroll_ = std::max(0, bodyHeight_ + fixedHeight_ + footer - ClientHeight());
    // Rounded up to a whole row, so that offsets in row steps can still reach the end: with rows
    // of 20, a maximum of 45 becomes 60.
    maxVScroll_ = (maxVScroll_ + h - 1) / h * h;
    // With a vertical bar the footer takes the last whole row of the client: height 210 and rows
    // of 20 give 179. Otherwise it follows the last row: one header line and three rows give 79.
    if (showFooter_) footerTop_ = showVert ? (ClientHeight() / h - 1) * h - 1 : (headerLine_ + rowCount_) * h - 1;
    // A smaller body or a larger window may have lowered the maximum below the old offset.
    horzOffset_ = std::clamp(horzOffset_, 0, maxHScroll_);
    vertOffset_ = std::clamp(vertOffset_, 0, maxVScroll_);
    ApplyScrollInfo(Qt::Horizontal, maxHScroll_, simRange | simPos, horzOffset_);
    ApplyScrollInfo(Qt::Vertical, maxVScroll_, simRange | simPos, vertOffset_);
    allWidth_ = std::min(ClientWidth(), bodyWidth_ + fixedWidth_);
    allHeight_ = std::min(ClientHeight(), bodyHeight_ + fixedHeight_ + footer);
    cellBox_ = RectLTRB(fixedWidth_, fixedHeight_, ClientWidth(), showFooter_ ? footerTop_ : ClientHeight());
    inLayout_ = false;
}

void TExcelGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The layout in progress caused this resize and will finish with the new size itself.
    if (inLayout_) return;
    RecalcLayout();
    if (ColCount() > 0) EnsureVisible(col_, row_);
}

// ---------------------------------------------------------------- scroll bars

void TExcelGrid::ApplyScrollInfo(Qt::Orientation Bar, int Max, int Mask, int Pos) {
    QScrollBar* bar = Bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Setting the bar makes Qt call scrollContentsBy, which would treat it as scrolling by the
    // user and hide the editor.
    settingBars_ = true;
    if (Mask & simRange) bar->setRange(0, Max);
    if (Mask & simPos) bar->setValue(Pos);
    settingBars_ = false;
    if (Bar == Qt::Vertical && sync_) {
        // The range goes first because SetVertOffset clamps to it. Two grids that point at each
        // other don't loop, since SetVertOffset returns when the offset is unchanged.
        if (Mask & simRange) sync_->maxVScroll_ = Max;
        if (Mask & simPos) sync_->SetVertOffset(Pos);
    }
}

void TExcelGrid::ShowScrollBars(bool Horz, bool Vert) {
    setHorizontalScrollBarPolicy(Horz ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Vert ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TExcelGrid::scrollContentsBy(int dx, int dy) {
    if (settingBars_) return;
    // dx and dy only tell which bar moved; the position comes from the bar itself, and painting is
    // left to the grid's own repaint methods.
    if (dx != 0) OnScrollBarValue(Qt::Horizontal, horizontalScrollBar()->value());
    if (dy != 0) OnScrollBarValue(Qt::Vertical, verticalScrollBar()->value());
}

void TExcelGrid::OnScrollBarValue(Qt::Orientation bar, int value) {
    // The editor sits at fixed viewport coordinates and would stay behind while its cell scrolls
    // away.
    HideEditor();
    if (bar == Qt::Horizontal) {
        value = std::clamp(value, 0, maxHScroll_);
        if (value != horzOffset_) {
            horzOffset_ = value;
            RepaintRightOfGutter();
        }
        ApplyScrollInfo(Qt::Horizontal, maxHScroll_, simPos, horzOffset_);
        return;
    }
    value = RoundToRow(std::clamp(value, 0, maxVScroll_));
    if (value != vertOffset_) {
        vertOffset_ = value;
        RepaintBelowHeader();
    }
    // Writes the rounded value back, so a bar dragged to 57 with rows of 20 snaps to 40.
    ApplyScrollInfo(Qt::Vertical, maxVScroll_, simPos, vertOffset_);
}

void TExcelGrid::SetHorzOffset(int value) {
    if (value == horzOffset_) return;
    value = std::clamp(value, 0, maxHScroll_);
    // The second test catches requests beyond the range when the grid already stands at its limit,
    // and saves a repaint.
    if (value == horzOffset_) return;
    horzOffset_ = value;
    ApplyScrollInfo(Qt::Horizontal, maxHScroll_, simPos, horzOffset_);
    RepaintRightOfGutter();
}

void TExcelGrid::SetVertOffset(int value) {
    if (value == vertOffset_) return;
    value = RoundToRow(std::clamp(value, 0, maxVScroll_));
    if (value == vertOffset_) return;
    vertOffset_ = value;
    ApplyScrollInfo(Qt::Vertical, maxVScroll_, simPos, vertOffset_);
    RepaintBelowHeader();
}

void TExcelGrid::wheelEvent(QWheelEvent* event) {
    event->accept();
    // Turning the wheel up gives a positive delta and so a smaller offset. A usual notch of 120
    // moves six rows of 20.
    const int value = std::clamp(vertOffset_ - event->angleDelta().y(), 0, maxVScroll_);
    if (value == vertOffset_) return;
    // A wheel notch moves by pixels, not by whole rows.
    vertOffset_ = value;
    ApplyScrollInfo(Qt::Vertical, maxVScroll_, simPos, vertOffset_);
    RepaintAll();
}

// Moves both ways with a single repaint. The vertical offset is not rounded to a whole row here.
void TExcelGrid::SetOffsetsDirectly(int horz, int vert) {
    horzOffset_ = std::clamp(horz, 0, maxHScroll_);
    vertOffset_ = std::clamp(vert, 0, maxVScroll_);
    ApplyScrollInfo(Qt::Horizontal, maxHScroll_, simPos, horzOffset_);
    ApplyScrollInfo(Qt::Vertical, maxVScroll_, simPos, vertOffset_);
    RepaintAll();
}

void TExcelGrid::EnsureVisible(int X, int Y) {
    if (X == -1 || Y == -1) return;
    // When the whole grid fits in the client there is nothing to scroll.
    if (allWidth_ < ClientWidth() && allHeight_ < ClientHeight()) return;
    const int h = defRowHeight_;
    const int top = vertOffset_ / h;
    // How far below the top row a cell may lie and still count as in view. A client of 210 with a
    // header and rows of 20 gives 9 + 1 - 2 = 8, or 7 with a footer.
    const int rows = (ClientHeight() - fixedHeight_) / h + (showFooter_ ? 0 : 1) - 2;
    bool needVert = false;
    int vert = vertOffset_;
    if (Y < top) {
        needVert = true;
        vert = Y * h;
    } else if (Y > top + rows) {
        needVert = true;
        // Scrolls just far enough: row 12 with rows = 8 makes row 4 the top one.
        vert = (Y - rows) * h;
    }
    bool needHorz = false;
    int horz = horzOffset_;
    if (X >= 0 && X < ColCount()) {
        const int x1 = fixedWidth_ + ColumnLeft(X) - horzOffset_;
        const int x2 = x1 + ((*columns_)[X].Visible() ? (*columns_)[X].Width() : 0);
        if (x1 < fixedWidth_) {
            needHorz = true;
            // x1 - fixedWidth_ is negative here, by the amount the column is hidden under the
            // gutter.
            horz = std::max(0, horzOffset_ + (x1 - fixedWidth_));
        } else if (x2 > ClientWidth()) {
            needHorz = true;
            horz = std::min(maxHScroll_, horzOffset_ + (x2 - ClientWidth() + 1));
        }
    }
    if (needVert && needHorz)
        SetOffsetsDirectly(horz, vert);
    else if (needVert)
        SetVertOffset(vert);
    else if (needHorz)
        SetHorzOffset(horz);
}
