// Clipboard copy, cut and paste and the fill handle of the entry grid.
#include "CorvaClient/foundation/grid/tests/excel_grid_test_support.h"

#include <QClipboard>

namespace {

using Grid = ShownGrid<>;

QString Clipboard() {
    // Goes through the application's system clipboard, so tests share its contents and each one
    // has to set or copy its own text before reading.
    return QGuiApplication::clipboard()->text();
}
void SetClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

// The corner (col, row) becomes the current cell, and Shift with the arrows then stretches the
// selection by one press per step. SelectBlock(g, 0, 1, 2, 2) sends two Shift+Right and one
// Shift+Down. Equal corners send no keys and leave a single selected cell.
void SelectBlock(Grid& g, int col, int row, int right, int bottom) {
    g.grid->SetCol(col);
    g.grid->SetRow(row);
    for (int c = col; c < right; ++c) g.Key(Qt::Key_Right, Qt::ShiftModifier);
    for (int r = row; r < bottom; ++r) g.Key(Qt::Key_Down, Qt::ShiftModifier);
}

TEST(ExcelGridClipboard, CopyGivesTabbedFieldsAndCrLfAfterEveryLine) {
    Grid g(4, 4);
    g.Fill({"a\tb\tc\td", "e\tf\tg\th", "i\tj\tk\tl"});
    SelectBlock(g, 0, 1, 2, 2);
    g.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "e\tf\tg\r\ni\tj\tk\r\n");

    // The selection still reaches from column 0 to 2, but a hidden column is left out altogether:
    // the line becomes "e", "g" with one tab, not an empty field between two tabs.
    g.grid->Columns()[1].SetVisible(false);
    g.grid->CopyToClipboard();
    EXPECT_EQ(Clipboard(), "e\tg\r\ni\tk\r\n");
}

TEST(ExcelGridClipboard, CutEmptiesWhatItCopiedExceptReadOnlyCells) {
    Grid g(3, 3);
    g.Fill({"a\tb\tc"});
    g.grid->Columns()[1].SetReadOnly(true);
    SelectBlock(g, 0, 0, 2, 0);
    g.Key(Qt::Key_X, Qt::ControlModifier);
    // The read-only "b" is part of the copied text even though the cut may not empty it.
    EXPECT_EQ(Clipboard(), "a\tb\tc\r\n");
    EXPECT_EQ(g.Text(0, 0), "");
    EXPECT_EQ(g.Text(1, 0), "b");
    EXPECT_EQ(g.Text(2, 0), "");
}

