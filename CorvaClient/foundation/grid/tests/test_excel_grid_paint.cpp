// What the entry grid paints: cell colours, the selection, header cells, scrolling.
#include "CorvaClient/foundation/grid/tests/excel_grid_test_support.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

using Grid = ShownGrid<>;

// Painted pixels are compared with these for exact equality, so a changed default colour of the
// grid has to be changed here as well.
const QColor kWhite(Qt::white);
const QColor kSkyBlue(166, 202, 240);
const QColor kSelection(255, 255, 202);
const QColor kGreen(0, 128, 0);
const QColor kHeader(192, 220, 192);
const QColor kTeal(0, 128, 128);

// Number of dark (text) pixels in a rectangle of the image.
int DarkPixels(const QImage& image, const QRect& rect) {
    // QRect's right and bottom are the last pixels inside, hence the inclusive loops. By Qt's grey
    // formula kTeal gives 84 and kGreen 64, so lines and frames in those colours count as dark
    // too; callers must pass a rectangle that stays clear of them.
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++count;
    return count;
}

TEST(ExcelGridPaint, WithoutColumnsOnlyTheBackgroundIsPainted) {
    Grid g(0, 5);
    // A colour that none of the defaults use shows that neither gutter nor header is painted, from
    // the top-left corner to the last pixel.
    g.grid->SetColor(QColor(10, 20, 30));
    const QImage image = g.Snapshot();
    for (QPoint p : {QPoint(1, 1), QPoint(10, 5), QPoint(200, 100), QPoint(image.width() - 1, image.height() - 1)})
        EXPECT_EQ(image.pixelColor(p), QColor(10, 20, 30)) << p.x() << "," << p.y();
}

TEST(ExcelGridPaint, OddRowsAlternateOnlyInColumnsOfTheGridColour) {
    Grid g(2, 4);
    g.grid->Columns()[1].SetColor(QColor(250, 200, 200));
    // The current cell is moved to row 3, away from the cells that are sampled.
    g.grid->SetCol(0);
    g.grid->SetRow(3);
    struct Case {
        int col, row;
        QColor expected;
    } cases[] = {
        {0, 0, kWhite}, {0, 1, kSkyBlue}, {0, 2, kWhite}, {1, 0, QColor(250, 200, 200)}, {1, 1, QColor(250, 200, 200)}};
    const QImage image = g.Snapshot();
    for (const Case& c : cases)
        EXPECT_EQ(image.pixelColor(g.Inside(c.col, c.row)), c.expected) << c.col << "," << c.row;
}

TEST(ExcelGridPaint, SelectionColoursAllButTheCurrentCellAndVanishesWhenDisabled) {
    Grid g(3, 4);
    g.Key(Qt::Key_Right, Qt::ShiftModifier);
    g.Key(Qt::Key_Down, Qt::ShiftModifier);
    g.Key(Qt::Key_Down, Qt::ShiftModifier);
    // The frame is black while the grid has the focus, so the focus is taken away to get the green
    // one checked below.
    g.grid->clearFocus();
    QImage image = g.Snapshot();
    EXPECT_EQ(image.pixelColor(g.Inside(0, 0)), kWhite);
    EXPECT_EQ(image.pixelColor(g.Inside(1, 0)), kSelection);
    // Row 1 would be sky blue on its own; the selection colour must win over the alternating one.
    EXPECT_EQ(image.pixelColor(g.Inside(1, 1)), kSelection);
    EXPECT_EQ(image.pixelColor(g.Inside(0, 2)), kSelection);
    EXPECT_EQ(image.pixelColor(g.Inside(2, 0)), kWhite);
    // Without the focus the frame is drawn in the grid colour; the gutter covers its outer
    // two pixels on the left.
    const QRect topLeft = g.grid->CellRect(0, 0);
    EXPECT_EQ(image.pixelColor(topLeft.x() + 1, topLeft.y() + 8), kGreen);
    EXPECT_EQ(image.pixelColor(topLeft.x() + 1, topLeft.y() + 25), kGreen);
    // The next pixel is already the cell's own white, so this fixes the frame's inner edge as well
    // as its colour.
    EXPECT_EQ(image.pixelColor(topLeft.x() + 2, topLeft.y() + 8), kWhite);

    g.grid->SetEnabled(false);
    image = g.Snapshot();
    EXPECT_EQ(image.pixelColor(g.Inside(1, 0)), kWhite);
    EXPECT_EQ(image.pixelColor(g.Inside(0, 2)), kWhite);
    EXPECT_EQ(image.pixelColor(topLeft.x() + 1, topLeft.y() + 8), kWhite);
}

