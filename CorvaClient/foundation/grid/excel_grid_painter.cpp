// Painting of the entry grid. Only the rows and columns that reach the repainted rectangle
// are visited, so a page of a 65,000-row grid costs what a page of a small one does.
#include "CorvaClient/foundation/grid/excel_grid.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace {

// A rectangle drawn the way the grid's lines need it: a one-pixel outline in the pen colour
// on the rectangle's own edge pixels, so that neighbouring cells share their lines.
void DrawRectangle(QPainter& p, const QRect& r, const QColor& pen, const QColor& brush, bool outline) {
    if (!outline) {
        p.fillRect(r, brush);
        return;
    }
    // The outline is what remains of a full fill in the pen colour after the inside is filled over
    // it. A rectangle of 2 pixels or less either way stays wholly in the pen colour.
    p.fillRect(r, pen);
    if (r.width() > 2 && r.height() > 2) p.fillRect(r.adjusted(1, 1, -1, -1), brush);
}

void DrawLine(QPainter& p, const QColor& color, QPoint from, QPoint to) {
    p.setPen(QPen(color, 1));
    p.drawLine(from, to);
}

// Top left corner and advance width of a line of text; y is the top of the line, not the baseline,
// so callers add the ascent.
struct TextPlacement {
    int x;
    int y;
    int width;
};

// Shared by DrawTextAligned and RedrawCellText, so that the caret point computed outside a paint
// agrees with the text drawn in it.
TextPlacement PlaceText(const QFontMetrics& fm, const QString& text, const QRect& rect, THorzAlign horz,
                        TVertAlign vert, bool overflowRight) {
    const int w = fm.horizontalAdvance(text);
    const int h = fm.height();
    const int right = rect.x() + rect.width();
    const int bottom = rect.y() + rect.height();
    int x = rect.x();
    // Shows the end of a left-aligned text that is too wide. In a rectangle at x = 10, 50 wide, a
    // text of 80 starts at 60 - 80 = -20, and its start is clipped away.
    if (horz == haLeft && overflowRight && w > rect.width()) x = right - w;
    if (horz == haCenter) x = rect.x() + (rect.width() - w) / 2;
    if (horz == haRight) x = right - w;
    int y = rect.y();
    if (vert == vaCenter) y = rect.y() + (rect.height() - h) / 2;
    if (vert == vaBottom) y = bottom - h;
    return {x, y, w};
}

}  // namespace

// The drawing routines of one paint, sharing the painter and the grid's geometry.
class TExcelGridPainter {
public:
    TExcelGridPainter(TExcelGrid& grid, QPainter& p, const QRect& dirty) : g(grid), p(p), dirty(dirty) {}

    void FullPaint();

    // Draws text at its aligned place, clipped to rect; returns the caret point after it.
    QPoint DrawTextAligned(const QString& text, const QRect& rect, THorzAlign horz, TVertAlign vert,
                           bool overflowRight) {
        // Measures with the painter's current font, so the caller has to set the font first.
        // DrawBody uses the other overload to build the metrics once per column rather than per
        // cell.
        return DrawTextAligned(QFontMetrics(p.font()), text, rect, horz, vert, overflowRight);
    }

    QPoint DrawTextAligned(const QFontMetrics& fm, const QString& text, const QRect& rect, THorzAlign horz,
                           TVertAlign vert, bool overflowRight) {
        const TextPlacement at = PlaceText(fm, text, rect, horz, vert, overflowRight);
        if (!text.isEmpty()) {
            // Saving the state and clipping are done just for text that sticks out. IntersectClip
            // keeps the clip already in force, such as the one that spares the selection frame.
            const bool fits =
                at.x >= rect.x() && at.x + at.width <= rect.x() + rect.width() && fm.height() <= rect.height();
            if (!fits) {
                p.save();
                p.setClipRect(rect, Qt::IntersectClip);
            }
            p.drawText(at.x, at.y + fm.ascent(), text);
            if (!fits) p.restore();
        }
        // One pixel after the text but not beyond the right edge, so the caret stays in the cell
        // when the text overflows.
        return {std::min(at.x + at.width + 1, rect.x() + rect.width()), rect.y() - 1};
    }

