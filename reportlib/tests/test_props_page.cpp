// The two-column property grid used as a user uses it: rows folded and
// unfolded through their box, values typed, cycled, picked from the
// drop-down list or set through the ellipsis button, the splitter and the
// wheel kept within their limits, rebuilds batched.
#include "reportlib/designer/props_page.h"

#include "reportlib/tests/report_fixtures.h"
#include "testing/user_steps.h"

#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <stdexcept>

using namespace kest;

namespace {

// A row whose list and actions the test sets: the double-click takes the
// next entry, the ellipsis writes "edited", and "bad" is refused.
class TestItem : public TPropsPageItem {
public:
    using TPropsPageItem::TPropsPageItem;
    QStringList values;
    // Replaces what the caller passed in instead of adding to it.
    void GetPickList(QStringList& list) override { list = values; }
    // Throws before the base class is reached, so a refused value leaves the stored one untouched.
    void SetValue(const QString& value) override {
        if (value == QLatin1String("bad")) throw std::runtime_error("bad value");
        TPropsPageItem::SetValue(value);
    }
    void DblClick() override {
        // A value that is not in the list has index -1 and so moves to entry 0, and the last entry
        // wraps round: with False and True, True is index 1 and (1 + 1) % 2 gives False. The check
        // for an empty list also prevents a division by zero.
        if (!values.isEmpty()) SetValue(values.value((values.indexOf(GetValue()) + 1) % values.size()));
    }
    void Edit() override { SetValue(QStringLiteral("edited")); }
};

class TestPage : public TCustomPropsPage {
public:
    using TCustomPropsPage::TCustomPropsPage;

protected:
    // The page makes its rows through this method, so every row is a TestItem. The static_cast in
    // AddRow relies on that.
    TPropsPageItem* CreateItem(TPropsPageItem* parent) override { return new TestItem(this, parent); }
};

class PropsPageTest : public ::testing::Test {
protected:
    PropsPageTest() {
        // The width fixes the splitter's upper limit in the tests below: 229 - 40 = 189. The
        // height leaves too little room for 40 rows, which the wheel test needs.
        page.resize(229, 300);
        page.show();
        // Clicks and focus need a window that is really on screen. EXPECT is used because a fatal
        // assertion cannot return from a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    TestItem* AddRow(const QString& caption, const QString& value, TEditStyle style = esSimple,
                     const QStringList& values = {}, TPropsPageItem* parent = nullptr) {
        auto* item = static_cast<TestItem*>(parent ? parent->Add() : page.Items().Add());
        // Gathers the changes to the new row into one rebuild. The pair nests, so inside a test's
        // own update it triggers nothing until the outer one ends.
        page.BeginUpdate();
        item->SetCaption(caption);
        item->SetDisplayValue(value);
        item->SetEditStyle(style);
        item->values = values;
        page.EndUpdate();
        return item;
    }
    // A negative x means the middle of the cell; otherwise x counts from the cell's left edge. The
    // point is in viewport coordinates and the row has to be scrolled into view.
    QPoint CellPoint(int column, int row, int x = -1) {
        const QRect cell = page.CellRect(column, row);
        return {x < 0 ? cell.center().x() : cell.left() + x, cell.center().y()};
    }
    void ClickCell(int column, int row, int x = -1) { gui_test::ClickAsUser(page.viewport(), CellPoint(column, row, x)); }
    // A click on the box of the row's item.
    void ClickBox(TPropsPageItem* item) { ClickCell(0, item->Row(), item->Indent() + 6); }
    static void DoubleClick(QWidget* widget, QPoint at) {
        QWidget* window = widget->window();
        // Sent to the native window and not to the widget, so Qt finds the target itself, as it
        // does for a real mouse.
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
    }
    TPropsPageInplaceEdit* Editor() { return page.InplaceEditor(); }
    // Selects the row by a click on its value, where the editor then sits.
    TPropsPageInplaceEdit* EditRow(TPropsPageItem* item) {
        ClickCell(1, item->Row());
        EXPECT_EQ(page.CurrentItem(), item);
        EXPECT_TRUE(Editor()->isVisible() && Editor()->hasFocus());
        return Editor();
    }
    void Wheel(int steps) {
        const QPoint at = CellPoint(1, page.TopRow());
        // One notch of a wheel is 120 units. Positive steps turn it away from the user and scroll
        // up, negative ones scroll down.
        QWheelEvent wheel(at, page.viewport()->mapToGlobal(at), {}, {0, steps * 120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(page.viewport(), &wheel);
    }
    TestPage page;
};

TEST_F(PropsPageTest, TheBoxFoldsAndUnfoldsAndADoubleClickOnTheCaptionToo) {
    TestItem* font = AddRow(QStringLiteral("Font"), QString());
    AddRow(QStringLiteral("Size"), QStringLiteral("9"), esSimple, {}, font);
    AddRow(QStringLiteral("Bold"), QStringLiteral("False"), esSimple, {}, font);
    TestItem* tag = AddRow(QStringLiteral("Tag"), QStringLiteral("0"));
    // Four items but two rows, since the children of a folded item take none.
    ASSERT_EQ(page.RowCount(), 2);
    EXPECT_TRUE(font->CanExpand());
    EXPECT_FALSE(tag->CanExpand());  // no children, no box

    ClickBox(font);
    EXPECT_TRUE(font->Expanded());
    ASSERT_EQ(page.RowCount(), 4);
    EXPECT_EQ(page.RowItem(1)->FullCaption(), QStringLiteral("Font.Size"));
    EXPECT_EQ(page.RowItem(1)->Indent(), 10);
    // Unfolded, the rows are Font, Size, Bold and Tag, so Tag moves from row 1 to row 3.
    EXPECT_EQ(tag->Row(), 3);
    ClickBox(font);
    EXPECT_FALSE(font->Expanded());
    EXPECT_EQ(page.RowCount(), 2);
    EXPECT_EQ(tag->Row(), 1);

    // The same spot that folds Font must do nothing on a row without children.
    ClickBox(tag);
    EXPECT_FALSE(tag->Expanded());
    EXPECT_EQ(page.RowCount(), 2);

    // An offset of 40 lies to the right of the box, so this tests the caption and not a second way
    // of hitting the box.
    DoubleClick(page.viewport(), CellPoint(0, font->Row(), 40));
    EXPECT_TRUE(font->Expanded());
    DoubleClick(page.viewport(), CellPoint(0, font->Row(), 40));
    EXPECT_FALSE(font->Expanded());
}

TEST_F(PropsPageTest, EnterAppliesATypedValueAndEscapeRestoresIt) {
    AddRow(QStringLiteral("Width"), QStringLiteral("100"));
    TestItem* caption = AddRow(QStringLiteral("Caption"), QStringLiteral("甲"));
    TPropsPageInplaceEdit* editor = EditRow(caption);
    EXPECT_EQ(editor->text(), QStringLiteral("甲"));
    // Selects the old text so that the typing replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    kesttest::TypeText(editor, QStringLiteral("乙丙"));
    EXPECT_EQ(caption->GetValue(), QStringLiteral("甲"));  // not before Enter
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caption->GetValue(), QStringLiteral("乙丙"));
    // Enter leaves the whole text selected. That is why the keys typed next give "xyz" and not
    // "乙丙xyz".
    EXPECT_EQ(editor->selectedText(), QStringLiteral("乙丙"));

    QTest::keyClicks(editor, QStringLiteral("xyz"));
    EXPECT_EQ(editor->text(), QStringLiteral("xyz"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(editor->text(), QStringLiteral("乙丙"));
    EXPECT_EQ(caption->GetValue(), QStringLiteral("乙丙"));

    // Moving to another row applies the edit of the row left.
    kesttest::TypeText(editor, QStringLiteral("丁"));
    // Caption is row 1, so Up goes to row 0. The typed text is stored in the row being left before
    // the editor takes over the value 100 of Width.
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(page.Row(), 0);
    EXPECT_EQ(caption->GetValue(), QStringLiteral("丁"));
    EXPECT_EQ(editor->text(), QStringLiteral("100"));
}

TEST_F(PropsPageTest, ARefusedValueIsReportedAndTheRowKeepsItsValue) {
    TestItem* width = AddRow(QStringLiteral("Width"), QStringLiteral("100"));
    TPropsPageInplaceEdit* editor = EditRow(width);
    QStringList seen;
    // Queued before the keys, because the Return key does not come back while the message box is
    // open. The timer fires in the box's loop and closes it; seen stays empty if no box came up.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen << box->text();
            box->accept();
        }
    });
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("bad"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(seen, QStringList{QStringLiteral("bad value")});
    // Both must go back: the row never took the value, and the editor must not go on showing the
    // refused text.
    EXPECT_EQ(width->GetValue(), QStringLiteral("100"));
    EXPECT_EQ(editor->text(), QStringLiteral("100"));
}

TEST_F(PropsPageTest, ADoubleClickOrCtrlEnterTakesTheNextValueOfAListOnlyRowWhichIgnoresTyping) {
    AddRow(QStringLiteral("Caption"), QStringLiteral("甲"));
    TestItem* visible = AddRow(QStringLiteral("Visible"), QStringLiteral("True"), esPickList,
                               {QStringLiteral("False"), QStringLiteral("True")});
    // Limits the row to the entries of its list, so the editor takes no free text.
    visible->SetDropDownList(true);
    TPropsPageInplaceEdit* editor = EditRow(visible);
    // From True, index 1, the double-click wraps round to False; Ctrl+Enter then goes on to True
    // again.
    DoubleClick(editor, {5, editor->height() / 2});
    EXPECT_EQ(visible->GetValue(), QStringLiteral("False"));
    EXPECT_EQ(editor->text(), QStringLiteral("False"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(visible->GetValue(), QStringLiteral("True"));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("True"));

    QTest::keyClicks(editor, QStringLiteral("abc"));
    kesttest::TypeText(editor, QStringLiteral("是"));
    // The Caption row above exists for this step: without a row to move to, Up would stay here
    // anyway and prove nothing.
    QTest::keyClick(editor, Qt::Key_Up);  // arrows go nowhere either
    EXPECT_EQ(editor->text(), QStringLiteral("True"));
    EXPECT_EQ(page.CurrentItem(), visible);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(visible->GetValue(), QStringLiteral("True"));
}

TEST_F(PropsPageTest, TheDropDownOffersTheItemsListAndAClickOnAnEntryAppliesIt) {
    TestItem* align = AddRow(QStringLiteral("Alignment"), QStringLiteral("taCenter"), esPickList,
                             {QStringLiteral("taLeftJustify"), QStringLiteral("taRightJustify"), QStringLiteral("taCenter")});
    TPropsPageInplaceEdit* editor = EditRow(align);
    ASSERT_TRUE(editor->Button()->isVisible());
    gui_test::ClickAsUser(editor->Button());
    QListWidget* list = editor->PickList();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 3);
    // The list opens on the row's present value, from which the arrow keys then move.
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("taCenter"));
    // Three entries at the height of one, plus 4 pixels.
    EXPECT_EQ(list->height(), 3 * list->sizeHintForRow(0) + 4);
    EXPECT_GE(list->width(), editor->width());
    EXPECT_TRUE(editor->hasFocus());  // the list never takes it