TEST(ExcelGridPaint, FrameAndFillHandleTurnBlackWithTheFocus) {
    Grid g(3, 4);
    g.grid->activateWindow();
    // Qt gives a widget the focus only in an active window, and activation is asynchronous, so the
    // test waits before asking for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(g.grid.get()));
    g.grid->setFocus();
    ASSERT_TRUE(g.grid->hasFocus());
    const QImage image = g.Snapshot();
    const QRect cell = g.grid->CellRect(0, 0);
    EXPECT_EQ(image.pixelColor(cell.x() + 1, cell.y() + 8), QColor(Qt::black));
    const QRect box = g.grid->SmallBox();
    EXPECT_EQ(box.size(), QSize(6, 6));
    // The handle is black with a white rim, which separates it from the frame around it.
    EXPECT_EQ(image.pixelColor(box.topLeft()), kWhite);
    EXPECT_EQ(image.pixelColor(box.center()), QColor(Qt::black));
}

TEST(ExcelGridPaint, TypedTextShowsItsEndWhileTypingAndItsStartAfterARepaint) {
    Grid g(2, 3);
    // The only visible letter comes first and the spaces make the text wider than the cell.
    // Showing the end while typing pushes "X" out on the left and no dark pixel remains; after the
    // move the text starts at its beginning and "X" can be seen.
    g.Type("X" + QString(30, QLatin1Char(' ')));
    // The left half only: the caret stands at the right edge while typing.
    const QRect whole = g.grid->CellRect(0, 0);
    // Three pixels are left off at the left, top and bottom so that the frame is not counted as
    // text.
    const QRect cell(whole.x() + 3, whole.y() + 3, whole.width() / 2, whole.height() - 6);
    EXPECT_EQ(DarkPixels(g.Snapshot(), cell), 0);
    g.Key(Qt::Key_Down);
    EXPECT_GT(DarkPixels(g.Snapshot(), cell), 5);
}

TEST(ExcelGridPaint, HeaderCellsSpanColumnsAndLevels) {
    Grid g(3, 3);
    g.grid->SetHeaderLine(2);
    const char* titles[] = {"A|B", "A|C", "D"};
    for (int i = 0; i < 3; ++i) g.grid->Columns()[i].SetTitle(titles[i]);
    g.grid->Columns()[0].SetWidth(30);  // keeps the centred "A" clear of the shared line
    const QImage image = g.Snapshot();
    const int h = g.grid->DefRowHeight();
    // The same x is sampled on both levels: in the upper one no line may cut through "A", in the
    // lower one a line must part "B" from "C". The 6 pixels above the middle keep the sample off
    // the text.
    const int border01 = g.grid->CellRect(1, 0).x();              // shared line of columns 0 and 1
    EXPECT_EQ(image.pixelColor(border01, h / 2 - 6), kHeader);    // "A" spans both columns
    EXPECT_EQ(image.pixelColor(border01, h + h / 2 - 6), kTeal);  // "B" | "C"
    const QRect column2 = g.grid->CellRect(2, 0);
    EXPECT_EQ(image.pixelColor(column2.x() + column2.width() - 6, h - 1), kHeader);  // "D" has no level line
    // Below "A" the line between the levels is there, unlike below "D", which fills both.
    EXPECT_EQ(image.pixelColor(g.grid->CellRect(0, 0).x() + 10, h - 1), kTeal);
}

TEST(ExcelGridPaint, HeaderTitleWithASemicolonDrawsTwoLines) {
    Grid g(1, 2);
    // A taller row makes room for two text lines in the one-level header, and the rectangles below
    // look at its upper and lower half separately.
    g.grid->SetDefRowHeight(48);
    g.grid->Columns()[0].SetTitle(QStringLiteral("型号;品牌"));
    const QImage image = g.Snapshot();
    const QRect column = g.grid->CellRect(0, 0);
    const QRect upper(column.x() + 2, 2, column.width() - 4, 20);
    const QRect lower(column.x() + 2, 25, column.width() - 4, 20);
    EXPECT_GT(DarkPixels(image, upper), 10);
    EXPECT_GT(DarkPixels(image, lower), 10);
}