    void DrawTextLines(const QString& text, const QRect& rect) {
        if (!text.contains(QLatin1Char(';'))) {
            DrawTextAligned(text, rect, haCenter, vaCenter, false);
            return;
        }
        QStringList lines = text.split(QLatin1Char(';'));
        // A closing semicolon ends the last line and does not add an empty one: "A;B;" gives two
        // lines, centred as two.
        if (lines.last().isEmpty()) lines.removeLast();
        const QFontMetrics fm(p.font());
        const int h = fm.height();
        // Centres the lines as one block: two lines of 12 in a height of 40 start 8 below the top.
        const int y0 = rect.y() + (rect.height() - static_cast<int>(lines.size()) * h) / 2;
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        for (int i = 0; i < lines.size(); ++i) {
            const int w = fm.horizontalAdvance(lines[i]);
            p.drawText(rect.x() + (rect.width() - w) / 2, y0 + i * h + fm.ascent(), lines[i]);
        }
        p.restore();
    }

    void DrawCell(int c, int r, const QRect& rect, const QFontMetrics& fm) {
        const TColumn& column = g.Columns()[c];
        if (g.OnDrawCell) p.setFont(column.Font());  // a handler may have changed it
        // Pen and brush are set up before OnDrawCell so that the handler starts from the cell's
        // usual colours.
        p.setPen(g.enabled_ ? column.FontColor() : g.gridColor_);
        const QColor back = g.CellColor(c, r);
        p.setBrush(back);
        if (g.OnDrawCell) {
            bool handled = false;
            g.OnDrawCell(&g, &p, c, r, rect, handled);
            if (handled) return;
        }
        DrawRectangle(p, rect, g.gridColor_, back, g.showGrid_);
        // Set again because a handler that left handled false may still have changed the pen.
        p.setPen(g.enabled_ ? column.FontColor() : g.gridColor_);
        // RedrawCellText names this cell when its text is to be shown from the end.
        const bool overflow = c == g.overflowCol_ && r == g.overflowRow_;
        DrawTextAligned(fm, column.TextAt(r), rect.adjusted(4, 2, -4, -2), column.HorzAlign(), column.VertAlign(),
                        overflow);
    }

    // Paints a block as one big cell, in the place of the covered cells that DrawBody skips. Left
    // and top begin one pixel early, as for plain cells, to share the neighbours' lines.
    void DrawMergedBlock(const TMergeCell& block) {
        const int h = g.defRowHeight_;
        const int dx = g.fixedWidth_ - g.horzOffset_;
        const int dy = g.fixedHeight_ - g.vertOffset_;
        const QRect rect = RectLTRB(g.ColumnLeft(block.Rc.Left) - 1 + dx, block.Rc.Top * h - 1 + dy,
                                    g.ColumnLeft(block.Rc.Right + 1) + dx, (block.Rc.Bottom + 1) * h + dy);
        if (!rect.intersects(g.cellBox_) || !rect.intersects(dirty)) return;
        p.setFont(block.Font);
        DrawRectangle(p, rect, g.gridColor_, block.Color, g.showGrid_);
        p.setPen(g.enabled_ ? block.FontColor : g.gridColor_);
        DrawTextAligned(block.Caption, rect.adjusted(4, 2, -4, -2), block.HorzAlign, block.VertAlign, false);
    }

    // Common to the gutter, header and footer. Cells outside the repainted rectangle are left
    // before the event, so a handler is not called for them.
    void DrawHeaderStyleCell(const QRect& rect, const QString& text, const TExcelGrid::TOnDrawHeaderEvent& event,
                             const QFont& font) {
        if (!rect.intersects(dirty)) return;
        const QColor pen = g.flat_ ? g.headerDarkColor_ : QColor(Qt::black);
        p.setFont(font);
        p.setPen(g.enabled_ ? QColor(Qt::black) : g.headerDarkColor_);
        p.setBrush(g.headerColor_);
        if (event) {
            bool handled = false;
            event(&g, &p, rect, text, handled);
            if (handled) return;
        }
        DrawRectangle(p, rect, pen, g.headerColor_, true);
        p.setPen(g.enabled_ ? QColor(Qt::black) : g.headerDarkColor_);
        const int right = rect.x() + rect.width();
        const int bottom = rect.y() + rect.height();
        DrawTextLines(text, RectLTRB(rect.x() + 2, rect.y() + 2, right - 3, bottom - 3));
        // The light left and top edges give a raised look, and the dark right and bottom edges are
        // added when the grid is not flat. They follow the text because DrawLine changes the pen.
        DrawLine(p, g.headerLightColor_, {rect.x() + 1, bottom - 2}, {rect.x() + 1, rect.y() + 1});
        DrawLine(p, g.headerLightColor_, {rect.x() + 1, rect.y() + 1}, {right - 2, rect.y() + 1});
        if (!g.flat_) {
            DrawLine(p, g.headerDarkColor_, {right - 2, rect.y() + 1}, {right - 2, bottom - 2});
            DrawLine(p, g.headerDarkColor_, {right - 2, bottom - 2}, {rect.x(), bottom - 2});
        }
    }