    // A press elsewhere only closes the list.
    gui_test::ClickAsUser(page.viewport(), CellPoint(0, 0));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(align->GetValue(), QStringLiteral("taCenter"));

    gui_test::ClickAsUser(editor->Button());
    ASSERT_TRUE(list->isVisible());
    gui_test::ClickAsUser(list->viewport(), list->visualItemRect(list->item(1)).center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(align->GetValue(), QStringLiteral("taRightJustify"));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("taRightJustify"));

    // Alt+Down opens it from the keyboard, Down moves in it, Enter takes it.
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(list->isVisible());
    // The keys go to the editor, which has the focus, and still steer the list. The value is
    // taRightJustify, index 1, so one step down reaches taCenter.
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(align->GetValue(), QStringLiteral("taCenter"));
}

TEST_F(PropsPageTest, AnEmptyDropDownIsTwentyPixelsHigh) {
    TestItem* empty = AddRow(QStringLiteral("DataField"), QString(), esPickList);
    TPropsPageInplaceEdit* editor = EditRow(empty);
    gui_test::ClickAsUser(editor->Button());
    ASSERT_TRUE(editor->PickList()->isVisible());
    // With no entries the height cannot come from the row count, which would leave 4 pixels; a
    // fixed height keeps the empty list visible.
    EXPECT_EQ(editor->PickList()->height(), 20);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->PickList()->isVisible());
}

