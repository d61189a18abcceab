// The grid's cell model, rows, header cells and layout, driven through its public methods.
#include "CorvaClient/foundation/grid/tests/excel_grid_test_support.h"

#include <QFontMetrics>

namespace {

struct IndexCase {
    int col;
    int row;
};

TEST(ExcelGridModel, NewGridHasNoColumnsAndFiveRows) {
    TExcelGrid grid;
    EXPECT_EQ(grid.ColCount(), 0);
    EXPECT_EQ(grid.RowCount(), 5);
    // Without columns even (0, 0) is outside, although there are five rows.
    EXPECT_THROW(grid.GetCellText(0, 0), EGridIndexError);
    grid.SetColCount(2);
    EXPECT_EQ(grid.GetCellText(1, 4), "");
}

TEST(ExcelGridModel, AddressesOutsideTheGridRaiseOnEveryPath) {
    TExcelGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(4);
    // {3, 0} and {0, 4} are the first addresses past the edges of a 3 by 4 grid; the others cover
    // negative and far values.
    const IndexCase cases[] = {{3, 0}, {0, 4}, {-1, 0}, {0, -1}, {-5, -5}, {99, 99}};
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        try {
            grid.GetCellText(c.col, c.row);
            // Reached only if the call above did not throw. The catch below takes the standard
            // base class, so EGridIndexError must stay derived from std::out_of_range for callers
            // that catch that.
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Cell Index out of bound.");
        }
        EXPECT_THROW(grid.SetCellText(c.col, c.row, "x"), EGridIndexError);
        EXPECT_THROW(grid.WriteCellText(c.col, c.row, "x"), EGridIndexError);
    }
}

TEST(ExcelGridModel, TextsBeyondRowCountAreKeptAndShownAgain) {
    TExcelGrid grid;
    grid.SetColCount(1);
    grid.SetRowCount(10);
    grid.SetCellText(0, 9, "tail");
    // The write to row 9 has made the column's list ten entries long. Lowering the row count then
    // hides the tail without shortening the list, which is why "tail" comes back.
    EXPECT_EQ(grid.Columns()[0].Strings().size(), 10u);
    grid.SetRowCount(3);
    EXPECT_THROW(grid.GetCellText(0, 9), EGridIndexError);
    grid.SetRowCount(10);
    EXPECT_EQ(grid.GetCellText(0, 9), "tail");
}

TEST(ExcelGridModel, ClearKeepsRowsAndAddRowShowsAnEmptyRowOverStaleEntries) {
    TExcelGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(4);
    grid.SetCellText(1, 3, "stale");
    // Row 3 is now hidden but its text is still stored. AddRow uses that same index again and has
    // to empty the entry first, or "stale" would show up in the new row.
    grid.SetRowCount(3);
    int inserted = -1;
    grid.OnInsertRow = [&](QObject*, int row) { inserted = row; };
    EXPECT_EQ(grid.AddRow(), 3);
    EXPECT_EQ(inserted, 3);
    EXPECT_EQ(grid.GetCellText(1, 3), "");
    grid.SetCellText(0, 0, "a");
    // Clear empties the texts and leaves the four rows in place.
    grid.Clear();
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.GetCellText(0, 0), "");
}

TEST(ExcelGridModel, ProgramWritesFireNoEventsButUserWritesDo) {
    TExcelGrid grid;
    grid.SetColCount(2);
    int changing = 0;
    int change = 0;
    grid.OnCellChanging = [&](QObject*, int, int, bool&) { ++changing; };
    grid.OnCellChange = [&](QObject*, int, int, QString& text) {
        ++change;
        if (text == "abc") text = "0";  // a window correcting a non-numeric quantity
    };
    grid.SetCellText(0, 0, "5");
    EXPECT_EQ(changing + change, 0);
    // A user write first asks OnCellChanging, then hands the new text to OnCellChange by
    // reference. The handler turns "abc" into "0", and that is what gets stored.
    grid.WriteCellText(0, 0, "abc");
    EXPECT_EQ(grid.GetCellText(0, 0), "0");
    EXPECT_EQ(changing, 1);
    grid.WriteCellText(0, 0, "0");  // unchanged text: no events
    EXPECT_EQ(change, 1);
    // A veto in OnCellChanging leaves the old "0" in the cell.
    grid.OnCellChanging = [](QObject*, int, int, bool& can) { can = false; };
    grid.WriteCellText(0, 0, "7");
    EXPECT_EQ(grid.GetCellText(0, 0), "0");
    grid.Columns()[1].SetReadOnly(true);
    // The vetoing handler is removed, so the read-only column is the one reason left for refusing
    // the next write. SetCellText ignores that property.
    grid.OnCellChanging = nullptr;
    grid.WriteCellText(1, 0, "7");
    EXPECT_EQ(grid.GetCellText(1, 0), "");
    grid.SetCellText(1, 0, "8");
    EXPECT_EQ(grid.GetCellText(1, 0), "8");
}