TEST(ExcelGridPaint, MergedBlockIsOneCellInItsOwnColour) {
    Grid g(3, 4);
    g.grid->SetCellText(1, 1, "hidden");
    // The call returns a reference to the stored block, so a colour set on it afterwards is used
    // by the next paint.
    TMergeCell& block = g.grid->MergeCells(0, 1, 1, 2, "M");
    block.Color = QColor(200, 100, 50);
    const QImage image = g.Snapshot();
    EXPECT_EQ(image.pixelColor(g.Inside(0, 1)), QColor(200, 100, 50));
    EXPECT_EQ(image.pixelColor(g.Inside(1, 2)), QColor(200, 100, 50));
    // This point lies on the border between columns 0 and 1, where a line would show if the block
    // were still drawn as separate cells.
    EXPECT_EQ(image.pixelColor(g.grid->CellRect(1, 1).x(), g.grid->CellRect(1, 1).y() + 8), QColor(200, 100, 50));
    EXPECT_EQ(image.pixelColor(g.Inside(2, 1)), kSkyBlue);
}

TEST(ExcelGridPaint, WheelScrollsByPixelsAndTheScrollBarRoundsToARow) {
    Grid g(2, 200, QSize(300, 300));
    const int top = g.grid->FixedHeight();
    // The pixel delta is left empty and the angle delta is one usual wheel notch, -120, which
    // moves the body by 120 pixels.
    QWheelEvent wheel(QPointF(50, 50), g.grid->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g.grid->viewport(), &wheel);
    EXPECT_EQ(g.grid->VertOffset(), 120);
    EXPECT_EQ(g.grid->verticalScrollBar()->value(), 120);
    // Body y 120 lies in row 6 (108 ... 125), body y 129 in row 7.
    const QImage image = g.Snapshot();
    // Body y is 120 + 2 = 122, in the even row 6, and 120 + 10 = 130 below, in the odd row 7.
    EXPECT_EQ(image.pixelColor(60, top + 2), kWhite);
    EXPECT_EQ(image.pixelColor(60, top + 10), kSkyBlue);

    g.grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Rows are 18 pixels high, so the step from 120 ends on 7 * 18 = 126, the top of a row, and
    // not on 138.
    EXPECT_EQ(g.grid->VertOffset(), 126);
    // A value far past the end is cut to the maximum, which is itself a whole number of rows.
    g.grid->SetVertOffset(1000000);
    EXPECT_EQ(g.grid->VertOffset(), g.grid->MaxVScroll());
    EXPECT_EQ(g.grid->MaxVScroll() % g.grid->DefRowHeight(), 0);
}

TEST(ExcelGridPaint, MovingDownKeepsTheCurrentRowInView) {
    Grid g(2, 100, QSize(300, 200));
    for (int i = 0; i < 30; ++i) g.Key(Qt::Key_Down);
    EXPECT_EQ(g.grid->Row(), 30);
    const QRect cell = g.grid->CellRect(0, 30);
    // One pixel of overlap with the header is allowed at the top, but the cell's lower edge must
    // be fully inside the viewport.
    EXPECT_GE(cell.y(), g.grid->FixedHeight() - 1);
    EXPECT_LE(cell.y() + cell.height(), g.grid->viewport()->height());
    EXPECT_EQ(g.grid->VertOffset() % g.grid->DefRowHeight(), 0);
    g.Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(g.grid->VertOffset(), 0);
}

TEST(ExcelGridPaint, HeaderAndGutterClicksSelectWholeColumnsAndRows) {
    Grid g(3, 4);
    std::vector<int> clicks;
    g.grid->OnHeaderClick = [&](QObject*, int col, Qt::MouseButton, Qt::KeyboardModifiers) { clicks.push_back(col); };
    g.grid->OnGutterClick = [&](QObject*, int row, Qt::MouseButton, Qt::KeyboardModifiers) {
        // Gutter rows are logged with 100 added to tell them apart from header columns in the
        // shared list.
        clicks.push_back(100 + row);
    };
    const int h = g.grid->DefRowHeight();
    const QPoint header(g.Centre(1, 0).x(), h / 2);
    g.Move(header);
    EXPECT_EQ(g.grid->CursorId(), TExcelGrid::crDown);
    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, {}, header);
    // A header click selects the column over all rows, a gutter click the row over all columns,
    // and a click in the corner where they meet the whole grid.
    EXPECT_EQ(g.grid->SelectArea(), (TGridRect{1, 0, 1, 3}));
    const QPoint gutter(5, g.Centre(0, 2).y());
    g.Move(gutter);
    EXPECT_EQ(g.grid->CursorId(), TExcelGrid::crRight);
    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, {}, gutter);
    EXPECT_EQ(g.grid->SelectArea(), (TGridRect{0, 2, 2, 2}));
    EXPECT_EQ(clicks, (std::vector<int>{1, 102}));
    g.Move(QPoint(5, 5));
    EXPECT_EQ(g.grid->CursorId(), TExcelGrid::crLeftTop);
    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(g.grid->SelectArea(), (TGridRect{0, 0, 2, 3}));
}