TEST_F(PropsPageTest, TheEllipsisButtonRunsTheRowsEditAction) {
    TestItem* lines = AddRow(QStringLiteral("Lines"), QStringLiteral("(TStrings)"), esEllipsis);
    TestItem* plain = AddRow(QStringLiteral("Name"), QStringLiteral("lbl"));
    TPropsPageInplaceEdit* editor = EditRow(lines);
    ASSERT_TRUE(editor->Button()->isVisible());
    EXPECT_EQ(editor->Button()->text(), QStringLiteral("..."));
    gui_test::ClickAsUser(editor->Button());
    EXPECT_EQ(lines->GetValue(), QStringLiteral("edited"));
    // The action changes the row and not the editor's text, so this checks that the editor follows
    // a value set from outside.
    EXPECT_EQ(editor->text(), QStringLiteral("edited"));
    EditRow(plain);
    // The shared editor has to hide its button again when it moves to a plain row.
    EXPECT_FALSE(editor->Button()->isVisible());
}

TEST_F(PropsPageTest, ReadOnlyRowsShowTheGridsLookAndTakeNoText) {
    TestItem* lines = AddRow(QStringLiteral("Lines"), QStringLiteral("(TStrings)"));
    lines->SetReadOnly(true);
    TPropsPageInplaceEdit* editor = EditRow(lines);
    EXPECT_TRUE(editor->ReadOnlyStyle());
    EXPECT_EQ(editor->palette().color(QPalette::Text), page.ValuesColor());
    QTest::keyClicks(editor, QStringLiteral("x"));
    // Enter is pressed as well, so that a text which slipped into the editor would be stored and
    // noticed.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(lines->GetValue(), QStringLiteral("(TStrings)"));
}