TEST(ExcelGridModel, InsertAndDeleteRowMoveTheTextsAndIgnoreRowsOutside) {
    TExcelGrid grid;
    grid.SetColCount(1);
    grid.SetRowCount(4);
    for (int r = 0; r < 4; ++r) grid.SetCellText(0, r, QString::number(r));
    std::vector<int> events;
    // Insertions are logged as 100 plus the row and deletions as 200 plus the row, so one list
    // checks kind, index and order.
    grid.OnInsertRow = [&](QObject*, int row) { events.push_back(100 + row); };
    grid.OnDeleteRow = [&](QObject*, int row) { events.push_back(200 + row); };
    // Row 4 is one past the end, and InsertRow does not treat it as an append.
    grid.InsertRow(4);
    grid.DeleteRow(-1);
    grid.DeleteRow(4);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(grid.RowCount(), 4);
    // The texts run 0, empty, 1, 2, 3 after this, and empty, 1, 2, 3 once row 0 is deleted.
    grid.InsertRow(1);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.GetCellText(0, 1), "");
    EXPECT_EQ(grid.GetCellText(0, 2), "1");
    grid.DeleteRow(0);
    EXPECT_EQ(grid.GetCellText(0, 0), "");
    EXPECT_EQ(grid.GetCellText(0, 3), "3");
    EXPECT_EQ(events, (std::vector<int>{101, 200}));
}

TEST(ExcelGridModel, DeletingTheCurrentLastRowMovesTheCurrentRowUp) {
    TExcelGrid grid;
    grid.SetColCount(1);
    grid.SetRowCount(3);
    // The current row is about to vanish. Both it and the one-cell selection have to move up to
    // row 1, or they would point outside the grid.
    grid.SetRow(2);
    grid.DeleteRow(2);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.SelectArea(), (TGridRect{0, 1, 0, 1}));
}

TEST(ExcelGridModel, CurrentCellIsNoneWithoutRowsAndComesBack) {
    TExcelGrid grid;
    grid.SetColCount(2);
    // With no rows there is no cell to be current, shown as -1 for both column and row. Once rows
    // return, the current cell starts again at (0, 0).
    grid.SetRowCount(0);
    EXPECT_EQ(grid.Col(), -1);
    EXPECT_EQ(grid.Row(), -1);
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Row(), 0);
}

// In the expected rectangles left and right are columns, while top and bottom are header levels.
struct HeaderCase {
    const char* name;
    QStringList titles;
    QList<bool> visible;
    int levels;
    std::vector<std::pair<QString, TGridRect>> expected;
};

