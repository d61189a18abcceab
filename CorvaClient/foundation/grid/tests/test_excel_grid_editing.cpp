// Typing, keys and the in-place editor of the entry grid, driven by real key and mouse events.
#include "CorvaClient/foundation/grid/tests/excel_grid_test_support.h"

#include "CorvaClient/foundation/grid/excel_title.h"

#include <QAction>
#include <QFontInfo>
#include <QInputMethodEvent>

namespace {

using Grid = ShownGrid<>;

TEST(ExcelGridEditing, TypingReplacesTheCellAndBackspaceEditsWhatWasTyped) {
    Grid g(3, 5);
    g.grid->SetCellText(0, 0, "500");
    // The first character drops the old "500" and the second is appended to it, giving "12" and
    // not "50012".
    g.Type("12");
    EXPECT_EQ(g.Text(0, 0), "12");
    g.Key(Qt::Key_Backspace);
    EXPECT_EQ(g.Text(0, 0), "1");
    g.Key(Qt::Key_Down);
    g.Key(Qt::Key_Up);
    g.Key(Qt::Key_Backspace);
    EXPECT_EQ(g.Text(0, 0), "");
}

TEST(ExcelGridEditing, TypedCharactersPassTheWindowsFilters) {
    Grid g(2, 3);
    // The key press handler runs before the filter. The filter lets digits through and nothing
    // else, so "x" can only end up in the cell because it has already become "9"; "a" is refused,
    // which leaves "129".
    g.grid->OnFilterChar = [](QObject*, int, int, QChar ch, bool& allowed) { allowed = ch.isDigit(); };
    g.grid->OnKeyPress = [](QObject*, QChar& ch) {
        if (ch == QLatin1Char('x')) ch = QLatin1Char('9');
    };
    g.Type("1a2x");
    EXPECT_EQ(g.Text(0, 0), "129");
}

TEST(ExcelGridEditing, ChineseTextGoesThroughTheEditorNotTheGrid) {
    Grid g(2, 3);
    // Text sent straight to the grid is not taken and does not open the editor either. Composed
    // text needs the editor, which a click on the current cell opens.
    g.TypeText(QStringLiteral("中文"));
    EXPECT_EQ(g.Text(0, 0), "");
    EXPECT_FALSE(g.grid->IsEditing());

    int changes = 0;
    g.grid->OnCellChange = [&](QObject*, int, int, QString&) { ++changes; };
    g.Click(0, 0);  // the current cell again: the editor opens over it
    ASSERT_TRUE(g.grid->IsEditing());
    TExcelTitle* editor = g.grid->Editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->objectName(), "FEdit");
    // An input method first sends the unfinished composition and later the commit. The cell must
    // ignore the first and be written, with a single change event, by the second.
    QInputMethodEvent preedit(QStringLiteral("zhong"), {});
    QApplication::sendEvent(editor, &preedit);
    EXPECT_EQ(g.Text(0, 0), "");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中文"));
    QApplication::sendEvent(editor, &commit);
    EXPECT_EQ(g.Text(0, 0), QStringLiteral("中文"));
    EXPECT_EQ(changes, 1);
    // QFontInfo reports the font really used rather than the one asked for, so this check needs
    // that family installed on the machine running the test.
    EXPECT_EQ(QFontInfo(g.grid->Columns()[0].Font()).family(), "WenQuanYi Zen Hei");
    // The text is already in the cell since the commit, so Return just closes the editor and must
    // not alter it.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(g.grid->IsEditing());
    EXPECT_EQ(g.Text(0, 0), QStringLiteral("中文"));
}

TEST(ExcelGridEditing, EditorDropsCharactersTheFilterRefuses) {
    Grid g(2, 3);
    // The filter is asked for each character of the commit separately. Of the three, the middle
    // one is U+6587 and is refused, while its neighbours are still written.
    g.grid->OnFilterChar = [](QObject*, int, int, QChar ch, bool& allowed) { allowed = ch != QChar(0x6587); };
    g.Click(0, 0);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中文字"));
    QApplication::sendEvent(g.grid->Editor(), &commit);
    EXPECT_EQ(g.Text(0, 0), QStringLiteral("中字"));
}