TEST_F(PropsPageTest, TheSplitterKeepsFortyPixelsOnEitherSideAndFollowsADrag) {
    const struct {
        int asked;
        int caption;
    } cases[] = {{10, 40}, {300, 189}, {100, 100}, {40, 40}, {189, 189}};
    for (const auto& c : cases) {
        page.SetSplitter(c.asked);
        EXPECT_EQ(page.Splitter(), c.caption) << c.asked;
    }
    AddRow(QStringLiteral("Width"), QStringLiteral("100"));
    page.SetSplitter(100);
    QWidget* window = page.window();
    const int y = page.CellRect(0, 0).center().y();
    // The mouse events go to the window, so a point in the viewport is mapped first.
    auto at = [&](int x) { return page.viewport()->mapTo(window, QPoint(x, y)); };
    // The press is 2 pixels left of the splitter, and the drag keeps that distance: the mouse at
    // 128 puts the splitter at 130, not at 128.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at(98));
    QTest::mouseMove(window->windowHandle(), at(128));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at(128));
    EXPECT_EQ(page.Splitter(), 130);
    // The open editor has to move along with the value column.
    EXPECT_EQ(Editor()->x(), 130);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at(128));
    // The mouse at 5 would put the splitter at 7, so a drag is held to the same 40 pixels as
    // SetSplitter.
    QTest::mouseMove(window->windowHandle(), at(5));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at(5));
    EXPECT_EQ(page.Splitter(), 40);
}