    void DrawBody(const QRegion& cellRegion);
    void FillEmptyAreas(const QRegion& clientLessRing);
    void DrawSelection();
    void DrawGutter();
    void DrawHeader();
    void DrawFooter();

    TExcelGrid& g;
    QPainter& p;
    // Used to skip work that the repaint does not need; it is not itself set as a clip.
    QRect dirty;
};

void TExcelGridPainter::DrawBody(const QRegion& cellRegion) {
    p.setClipRegion(cellRegion);
    const int h = g.defRowHeight_;
    const QRect area = g.cellBox_.intersected(dirty);
    if (!area.isEmpty() && g.rowCount_ > 0) {
        const int dy = g.fixedHeight_ - g.vertOffset_;
        // One spare row on both sides covers the pixel by which cells reach into the row above and
        // the rounding of the division. With h = 20, dy = 25 and an area from 65 to 104, rows 1 to
        // 5 are visited. The row height must not be zero.
        const int firstRow = std::max(0, (area.top() - dy) / h - 1);
        const int lastRow = std::min(g.rowCount_ - 1, (area.bottom() + 1 - dy) / h + 1);
        const int dx = g.fixedWidth_ - g.horzOffset_;
        // A running sum of the visible widths, which saves a ColumnLeft call per column.
        int left = 0;
        for (int c = 0; c < g.ColCount(); ++c) {
            const TColumn& column = g.Columns()[c];
            if (!column.Visible()) continue;
            const int cellLeft = left - 1 + dx;
            const int cellRight = left + column.Width() + dx;
            // Advanced before the skip below, since columns scrolled out of the area still push
            // the later ones to the right.
            left += column.Width();
            if (cellRight <= area.left() || cellLeft > area.right()) continue;
            const auto& strings = column.Strings();
            p.setFont(column.Font());
            const QFontMetrics fm(column.Font());
            for (int r = firstRow; r <= lastRow; ++r) {
                // A column's list may be shorter than the row count; rows beyond its end count as
                // unmerged.
                if (r < static_cast<int>(strings.size()) && strings[static_cast<size_t>(r)].Marker == kMergedCellMarker)
                    continue;
                DrawCell(c, r, RectLTRB(cellLeft, r * h - 1 + dy, cellRight, (r + 1) * h + dy), fm);
            }
        }
    }
    // Blocks come after the plain cells so that their outline lies on top of the shared lines.
    for (const auto& block : g.mergeds_) DrawMergedBlock(*block);
}

void TExcelGridPainter::FillEmptyAreas(const QRegion& clientLessRing) {
    p.setClipRegion(clientLessRing);
    const int cw = g.ClientWidth();
    const int ch = g.ClientHeight();
    const int h = g.defRowHeight_;
    p.fillRect(RectLTRB(g.allWidth_, 0, cw, ch), g.color_);
    // With a footer shown, the space below its row is painted by DrawFooter instead.
    if (!g.showFooter_) {
        p.fillRect(RectLTRB(0, g.allHeight_, cw, ch), g.color_);
        // Within one row of the lowest scroll position, the strip below the last whole row is
        // cleared. With a client height of 200, a header of 25 and rows of 20, eight rows fit and
        // the strip starts at 185.
        if (g.maxVScroll_ - g.vertOffset_ < h) {
            const int top = g.fixedHeight_ + ((ch - g.fixedHeight_) / h) * h;
            p.fillRect(RectLTRB(0, top, cw, ch), g.color_);
        }
    }
}