TEST(ExcelGridEditing, EditorStaysShutOnReadOnlyCells) {
    Grid g(2, 3);
    g.grid->Columns()[1].SetReadOnly(true);
    // The first click makes the cell current and the second, on the current cell, is the one that
    // would open the editor. Both are needed here because the grid starts at (0, 0).
    g.Click(1, 0);
    g.Click(1, 0);
    EXPECT_FALSE(g.grid->IsEditing());
    g.grid->SetReadOnly(true);
    g.Click(0, 0);
    g.Click(0, 0);
    EXPECT_FALSE(g.grid->IsEditing());
    // Keys typed into the grid take another path than the editor, and the read-only grid has to
    // refuse them as well.
    g.Type("5");
    EXPECT_EQ(g.Text(0, 0), "");
}

TEST(ExcelGridEditing, DownOnTheLastRowAddsARowAndUpRemovesItWhileEmpty) {
    Grid g(2, 3);
    g.grid->SetAutoAddRow(true);
    std::vector<int> inserted, deleted;
    g.grid->OnInsertRow = [&](QObject*, int row) { inserted.push_back(row); };
    g.grid->OnDeleteRow = [&](QObject*, int row) { deleted.push_back(row); };
    g.grid->SetRow(2);
    // Down on the last row adds row 3 and moves there. Nothing is typed into it, so the following
    // Up takes it away again and reports the same index to OnDeleteRow.
    g.Key(Qt::Key_Down);
    EXPECT_EQ(g.grid->RowCount(), 4);
    EXPECT_EQ(g.grid->Row(), 3);
    EXPECT_EQ(inserted, std::vector<int>{3});
    g.Key(Qt::Key_Up);
    EXPECT_EQ(g.grid->RowCount(), 3);
    EXPECT_EQ(g.grid->Row(), 2);
    EXPECT_EQ(deleted, std::vector<int>{3});

    // A last row with text in a hidden column is not empty: Up only moves.
    g.Key(Qt::Key_Down);
    // Emptiness is judged over hidden columns too; looking at visible ones alone would throw away
    // "kept" without the user seeing it.
    g.grid->Columns()[1].SetVisible(false);
    g.grid->SetCellText(1, 3, "kept");
    g.Key(Qt::Key_Up);
    EXPECT_EQ(g.grid->RowCount(), 4);
    EXPECT_EQ(g.grid->Row(), 2);
    EXPECT_EQ(deleted.size(), 1u);
}

TEST(ExcelGridEditing, WithoutAutoAddRowOrWhenReadOnlyDownStopsAtTheLastRow) {
    // One flag sets both properties, so each pass has a single reason to stay on row 2: first the
    // missing auto-add, then a read-only grid whose auto-add is switched on.
    for (bool readOnly : {false, true}) {
        Grid g(2, 3);
        g.grid->SetAutoAddRow(readOnly);
        g.grid->SetReadOnly(readOnly);
        g.grid->SetRow(2);
        g.Key(Qt::Key_Down);
        g.Key(Qt::Key_Return);
        EXPECT_EQ(g.grid->RowCount(), 3);
        EXPECT_EQ(g.grid->Row(), 2);
    }
}

TEST(ExcelGridEditing, InsertAddsAnEmptyRowAtTheCurrentRow) {
    Grid g(2, 5);
    for (int r = 0; r < 5; ++r) g.grid->SetCellText(0, r, QString::number(r));
    std::vector<int> inserted;
    g.grid->OnInsertRow = [&](QObject*, int row) { inserted.push_back(row); };
    // The new row takes index 3 and pushes the old text "3" down to row 4, while the current row
    // index stays where it was.
    g.grid->SetRow(3);
    g.Key(Qt::Key_Insert);
    EXPECT_EQ(inserted, std::vector<int>{3});
    EXPECT_EQ(g.grid->Row(), 3);
    EXPECT_EQ(g.Text(0, 3), "");
    EXPECT_EQ(g.Text(0, 4), "3");
}