TEST(ExcelGridClipboard, PasteIntoOneCellAddsTheRowsItNeeds) {
    // The closing CR LF ends the third line and does not start a fourth; otherwise a paste at row
    // 3 would need rows 3 to 6 and add two rows instead of one.
    const QString block = "1\t2\t3\t4\r\n5\t6\t7\t8\r\n9\t10\t11\t12\r\n";
    struct Case {
        const char* name;
        int col;
        int written;  // columns written per line
    } cases[] = {{"from the first column", 0, 4}, {"near the right edge", 10, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(12, 5, QSize(600, 300));
        g.grid->SetAutoAddRow(true);
        int inserted = 0;
        g.grid->OnInsertRow = [&](QObject*, int) { ++inserted; };
        g.grid->SetCol(c.col);
        // Row 3 is the fourth of five, so three pasted lines reach row 5 and exactly one row has
        // to be added. From column 10 of 12 just two of the four fields fit, and the rest of each
        // line is dropped.
        g.grid->SetRow(3);
        SetClipboard(block);
        g.Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(g.grid->RowCount(), 6);
        EXPECT_EQ(inserted, 1);
        for (int line = 0; line < 3; ++line)
            for (int k = 0; k < c.written; ++k)
                EXPECT_EQ(g.Text(c.col + k, 3 + line), QString::number(line * 4 + k + 1)) << line << "," << k;
        if (c.col > 0) EXPECT_EQ(g.Text(c.col - 1, 3), "");
    }
}

TEST(ExcelGridClipboard, PasteWithoutAutoAddRowDropsLinesBelowTheGrid) {
    Grid g(2, 3);
    // The current row is already the last of three, so "a" is the one line that has a row to land
    // in.
    g.grid->SetRow(2);
    SetClipboard("a\nb\rc");
    g.grid->PasteFromClipboard();
    EXPECT_EQ(g.grid->RowCount(), 3);
    EXPECT_EQ(g.Text(0, 2), "a");
}

// Clipboard fields repeat from the selection's top-left corner: selected cell (k, r) takes field k
// modulo the block's width from line r modulo its height. In the two by two case the third column
// and row start over with "a". Ragged lines count as wide as the longest one, so the missing field
// of "a" pastes as an empty text.
TEST(ExcelGridClipboard, ABlockIsTiledOverALargerSelection) {
    struct Case {
        const char* name;
        QString clip;
        QStringList expected;  // rows of the 3x3 selection at (1,1)
    } cases[] = {
        {"single field", "x", {"x\tx\tx", "x\tx\tx", "x\tx\tx"}},
        {"two by two", "a\tb\r\nc\td\r\n", {"a\tb\ta", "c\td\tc", "a\tb\ta"}},
        {"ragged lines", "a\r\nb\tc", {"a\t\ta", "b\tc\tb", "a\t\ta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(5, 5);
        SelectBlock(g, 1, 1, 3, 3);
        SetClipboard(c.clip);
        g.Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(g.grid->RowCount(), 5);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(QStringList({g.Text(1, r + 1), g.Text(2, r + 1), g.Text(3, r + 1)}).join('\t'), c.expected[r]);
        // Cells touching the selection from outside stay empty, so the tiling stops at its
        // borders.
        EXPECT_EQ(g.Text(0, 1), "");
        EXPECT_EQ(g.Text(4, 4), "");
    }
}

TEST(ExcelGridClipboard, ReadOnlyGridRefusesPasteAndCutFromKeys) {
    Grid g(2, 2);
    g.Fill({"a"});
    g.grid->SetReadOnly(true);
    SetClipboard("z");
    g.Key(Qt::Key_V, Qt::ControlModifier);
    g.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(g.Text(0, 0), "a");
    // Copying changes nothing in the grid and therefore still works while it is read-only.
    g.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "a\r\n");
}

// Drags the fill handle of the current selection to the centre of cell (col, row).
void DragFillHandle(Grid& g, int col, int row) {
    // The handle sits at the selection's corner, so its position is read after the grid has been
    // painted with the new selection.
    g.Paint();
    const QPoint handle = g.grid->SmallBox().center();
    QWidget* view = g.grid->viewport();
    g.Move(handle);
    // A failed ASSERT leaves this helper alone, not the calling test, which then goes on to its
    // own checks without a drag.
    ASSERT_EQ(g.grid->CursorId(), TExcelGrid::crCross);
    QTest::mousePress(view, Qt::LeftButton, {}, handle);
    // The move with the button held down is what stretches the target; the release then ends the
    // drag at the same cell.
    g.Move(g.Centre(col, row), Qt::LeftButton);
    QTest::mouseRelease(view, Qt::LeftButton, {}, g.Centre(col, row));
}

// The source is given as left, top, right, bottom. Filling keeps the source's rhythm on both
// sides: with source columns 2 and 3 holding A and B, column 0 gets A and column 1 gets B, not the
// mirrored order. A diagonal drag fills the whole rectangle between source and target.
TEST(ExcelGridClipboard, FillHandleRepeatsTheSourceOverTheTarget) {
    struct Case {
        const char* name;
        QStringList rows;  // initial texts
        TGridRect source;
        QPoint to;
        QStringList expected;
    } cases[] = {
        {"one cell down", {"5", "", "", "", ""}, {0, 0, 0, 0}, {0, 4}, {"5", "5", "5", "5", "5"}},
        {"two rows over six", {"A", "B", "", "", "", ""}, {0, 0, 0, 1}, {0, 5}, {"A", "B", "A", "B", "A", "B"}},
        {"up", {"", "", "", "Q"}, {0, 3, 0, 3}, {0, 1}, {"", "Q", "Q", "Q"}},
        {"right", {"1\t\t"}, {0, 0, 0, 0}, {2, 0}, {"1\t1\t1"}},
        {"numbers are copied", {"7\t8\t\t"}, {0, 0, 1, 0}, {3, 0}, {"7\t8\t7\t8"}},
        {"left", {"\t\tL\t"}, {2, 0, 2, 0}, {0, 0}, {"L\tL\tL\t"}},
        {"two columns left keep their order", {"\t\tA\tB"}, {2, 0, 3, 0}, {0, 0}, {"A\tB\tA\tB"}},
        {"diagonal up-left", {"", "\tX\t\t"}, {1, 1, 1, 1}, {0, 0}, {"X\tX\t\t", "X\tX\t\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(4, static_cast<int>(c.rows.size()));
        g.Fill(c.rows);
        SelectBlock(g, c.source.Left, c.source.Top, c.source.Right, c.source.Bottom);
        DragFillHandle(g, c.to.x(), c.to.y());
        for (int r = 0; r < c.expected.size(); ++r) {
            // Columns beyond the listed fields are not looked at: "5" checks column 0 alone,
            // although the grid has four.
            const QStringList fields = c.expected[r].split('\t');
            for (int k = 0; k < fields.size(); ++k) EXPECT_EQ(g.Text(k, r), fields[k]) << k << "," << r;
        }
        // A left edge of -1 means that no drag area is left over once the button is released.
        EXPECT_EQ(g.grid->SmallBoxArea().Left, -1);
    }
}

TEST(ExcelGridClipboard, FillLeavesReadOnlyColumnsAndReadOnlyGridsAlone) {
    Grid g(3, 4);
    g.Fill({"a\tb\tc", "\tkeep\t"});
    g.grid->Columns()[1].SetReadOnly(true);
    int changes = 0;
    g.grid->OnCellChange = [&](QObject*, int, int, QString&) { ++changes; };
    SelectBlock(g, 0, 0, 2, 0);
    DragFillHandle(g, 2, 2);
    EXPECT_EQ(g.Text(0, 2), "a");
    EXPECT_EQ(g.Text(2, 2), "c");
    EXPECT_EQ(g.Text(1, 1), "keep");
    EXPECT_EQ(g.Text(1, 2), "");
    EXPECT_EQ(changes, 4);  // (0,1) (2,1) (0,2) (2,2): the source cells are not rewritten

    Grid locked(1, 3);
    locked.Fill({"a"});
    locked.grid->SetReadOnly(true);
    // The drag on a read-only grid still widens the selection down to row 2, but no text is
    // written.
    DragFillHandle(locked, 0, 2);
    EXPECT_EQ(locked.grid->SelectArea(), (TGridRect{0, 0, 0, 2}));
    EXPECT_EQ(locked.Text(0, 2), "");
    EXPECT_EQ(locked.grid->SmallBoxArea().Left, -1);
}

TEST(ExcelGridClipboard, FillFromAHiddenOnlySourceDoesNothing) {
    Grid g(3, 3);
    g.Fill({"a\tb\tc"});
    g.grid->SetCol(1);
    g.grid->Columns()[1].SetVisible(false);
    // The source is the hidden column alone; the target grows over the visible ones.
    DragFillHandle(g, 2, 1);
    EXPECT_EQ(g.Text(0, 1), "");
    EXPECT_EQ(g.Text(2, 1), "");
    // The target also covers row 0, so a fill from nothing must not wipe the text that stands
    // there.
    EXPECT_EQ(g.Text(2, 0), "c");
}

}  // namespace