// Draws the frame, the fill handle and, during a fill, the source outline. FullPaint sets the clip
// beforehand, which keeps them off the gutter and header.
void TExcelGridPainter::DrawSelection() {
    const TGridRect& area = g.selectArea_;
    const QRect s = g.CellRect(area.Left, area.Top).united(g.CellRect(area.Right, area.Bottom));
    const bool focused = g.hasFocus();
    const QColor frame = focused ? QColor(Qt::black) : g.gridColor_;
    const int left = s.x();
    const int top = s.y();
    const int right = s.x() + s.width();
    const int bottom = s.y() + s.height();
    // A three-pixel frame centred on the outline of the selection.
    p.fillRect(RectLTRB(left - 1, top - 1, right + 1, top + 2), frame);
    p.fillRect(RectLTRB(left - 1, bottom - 2, right + 1, bottom + 1), frame);
    p.fillRect(RectLTRB(left - 1, top - 1, left + 2, bottom + 1), frame);
    p.fillRect(RectLTRB(right - 2, top - 1, right + 1, bottom + 1), frame);
    QRect box;
    // The handle sits at the top right for columns picked in the header (1), at the bottom left
    // for rows picked in the gutter (2), and at the bottom right otherwise.
    switch (g.smallBoxPos_) {
        case 1:
            box = RectLTRB(right - 3, top + 2, right + 3, top + 8);
            break;
        case 2:
            box = RectLTRB(left + 2, bottom - 3, left + 8, bottom + 3);
            break;
        default:
            box = RectLTRB(right - 3, bottom - 3, right + 3, bottom + 3);
            break;
    }
    // Kept in viewport coordinates, so it matches the handle as last painted.
    g.smallBox_ = box;
    DrawRectangle(p, box, Qt::white, focused ? QColor(Qt::black) : g.gridColor_, true);
    // A special place holds for one paint; the header and gutter handlers ask for it anew with
    // each selection change.
    g.smallBoxPos_ = 0;
    if (g.smallBoxArea_.Left != -1) {
        const QRect source = g.CellRect(g.smallBoxArea_.Left, g.smallBoxArea_.Top)
                                 .united(g.CellRect(g.smallBoxArea_.Right, g.smallBoxArea_.Bottom));
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and
        // height, hence the reduction.
        p.drawRect(source.adjusted(0, 0, -1, -1));
    }
}

void TExcelGridPainter::DrawGutter() {
    if (g.gutterKind_ == gkNone || g.rowCount_ == 0) return;
    const int h = g.defRowHeight_;
    const int dy = g.fixedHeight_ - g.vertOffset_;
    // Has the height of the cell area, so spare rows lying wholly above or below it are dropped in
    // the loop.
    const QRect band =
        RectLTRB(0, g.cellBox_.top(), g.cellBox_.x() + g.cellBox_.width(), g.cellBox_.y() + g.cellBox_.height());
    const QRect area = band.intersected(dirty);
    if (area.isEmpty()) return;
    const int firstRow = std::max(0, (area.top() - dy) / h - 1);
    const int lastRow = std::min(g.rowCount_ - 1, (area.bottom() + 1 - dy) / h + 1);
    for (int r = firstRow; r <= lastRow; ++r) {
        // Uses the same top and bottom as DrawBody, so gutter lines meet the row lines; the left
        // line falls outside the viewport.
        const QRect rect = RectLTRB(-1, r * h - 1 + dy, g.gutterWidth_, (r + 1) * h + dy);
        if (!rect.intersects(band)) continue;
        QString text;
        if (g.gutterKind_ == gkNumber) text = QString::number(r + 1);
        // Rows without a string of their own get an empty gutter cell.
        if (g.gutterKind_ == gkString && r < g.gutterStrings_.size()) text = g.gutterStrings_[r];
        DrawHeaderStyleCell(rect, text, g.OnDrawGutter, g.gutterFont_);
        if (g.gutterKind_ == gkPointer && r == g.row_) {
            // Centres an arrow 8 pixels wide on the current row. A gutter of 30 and rows of 20
            // give x0 = 11, b = 6 and the tip at x = 19, halfway down the row.
            const int x0 = (g.gutterWidth_ - 8) / 2;
            const int b = (h - 8) / 2;
            const int top = rect.y();
            const int bottom = rect.y() + rect.height();
            const QPoint tip(x0 + 8, top + h / 2);
            DrawLine(p, g.headerDarkColor_, {x0, bottom - b}, {x0, top + b});
            DrawLine(p, g.headerDarkColor_, {x0, top + b}, tip);
            DrawLine(p, g.headerLightColor_, tip, {x0, bottom - b});
        }
    }
}

void TExcelGridPainter::DrawHeader() {
    const QRect client = g.viewport()->rect();
    for (const THeaderInfo& info : g.headerInfos_) {
        const QRect rect = g.HeaderRect(info);
        if (rect.intersects(client)) DrawHeaderStyleCell(rect, info.Str, g.OnDrawHeader, g.headerFont_);
    }
    // The corner comes last so that it covers header cells reaching into the gutter's width.
    DrawHeaderStyleCell(RectLTRB(-1, -1, g.fixedWidth_, g.fixedHeight_), QString(), g.OnDrawHeader, g.headerFont_);
}