TEST(ExcelGridEditing, CtrlDeleteRemovesTheCurrentRowButNeverTheOnlyOne) {
    Grid g(2, 3);
    g.Fill({"a", "b", "c"});
    int deleted = 0;
    g.grid->OnDeleteRow = [&](QObject*, int) { ++deleted; };
    g.grid->SetRow(1);
    g.Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.grid->RowCount(), 2);
    EXPECT_EQ(g.Text(0, 1), "c");
    EXPECT_EQ(deleted, 1);

    Grid one(2, 1);
    // This grid reports to the same counter, so a total that is still 1 shows that the refused
    // deletion raised no event.
    one.grid->OnDeleteRow = [&](QObject*, int) { ++deleted; };
    one.Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(one.grid->RowCount(), 1);
    EXPECT_EQ(deleted, 1);
}

TEST(ExcelGridEditing, DeleteEmptiesTheSelectionButNotReadOnlyColumns) {
    Grid g(3, 3);
    g.Fill({"a\tb\tc", "d\te\tf", "g\th\ti"});
    g.grid->Columns()[1].SetReadOnly(true);
    // Two steps right and one down select columns 0 to 2 of rows 0 and 1. Column 1 is read-only
    // and keeps "b"; row 2 lies outside and keeps "g".
    g.Key(Qt::Key_Right, Qt::ShiftModifier);
    g.Key(Qt::Key_Right, Qt::ShiftModifier);
    g.Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(g.grid->SelectArea(), (TGridRect{0, 0, 2, 1}));
    g.Key(Qt::Key_Delete);
    EXPECT_EQ(g.Text(0, 0), "");
    EXPECT_EQ(g.Text(1, 0), "b");
    EXPECT_EQ(g.Text(2, 1), "");
    EXPECT_EQ(g.Text(0, 2), "g");
}

// The column and row are those expected after the key, starting from cell (1, 2).
struct MoveCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    int col;
    int row;
};

