// The companion grid that shows columns beside a main grid and moves with it.
#include "CorvaClient/foundation/grid/excel_grid_sync.h"

#include "CorvaClient/foundation/grid/tests/excel_grid_test_support.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Binds a companion grid to a main grid and checks what passes between them. The tests drive one
// grid by direct calls or by real key, mouse and wheel events, then read the other. Scrolling and
// the current row travel both ways, while new and deleted rows travel from the companion to the
// main grid. Both members are built before the constructor body runs, so SetGrid links two
// finished grids.
struct Pair {
    Pair() : main(3, 40, QSize(300, 250)), side(2, 40, QSize(200, 250)) { side.grid->SetGrid(main.grid.get()); }
    ShownGrid<> main;
    ShownGrid<TExcelGridSync> side;
};

TEST(ExcelGridSync, BindingCopiesTheRowCountAndLinksBothWays) {
    ShownGrid<> main(3, 5);
    ShownGrid<TExcelGridSync> side(2, 12);
    // The companion's count wins: the main grid goes from 5 rows to 12.
    side.grid->SetGrid(main.grid.get());
    EXPECT_EQ(main.grid->RowCount(), 12);
    EXPECT_EQ(main.grid->Sync(), side.grid.get());
    EXPECT_EQ(side.grid->Grid(), main.grid.get());
}

TEST(ExcelGridSync, ScrollingEitherGridScrollsTheOther) {
    Pair p;
    const int h = p.main.grid->DefRowHeight();
    p.main.grid->SetVertOffset(3 * h);
    EXPECT_EQ(p.side.grid->VertOffset(), 3 * h);

    // One wheel notch down is -120. With rows 25 high, for example, 75 + 120 = 195 settles on 195
    // / 25 * 25 = 175.
    QWheelEvent wheel(QPointF(50, 50), p.side.grid->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.side.grid->viewport(), &wheel);
    // The main grid keeps to whole rows; the companion follows it there.
    EXPECT_EQ(p.main.grid->VertOffset(), (3 * h + 120) / h * h);
    EXPECT_EQ(p.side.grid->VertOffset(), p.main.grid->VertOffset());
}

TEST(ExcelGridSync, ClickingARowInEitherGridMakesItCurrentInBoth) {
    Pair p;
    p.side.Click(1, 7);
    EXPECT_EQ(p.main.grid->Row(), 7);
    p.main.Click(0, 4);
    EXPECT_EQ(p.side.grid->Row(), 4);
}

TEST(ExcelGridSync, RowsAddedOrInsertedInTheCompanionReachTheMainGrid) {
    Pair p;
    p.side.grid->SetAutoAddRow(true);
    // Row 39 is the last of 40, so Down has to append row 40.
    p.side.grid->SetRow(39);
    p.side.Key(Qt::Key_Down);
    EXPECT_EQ(p.side.grid->RowCount(), 41);
    EXPECT_EQ(p.main.grid->RowCount(), 41);
    EXPECT_EQ(p.main.grid->Row(), 40);

    p.main.grid->SetCellText(0, 5, "five");
    p.side.grid->SetRow(5);
    // The new row takes index 5 in both grids and pushes "five" to 6; deleting it brings the text
    // back.
    p.side.Key(Qt::Key_Insert);
    EXPECT_EQ(p.main.grid->RowCount(), 42);
    EXPECT_EQ(p.main.grid->GetCellText(0, 6), "five");

    p.side.Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(p.main.grid->RowCount(), 41);
    EXPECT_EQ(p.main.grid->GetCellText(0, 5), "five");

    // A row added to the main grid is not passed back.
    p.main.grid->AddRow();
    EXPECT_EQ(p.side.grid->RowCount(), 41);
}

TEST(ExcelGridSync, CompanionShowsOnlyAnUnusableHorizontalBar) {
    Pair p;
    EXPECT_FALSE(p.side.grid->verticalScrollBar()->isVisible());
    EXPECT_TRUE(p.side.grid->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(p.side.grid->horizontalScrollBar()->isEnabled());
}

TEST(ExcelGridSync, DestroyingTheMainGridUnbindsTheCompanion) {
    Pair p;
    // The companion must forget the deleted grid and go on appending rows alone.
    p.main.grid.reset();
    EXPECT_EQ(p.side.grid->Grid(), nullptr);
    p.side.grid->SetAutoAddRow(true);
    p.side.grid->SetRow(39);
    p.side.Key(Qt::Key_Down);
    EXPECT_EQ(p.side.grid->RowCount(), 41);
}

}  // namespace