TEST(ExcelGridPaint, DraggingAColumnBorderResizesTheColumn) {
    Grid g(3, 4);
    const QRect cell = g.grid->CellRect(0, 0);
    const QPoint border(cell.x() + cell.width(), 30);
    g.Move(border);
    ASSERT_EQ(g.grid->CursorId(), TExcelGrid::crColSplit);
    QTest::mousePress(g.grid->viewport(), Qt::LeftButton, {}, border);
    // The column starts at the default 80 and follows the mouse by 40 pixels, giving 120.
    g.Move(border + QPoint(40, 0), Qt::LeftButton);
    QTest::mouseRelease(g.grid->viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
    EXPECT_EQ(g.grid->Columns()[0].Width(), 120);
    g.Move(border + QPoint(40, 0));
    QTest::mousePress(g.grid->viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
    // Dragging past the column's left edge would ask for a negative width; the width stops at 5
    // instead, so the column can still be grabbed.
    g.Move(QPoint(0, 30), Qt::LeftButton);
    EXPECT_EQ(g.grid->Columns()[0].Width(), 5);
}

TEST(ExcelGridPaint, GutterNumbersFollowTheRowsWhateverTheScrollPosition) {
    Grid numbered(2, 100, QSize(300, 200));
    numbered.grid->SetGutterKind(gkNumber);
    const int h = numbered.grid->DefRowHeight();
    // Row 30 is now the top one, and as numbering starts at 1 its gutter cell should read 31.
    numbered.grid->SetVertOffset(30 * h);
    const QRect topGutterCell(0, numbered.grid->FixedHeight(), numbered.grid->GutterWidth() - 1, h - 1);
    const QImage scrolled = numbered.Snapshot().copy(topGutterCell);

    // The same cell drawn from a text list that says "31" for the first row.
    Grid labelled(2, 100, QSize(300, 200));
    labelled.grid->SetGutterKind(gkString);
    labelled.grid->SetGutterStrings({"31"});
    EXPECT_EQ(labelled.Snapshot().copy(topGutterCell), scrolled);
    // The counter-check with another label shows that the compared area really contains the
    // number, so the match above is not one of two empty cells.
    labelled.grid->SetGutterStrings({"1"});
    EXPECT_NE(labelled.Snapshot().copy(topGutterCell), scrolled);
}

TEST(ExcelGridPaint, FooterRowSitsBelowTheLastRowInTheHeaderColour) {
    Grid g(2, 3);
    g.grid->Columns()[0].SetFooter(QStringLiteral("合计"));
    g.grid->SetShowFooter(true);
    const int h = g.grid->DefRowHeight();
    // One header level and three rows lie above the footer, and the footer begins on the last
    // pixel line of that height.
    EXPECT_EQ(g.grid->FooterTop(), (1 + 3) * h - 1);
    const QImage image = g.Snapshot();
    const QRect last = g.grid->CellRect(1, 2);
    // Column 1 has no footer text, and 6 pixels in from its right edge the sample also misses the
    // border line.
    const int x = last.x() + last.width() - 6;
    EXPECT_EQ(image.pixelColor(x, g.grid->FooterTop() + 4), kHeader);
    EXPECT_EQ(image.pixelColor(x, g.grid->FooterTop() + h + 10), kHeader);  // the space below it
    const QRect first = g.grid->CellRect(0, 2);
    EXPECT_GT(DarkPixels(image, QRect(first.x() + 2, g.grid->FooterTop() + 2, first.width() - 4, h - 4)), 10);
}

TEST(ExcelGridPaint, CaretFollowsTypedTextWhileTheGridHasTheFocus) {
    Grid g(2, 3);
    g.grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(g.grid.get()));
    // The caret is shown only with the focus, which in turn needs the active window waited for
    // above.
    g.grid->setFocus();
    g.Type("12");
    ASSERT_TRUE(g.grid->CaretShown());
    const QPoint caret = g.grid->CaretPos();
    const QRect cell = g.grid->CellRect(0, 0);
    EXPECT_GT(caret.x(), cell.x() + 4);
    // Two digits are short, so the caret stands just behind them in the left half of the cell.
    EXPECT_LT(caret.x(), cell.x() + cell.width() / 2);
    QImage image = g.Snapshot();
    // Half a row below the caret's top is inside its stroke, so the caret is really drawn and not
    // just reported as shown.
    EXPECT_EQ(image.pixelColor(caret.x(), caret.y() + g.grid->DefRowHeight() / 2), QColor(Qt::black));
    g.Key(Qt::Key_Right);
    EXPECT_FALSE(g.grid->CaretShown());
    image = g.Snapshot();
    EXPECT_NE(image.pixelColor(caret.x(), caret.y() + g.grid->DefRowHeight() / 2), QColor(Qt::black));
}

TEST(ExcelGridPaint, CursorsFollowTheZoneUnderTheMouse) {
    Grid g(3, 4);
    // placeholder
    const QRect cell = g.grid->CellRect(1, 1);
    struct Case {
        const char* zone;
        QPoint at;
        int cursor;
        // A hot spot of -1 stands for the stock arrow, which has no pixmap of its own to measure;
        // every other cursor is a 32 by 32 picture.
        QPoint hotSpot;
    } cases[] = {
        {"cell", cell.center(), TExcelGrid::crPlus, {7, 7}},
        {"fill handle", g.grid->SmallBox().center(), TExcelGrid::crCross, {9, 9}},
        {"gutter", {5, cell.center().y()}, TExcelGrid::crRight, {7, 7}},
        {"header", {cell.center().x(), 5}, TExcelGrid::crDown, {8, 10}},
        {"corner", {5, 5}, TExcelGrid::crLeftTop, {11, 10}},
        {"below the rows", {cell.center().x(), 280}, TExcelGrid::crDefault, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        g.Move(c.at);
        EXPECT_EQ(g.grid->CursorId(), c.cursor);
        const QCursor cursor = g.grid->viewport()->cursor();
        if (c.hotSpot.x() >= 0) {
            EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
            EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
        } else {
            EXPECT_EQ(cursor.shape(), Qt::ArrowCursor);
        }
    }
    // The same cell that gave the plus cursor must show the default one once the grid is disabled.
    g.grid->SetEnabled(false);
    g.Move(cell.center());
    EXPECT_EQ(g.grid->CursorId(), TExcelGrid::crDefault);
}

TEST(ExcelGridPaint, OwnerDrawingReplacesTheGridsOwnWhenHandled) {
    Grid g(2, 3);
    std::vector<std::pair<int, int>> drawn;
    g.grid->OnDrawCell = [&](QObject*, QPainter* canvas, int col, int row, const QRect& rect, bool& handled) {
        drawn.emplace_back(col, row);
        if (col == 1 && row == 2) {
            canvas->fillRect(rect, Qt::red);
            // Setting the flag keeps the grid from painting over the red. For every other cell it
            // stays false and the usual colours appear, as the check of (1, 1) shows.
            handled = true;
        }
    };
    g.grid->OnDrawHeader = [](QObject*, QPainter* canvas, const QRect& rect, const QString& text, bool& handled) {
        // Leaving before the flag is set lets the grid paint the corner itself, which is why the
        // sample at (10, 8) still has the header colour.
        if (text.isEmpty()) return;  // the corner cell keeps its own look
        canvas->fillRect(rect, Qt::blue);
        handled = true;
    };
    const QImage image = g.Snapshot();
    EXPECT_EQ(image.pixelColor(g.Inside(1, 2)), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(g.Inside(1, 1)), kSkyBlue);
    EXPECT_EQ(image.pixelColor(g.Centre(0, 0).x(), 8), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(10, 8), kHeader);
    // Two columns by three rows make six calls. The handler collects every call since it was
    // attached, so the snapshot has to be the only paint in between.
    EXPECT_EQ(drawn.size(), 6u);  // every visible cell once, nothing beyond the rows
}

}  // namespace