TEST(ExcelGridEditing, KeysMoveTheCurrentCellOverVisibleColumns) {
    const MoveCase cases[] = {
        {"Right skips hidden", Qt::Key_Right, {}, 3, 2},
        {"Left", Qt::Key_Left, {}, 0, 2},
        {"End", Qt::Key_End, {}, 4, 2},
        {"Home", Qt::Key_Home, {}, 0, 2},
        {"Page Down", Qt::Key_PageDown, {}, 1, 5},
        {"Page Up", Qt::Key_PageUp, {}, 1, 0},
        {"Ctrl End", Qt::Key_End, Qt::ControlModifier, 4, 5},
        {"Ctrl Home", Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {"Enter", Qt::Key_Return, {}, 1, 3},
        {"Shift Enter", Qt::Key_Return, Qt::ShiftModifier, 1, 1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(5, 6);
        // With column 2 hidden, Right from column 1 must land on 3. Page Down and Page Up have
        // fewer rows ahead than a page, so they stop at rows 5 and 0.
        g.grid->Columns()[2].SetVisible(false);
        g.grid->SetCol(1);
        g.grid->SetRow(2);
        int reported = 0;
        // The handler is attached after the starting cell is set, so the setup moves are not
        // counted.
        g.grid->OnColRowChanged = [&](QObject*, int, int) { ++reported; };
        g.Key(c.key, c.mods);
        EXPECT_EQ(g.grid->Col(), c.col);
        EXPECT_EQ(g.grid->Row(), c.row);
        EXPECT_EQ(g.grid->SelectArea(), (TGridRect{c.col, c.row, c.col, c.row}));
        // At least one report is required and not exactly one, which leaves open how often a key
        // that changes both column and row reports.
        EXPECT_GE(reported, 1);
    }
}

// Inside a selection of several cells Enter goes down the column, then to the top of the next one,
// and from the last cell back to the first. Shift+Enter takes the same path backwards, so from (1,
// 1) it wraps to (2, 2). The selection itself must not collapse during the walk.
TEST(ExcelGridEditing, EnterWalksThroughALargerSelectionColumnByColumn) {
    Grid g(3, 4);
    g.grid->SetCol(1);
    g.grid->SetRow(1);
    g.Key(Qt::Key_Right, Qt::ShiftModifier);
    g.Key(Qt::Key_Down, Qt::ShiftModifier);
    const TGridRect area{1, 1, 2, 2};
    ASSERT_EQ(g.grid->SelectArea(), area);
    const std::pair<int, int> walk[] = {{1, 2}, {2, 1}, {2, 2}, {1, 1}};
    for (auto [col, row] : walk) {
        g.Key(Qt::Key_Return);
        EXPECT_EQ(g.grid->Col(), col);
        EXPECT_EQ(g.grid->Row(), row);
        EXPECT_EQ(g.grid->SelectArea(), area);
    }
    g.Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(std::make_pair(g.grid->Col(), g.grid->Row()), std::make_pair(2, 2));
}

TEST(ExcelGridEditing, EnterFillsStarDownAndArrowRightWithoutEvents) {
    Grid g(4, 5);
    g.grid->SetAutoFillDown(true);
    g.grid->SetAutoFillRight(true);
    g.grid->Columns()[0].SetReadOnly(true);  // the fill writes as the program, not as the user
    int events = 0;
    g.grid->OnCellChange = [&](QObject*, int, int, QString&) { ++events; };
    // A trailing star is a fill command: Enter strips it and writes "3" from this row to the last
    // one, so rows 1 to 4 change and row 0 above stays empty.
    g.grid->SetCellText(0, 1, "3*");
    g.grid->SetRow(1);
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.Text(0, 0), "");
    for (int r = 1; r < 5; ++r) EXPECT_EQ(g.Text(0, r), "3") << r;
    // An Enter that fills does not also move down.
    EXPECT_EQ(g.grid->Row(), 1);
    // The arrow does the same along the row, from the current column to the last. Column 0 lies to
    // the left and keeps the "3" from the first fill.
    g.grid->SetCellText(1, 2, "x>");
    g.grid->SetCol(1);
    g.grid->SetRow(2);
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.Text(0, 2), "3");
    for (int c = 1; c < 4; ++c) EXPECT_EQ(g.Text(c, 2), "x") << c;
    EXPECT_EQ(events, 0);
}

TEST(ExcelGridEditing, EnterWritesWhatTheAssignmentHandlerReturns) {
    Grid g(2, 3);
    g.grid->SetCellText(0, 0, "7");
    // The handler receives the text by reference, and what it leaves there is written to the cell
    // before Enter moves on to the next row.
    g.grid->OnCellAssignment = [](QObject*, int, int, QString& text) { text += "0"; };
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.Text(0, 0), "70");
    EXPECT_EQ(g.grid->Row(), 1);
}

TEST(ExcelGridEditing, KeyDownHandlerCanCancelTheGridsOwnHandling) {
    Grid g(2, 3);
    // The key is passed by reference too. Setting it to 0 stops the grid's own handling, so the
    // current row does not move.
    g.grid->OnKeyDown = [](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Down) key = 0;
    };
    g.Key(Qt::Key_Down);
    EXPECT_EQ(g.grid->Row(), 0);
}

TEST(ExcelGridEditing, DisabledGridIgnoresKeysAndClicks) {
    Grid g(2, 3);
    g.grid->SetEnabled(false);
    g.Type("5");
    g.Key(Qt::Key_Down);
    g.Click(1, 2);
    EXPECT_EQ(g.Text(0, 0), "");
    EXPECT_EQ(g.grid->Row(), 0);
    EXPECT_EQ(g.grid->Col(), 0);
}

}  // namespace