TEST_F(PropsPageTest, ARebuildAskedForInsideAnUpdateRunsOnceAtItsEnd) {
    const int before = page.RebuildCount();
    page.BeginUpdate();
    page.BeginUpdate();
    // Each AddRow opens and closes an update of its own inside the two here, so five inner ends
    // also pass without a rebuild.
    for (int i = 0; i < 5; ++i) AddRow(QStringLiteral("Row%1").arg(i), QString::number(i));
    page.EndUpdate();
    EXPECT_EQ(page.RebuildCount(), before);
    // The items exist already, but the rows come only from a rebuild.
    EXPECT_EQ(page.RowCount(), 0);
    page.EndUpdate();
    EXPECT_EQ(page.RebuildCount(), before + 1);
    EXPECT_EQ(page.RowCount(), 5);
    page.Items().Clear();
    // Outside an update the change shows at once, and the current item may not go on pointing at a
    // deleted row.
    EXPECT_EQ(page.RowCount(), 0);
    EXPECT_EQ(page.CurrentItem(), nullptr);
}

TEST_F(PropsPageTest, TheWheelStopsAtTheTopAndAtTheLastPage) {
    page.BeginUpdate();
    for (int i = 0; i < 40; ++i) AddRow(QStringLiteral("Row%1").arg(i), QString::number(i));
    page.EndUpdate();
    // The highest top row that still fills the page: 40 rows less those that fit.
    const int lastTop = 40 - page.VisibleRowCount();
    ASSERT_GT(lastTop, 0);
    Wheel(1);
    EXPECT_EQ(page.TopRow(), 0);
    Wheel(-1);
    Wheel(-1);
    EXPECT_EQ(page.TopRow(), 2);
    // 60 notches are more than 40 rows can use, so the limit is reached whatever the row height.
    for (int i = 0; i < 60; ++i) Wheel(-1);
    EXPECT_EQ(page.TopRow(), lastTop);
    EXPECT_EQ(page.verticalScrollBar()->value(), lastTop);
    EXPECT_EQ(page.verticalScrollBar()->maximum(), lastTop);
    // One notch back moves at once, so the notches spent at the bottom were not saved up.
    Wheel(1);
    EXPECT_EQ(page.TopRow(), lastTop - 1);
    // A click on a scrolled row selects that row.
    ClickCell(1, page.TopRow());
    EXPECT_EQ(page.Row(), lastTop - 1);
}

// The caption column shows the box and the indented caption; the value
// column the value in the values colour.
TEST_F(PropsPageTest, CellsAreDrawnWithBoxIndentAndValuesColour) {
    // The child row below gives Font its box. It stays folded, so the box shows a plus and Name
    // becomes row 1.
    TestItem* font = AddRow(QStringLiteral("Font"), QStringLiteral("(TFont)"));
    AddRow(QStringLiteral("Size"), QStringLiteral("9"), esSimple, {}, font);
    AddRow(QStringLiteral("Name"), QStringLiteral("WWWWWW"));
    page.SetColor(QColor(0xC0, 0xE0, 0xE0));
    page.SetValuesColor(QColor(0, 128, 128));
    const QImage drawn = page.viewport()->grab().toImage();
    // The box is 9 by 9 pixels, 2 to the right of the indent and 3 from the top. Its corner tests
    // the black frame and the pixel inside that the white filling.
    const QRect box(font->Indent() + 2, 3, 9, 9);
    EXPECT_EQ(drawn.pixelColor(box.topLeft()), QColor(Qt::black));
    EXPECT_EQ(drawn.pixelColor(box.left() + 1, box.top() + 1), QColor(Qt::white));
    // The centre is at 4, 4, so this pixel, one above it, belongs to the upright stroke. A minus
    // would leave it white.
    EXPECT_EQ(drawn.pixelColor(box.left() + 4, box.top() + 3), QColor(Qt::black));  // the plus
    bool valueInk = false;
    const QRect value = page.CellRect(1, 1);
    for (int x = value.left(); x < value.right(); ++x)
        for (int y = value.top(); y < value.bottom() - 2; ++y)
            valueInk = valueInk || drawn.pixelColor(x, y) == QColor(0, 128, 128);
    EXPECT_TRUE(valueInk);
    // A point near the right end of the cell, past the text, must show the page's own colour.
    EXPECT_EQ(drawn.pixelColor(value.right() - 5, value.top() + 4), QColor(0xC0, 0xE0, 0xE0));
}

}  // namespace