void TExcelGridPainter::DrawFooter() {
    const int h = g.defRowHeight_;
    const int top = g.footerTop_;
    const int bottom = top + h;
    const int dx = g.fixedWidth_ - g.horzOffset_;
    for (int i = 0; i < g.ColCount(); ++i) {
        const QRect rect = RectLTRB(g.ColumnLeft(i) - 1 + dx, top, g.ColumnLeft(i + 1) + dx, bottom + 1);
        DrawHeaderStyleCell(rect, g.Columns()[i].Footer(), g.OnDrawFooter, g.footerFont_);
    }
    DrawHeaderStyleCell(RectLTRB(-1, top, g.fixedWidth_, bottom + 1), QString(), g.OnDrawFooter, g.footerFont_);
    // Fills the space from the footer row down to the client's bottom edge. Like the corner cell
    // above, it passes through OnDrawFooter with an empty text.
    DrawHeaderStyleCell(RectLTRB(-1, bottom, std::min(g.allWidth_, g.ClientWidth()), g.ClientHeight()), QString(),
                        g.OnDrawFooter, g.footerFont_);
}

// The order matters: cells and empty areas first, then the selection, then the gutter, header and
// footer, which are drawn without a clip and cover what sticks out beneath them.
void TExcelGridPainter::FullPaint() {
    const QRect client = g.viewport()->rect();
    if (g.ColCount() == 0) {
        p.fillRect(client, g.color_);
        return;
    }
    const bool hasCurrent = g.col_ != -1 && g.row_ != -1;
    // The pixels of the selection frame, left out of the body and background so that DrawSelection
    // alone paints them. For a selection from x = 100 up to 150, the upright sides are pixels 99
    // to 101 and 148 to 150, the same ones the frame fills.
    QRegion ring;
    if (g.enabled_ && hasCurrent) {
        const QRect s = g.CellRect(g.selectArea_.Left, g.selectArea_.Top)
                            .united(g.CellRect(g.selectArea_.Right, g.selectArea_.Bottom));
        const int right = s.x() + s.width();
        const int bottom = s.y() + s.height();
        ring = QRegion(RectLTRB(s.x() - 1, s.y() - 1, right + 1, bottom + 1))
                   .subtracted(QRegion(RectLTRB(s.x() + 2, s.y() + 2, right - 2, bottom - 2)));
    }
    const QRect cellArea =
        RectLTRB(g.fixedWidth_, g.fixedHeight_, client.width(), g.showFooter_ ? g.footerTop_ : client.height());
    if (g.rowCount_ > 0) DrawBody(QRegion(cellArea).subtracted(ring));
    FillEmptyAreas(QRegion(client).subtracted(ring));
    if (g.enabled_ && hasCurrent && g.rowCount_ > 0) {
        p.setClipRect(cellArea);
        DrawSelection();
    }
    p.setClipping(false);
    DrawGutter();
    DrawHeader();
    if (g.showFooter_) DrawFooter();
}

void TExcelGrid::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    TExcelGridPainter painter(*this, p, event->rect());
    painter.FullPaint();
    // The caret goes on top of the finished grid; a negative x means that there is no place to
    // draw it.
    if (caretCreated_ && caretShown_ && caretPos_.x() >= 0)
        p.fillRect(QRect(caretPos_.x(), caretPos_.y(), 1, defRowHeight_ - 2), Qt::black);
}

// Selection colour comes first, but the current cell keeps its normal colour to stand out within
// the selection. Odd row indexes, counted from 0, get the alternate colour just where the column
// has the grid's own colour.
QColor TExcelGrid::CellColor(int c, int r) const {
    const QColor& own = (*columns_)[c].Color();
    if (enabled_ && selectArea_.Contains(c, r) && !(c == col_ && r == row_)) return selectionColor_;
    if (r % 2 == 1 && own == color_) return alternateColor_;
    return own;
}

// Schedules the repaint and returns the caret point at once. Since update() paints later, the wish
// to show the text's end is stored in overflowCol_ and overflowRow_ for DrawCell to find.
QPoint TExcelGrid::RedrawCellText(int c, int r, bool overflowRight) {
    const QRect rect = CellRect(c, r);
    if (!rect.intersects(cellBox_)) return {-1, -1};
    const TColumn& column = (*columns_)[c];
    if (overflowRight) {
        overflowCol_ = c;
        overflowRow_ = r;
    }
    viewport()->update(rect);
    // The inset has to equal the one in DrawCell, or the caret would stand apart from the text.
    const QRect inner = rect.adjusted(4, 2, -4, -2);
    const TextPlacement at = PlaceText(QFontMetrics(column.Font()), column.TextAt(r), inner, column.HorzAlign(),
                                       column.VertAlign(), overflowRight);
    return {std::min(at.x + at.width + 1, inner.x() + inner.width()), inner.y() - 1};
}