namespace {

TEST(ExcelGridEditing, KeysAfterCodeMovedTheCurrentCellOutsideActInsideTheGrid) {
    struct Case {
        int key;
        const char* typed;
    } cases[] = {{Qt::Key_Return, ""}, {Qt::Key_5, "5"}, {Qt::Key_Delete, ""}};
    for (const Case& c : cases) {
        ShownGrid<> g(2, 3);
        // The setters are called with a cell outside the 2 by 3 grid, as window code may do. The
        // key must then act on the nearest cell inside: row 7 becomes the last row, 2, and column
        // -4 becomes 0, so a typed "5" is found in (0, 2).
        g.grid->SetRow(7);
        g.grid->SetCol(-4);
        EXPECT_NO_THROW(g.Key(c.key));
        EXPECT_EQ(g.grid->Col(), 0);
        EXPECT_GE(g.grid->Row(), 2);
        EXPECT_EQ(g.Text(0, 2), c.typed);
    }
}

}  // namespace

namespace {

TEST(ExcelGridEditing, EscapeIsLeftToTheWindowWhileMovesAndTypingAreTaken) {
    ShownGrid<> g(2, 3);
    struct Case {
        int key;
        QString text;
        bool accepted;
    } cases[] = {{Qt::Key_Escape, "\x1b", false},
                 {Qt::Key_F5, "", false},
                 {Qt::Key_Down, "", true},
                 {Qt::Key_Return, "\r", true},
                 {Qt::Key_A, "a", true}};
    for (const Case& c : cases) {
        // The event is built by hand because its accepted flag has to be read after delivery. Qt
        // passes a key that was not accepted on to the parent, which is how Escape and F5 reach
        // the window. Escape carries a control character as its text, which must not count as
        // typing.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(g.grid.get(), &press);
        EXPECT_EQ(press.isAccepted(), c.accepted) << c.key;
    }
}

}  // namespace

namespace {

TEST(ExcelGridEditing, RemovingSelectedColumnsShrinksTheSelectionIntoTheGrid) {
    ShownGrid<> g(4, 3);
    g.Fill({"a\tb\tc\td"});
    g.grid->SetCol(1);
    g.Key(Qt::Key_Right, Qt::ShiftModifier);
    g.Key(Qt::Key_Right, Qt::ShiftModifier);
    // The higher index goes first so that index 2 still means the same column in the second call.
    g.grid->Columns().Delete(3);
    g.grid->Columns().Delete(2);
    // The selection covered columns 1 to 3 and has to shrink to column 1. If it kept the old right
    // edge, the Delete key below would address columns that no longer exist.
    EXPECT_EQ(g.grid->SelectArea(), (TGridRect{1, 0, 1, 0}));
    EXPECT_NO_THROW(g.Key(Qt::Key_Delete));
    EXPECT_EQ(g.Text(0, 0), "a");
    EXPECT_EQ(g.Text(1, 0), "");
}

}  // namespace

namespace {

TEST(ExcelGridEditing, GridKeysWinOverWindowShortcutsOnTheSameKeys) {
    QWidget window;
    // The window owns the grid as its parent and there is no layout, so the grid is sized by hand
    // further down.
    auto* grid = new TExcelGrid(&window);
    grid->SetColCount(2);
    grid->SetRowCount(3);
    grid->SetCellText(0, 0, "a");
    grid->SetCellText(0, 1, "b");
    int triggered = 0;
    auto* action = new QAction(&window);
    // Both keys trigger the same action. Delete has a meaning in the grid and must not reach it;
    // F2 has none and must, which also proves that the action works at all.
    action->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_F2)});
    QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
    window.addAction(action);
    window.resize(300, 200);
    grid->resize(300, 200);
    window.show();
    window.activateWindow();
    // Window shortcuts fire in the active window only, so without this wait the count of 0 for
    // Delete would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->GetCellText(0, 0), "");
    EXPECT_EQ(triggered, 0);
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(triggered, 1);
}

}  // namespace