// Titles are split at the bar, one part per level, and equal parts of neighbouring visible columns
// join into one cell. A title with fewer parts stretches down, so "D" covers levels 0 and 1. A
// hidden column in between breaks the join and "A" appears twice. With one level only the first
// part counts. The cells are listed column by column, from the top level down.
TEST(ExcelGridModel, HeaderCellsAreBuiltFromTheTitleParts) {
    const HeaderCase cases[] = {
        {"shared top",
         {"A|B", "A|C", "D"},
         {true, true, true},
         2,
         {{"A", {0, 0, 1, 0}}, {"B", {0, 1, 0, 1}}, {"C", {1, 1, 1, 1}}, {"D", {2, 0, 2, 1}}}},
        {"hidden column splits",
         {"A|B", "X", "A|C"},
         {true, false, true},
         2,
         {{"A", {0, 0, 0, 0}}, {"B", {0, 1, 0, 1}}, {"A", {2, 0, 2, 0}}, {"C", {2, 1, 2, 1}}}},
        {"one level", {"P|B", "P|S", "M"}, {true, true, true}, 1, {{"P", {0, 0, 1, 0}}, {"M", {2, 0, 2, 0}}}},
        {"empty titles", {"", ""}, {true, true}, 2, {{"", {0, 0, 1, 1}}}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TExcelGrid grid;
        grid.SetColCount(static_cast<int>(c.titles.size()));
        grid.SetHeaderLine(c.levels);
        for (int i = 0; i < c.titles.size(); ++i) {
            grid.Columns()[i].SetTitle(c.titles[i]);
            grid.Columns()[i].SetVisible(c.visible[i]);
        }
        ASSERT_EQ(grid.HeaderCellsCount(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < grid.HeaderCellsCount(); ++i) {
            EXPECT_EQ(grid.HeaderCells(i).Str, c.expected[static_cast<size_t>(i)].first) << i;
            EXPECT_EQ(grid.HeaderCells(i).Rc, c.expected[static_cast<size_t>(i)].second) << i;
        }
    }
}

TEST(ExcelGridModel, AutoColWidthNeverGoesBelowTheDefaultWidth) {
    TExcelGrid grid;
    grid.SetColCount(3);
    grid.SetDefColWidth(80);
    grid.SetCellText(0, 0, "abc");
    // Forty wide letters are sure to exceed 80 pixels, while "abc" and the empty column 1 do not
    // and stay at the default. The wide column gets its text width plus 7 pixels.
    const QString wide(40, QLatin1Char('W'));
    grid.SetCellText(2, 0, wide);
    grid.SetAutoColWidth(true);
    EXPECT_EQ(grid.Columns()[0].Width(), 80);
    EXPECT_EQ(grid.Columns()[1].Width(), 80);
    EXPECT_EQ(grid.Columns()[2].Width(), QFontMetrics(grid.font()).horizontalAdvance(wide) + 7);
}

TEST(ExcelGridModel, FitToWidthFillsTheClientAndLeavesFixedColumnsAlone) {
    ShownGrid<> g(3, 3, QSize(400, 200));
    // Without the gutter the columns have the whole viewport to fill, so the body width can be
    // compared with it directly.
    g.grid->SetGutterKind(gkNone);
    g.grid->Columns()[0].SetCanResize(false);
    g.grid->SetFitToWidth(true);
    EXPECT_EQ(g.grid->Columns()[0].Width(), 80);
    EXPECT_EQ(g.grid->BodyWidth(), g.grid->viewport()->width());
    // Index 3 is one past the last column, so its left edge is the right end of the body.
    EXPECT_EQ(g.grid->ColumnLeft(3), g.grid->viewport()->width());

    ShownGrid<> fixed(2, 3, QSize(400, 200));
    // When no column may be resized there is nothing to stretch, and the widths stay at 80 even
    // though the client is not filled.
    for (int i = 0; i < 2; ++i) fixed.grid->Columns()[i].SetCanResize(false);
    fixed.grid->SetFitToWidth(true);
    EXPECT_EQ(fixed.grid->Columns()[0].Width(), 80);
    EXPECT_EQ(fixed.grid->Columns()[1].Width(), 80);
}

TEST(ExcelGridModel, MergedBlockPastTheLastRowIsClippedNotAnError) {
    TExcelGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(6);
    grid.SetCellText(1, 1, "under");
    grid.SetCellText(0, 0, "free");
    // The corners arrive with the larger column and row first, and the stored rectangle puts them
    // in order. The texts underneath are emptied and their entries get the merge marker.
    grid.MergeCells(2, 5, 1, 1, "block");
    EXPECT_EQ(grid.Mergeds().front()->Rc, (TGridRect{1, 1, 2, 5}));
    EXPECT_EQ(grid.GetCellText(1, 1), "");
    EXPECT_EQ(grid.Columns()[1].Strings()[1].Marker, kMergedCellMarker);
    EXPECT_EQ(grid.GetCellText(0, 0), "free");
    EXPECT_NO_THROW(grid.DeleteRow(0));
    // The block's stored rectangle now reaches below the last row. Clearing it must still work and
    // reset the markers.
    EXPECT_NO_THROW(grid.SetRowCount(2));
    grid.ClearMergeCells();
    EXPECT_EQ(grid.Columns()[1].Strings()[1].Marker, 0);
}

}  // namespace
