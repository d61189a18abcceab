// The flat entry fields driven by real key and mouse events, checked by their
// text, their label's place and the pixels they draw.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "testing/gui_test_env.h"
#include "CorvaClient/foundation/controls/kest_combo_box.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/controls/kest_memo.h"
#include "CorvaClient/foundation/controls/my_edit.h"

using gui_test::ColorAt;
using gui_test::Name;
using gui_test::Rendered;

namespace {

// The first two are the defaults TMyedit starts with for its focused background and its border;
// the combo box tests compare with the same border colour.
const QString kGreen = Name(210, 238, 168);
const QString kBorder = Name(170, 223, 91);
const QString kWhite = Name(255, 255, 255);

// A shown, active window with a digit field and a second field to move the
// focus to.
struct EditWindow {
    // Declared first, because both fields take it as parent when they are created, and it deletes
    // them at the end. Creation order also makes edit come before other in the tab order.
    QWidget window;
    TMyedit* edit = new TMyedit(&window);
    TMyedit* other = new TMyedit(&window);

    EditWindow() {
        window.resize(300, 120);
        // The fields still follow their parent's colour here, so this makes their flat colour
        // white.
        window.setPalette(QPalette(Qt::white));
        edit->move(10, 10);
        other->move(10, 60);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        gui_test::MoveMouseAway(window);
    }
};

// One run of typing: the text and the caret or selection before it, the characters typed and the
// text they must leave. A selLength above 0 selects from selStart.
struct DigitCase {
    const char* start;
    int selStart;  // caret position when selLength is 0
    int selLength;
    const char* typed;
    const char* expected;
};

// Characters are judged one at a time against the text so far. In "a1b,2 " the letters, the comma
// and the space are dropped and "12" remains; in "05" the zero enters an empty field and the 5 is
// an ordinary digit.
const DigitCase kDigitCases[] = {
    {"", 0, 0, "1.5", "1.5"}, {"1.5", 3, 0, ".", "1.5"},  // a second point
    {"", 0, 0, ".", ""},                                  // a point in front
    {"", 0, 0, "-12", "-12"}, {"-12", 3, 0, "-", "-12"},  // a second minus
    {"12", 2, 0, "-", "12"},                              // minus only at the start
    {"12", 0, 0, "-", "-12"}, {"12", 0, 0, "0", "12"},    // no zero in front of a number
    {"", 0, 0, "00", "0"},                                // no second zero after a leading zero
    {"", 0, 0, "05", "05"},   {"0", 1, 0, ".50", "0.50"}, {"", 0, 0, "a1b,2 ", "12"},  // anything else is dropped
    {"12", 0, 2, "0", "0"},                                                            // typing over the whole text
    {"1.5", 1, 2, ".", "1."},  // the replaced point does not count
    {"12", 2, 0, "\b", "1"},
};

// Sends one key per character, so the filter sees the text grow step by step. '\b' in the table
// stands for the Backspace key.
void TypeKeys(QWidget* widget, const char* keys) {
    for (const char* k = keys; *k; ++k) {
        if (*k == '\b')
            QTest::keyClick(widget, Qt::Key_Backspace);
        else
            QTest::keyClicks(widget, QString(QChar::fromLatin1(*k)));
    }
}

}  // namespace

TEST(MyEdit, DigitFilterKeepsOnlyANumberBeingTyped) {
    EditWindow w;
    w.edit->setMustDigital(true);
    w.edit->setFocus();
    for (const DigitCase& c : kDigitCases) {
        // setText does not go through the key filter, so a case can start from any text. The one
        // field is reused, and each case therefore sets text and caret or selection anew.
        w.edit->setText(QString::fromLatin1(c.start));
        if (c.selLength > 0)
            w.edit->setSelection(c.selStart, c.selLength);
        else
            w.edit->setCursorPosition(c.selStart);
        TypeKeys(w.edit, c.typed);
        EXPECT_EQ(w.edit->text(), QString::fromLatin1(c.expected))
            << "start '" << c.start << "', typed '" << c.typed << "'";
    }
}

TEST(MyEdit, DigitFieldRefusesAPastedWordButNotAFieldWithoutTheMode) {
    EditWindow w;
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    w.edit->setMustDigital(true);
    w.edit->setFocus();
    w.edit->setText(QStringLiteral("5"));
    // The shortcut's key event carries a character that is no digit, so filterDigit drops it and
    // QLineEdit does not start the paste. The other field has the mode off and passes the same key
    // on.
    QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.edit->text(), QStringLiteral("5"));

    w.other->setFocus();
    QTest::keyClick(w.other, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.other->text(), QStringLiteral("abc"));
}

TEST(MyEdit, LeavingADigitFieldCompletesTheNumber) {
    const struct {
        const char* text;
        const char* afterLeaving;
    } cases[] = {{"12.", "12.0"}, {"", "0"}, {"   ", "0"}, {"-3", "-3"}};
    EditWindow w;
    w.edit->setMustDigital(true);
    for (const auto& c : cases) {
        w.edit->setFocus();
        w.edit->setText(QString::fromLatin1(c.text));
        // Created inside the loop, after the text is set, so each case counts just the signals of
        // its own focus change.
        QSignalSpy finished(w.edit, &QLineEdit::editingFinished);
        w.other->setFocus();
        EXPECT_EQ(w.edit->text(), QString::fromLatin1(c.afterLeaving)) << "'" << c.text << "'";
        // Completing the text with setText raises no editingFinished of its own; the one signal
        // comes from QLineEdit handling the loss of focus.
        EXPECT_EQ(finished.count(), 1);
    }
}

// The text is judged in both directions of the switch. "x1" can stand in a digit field at all
// because setText is not filtered.
TEST(MyEdit, ChangingTheDigitModeEmptiesATextThatIsNoNumber) {
    const struct {
        bool from;
        const char* text;
        const char* after;
    } cases[] = {{false, "abc", ""}, {false, "12.5", "12.5"}, {true, "x1", ""}, {true, "-7", "-7"}};
    for (const auto& c : cases) {
        TMyedit edit;
        edit.setMustDigital(c.from);
        edit.setText(QString::fromLatin1(c.text));
        edit.setMustDigital(!c.from);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.after)) << c.text;
        edit.setMustDigital(!c.from);  // the same value again changes nothing
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.after));
    }
}

// Typing "1x92" traces the whole path: 1 becomes 7, x is stopped by the digit filter before
// OnPress, 9 is dropped by OnPress and 2 passes. OnPress has then seen "192" and the field holds
// "72".
TEST(MyEdit, OnPressSeesFilteredCharactersAndMayReplaceThem) {
    EditWindow w;
    QString seen;
    w.edit->OnPress = [&](TMyedit* sender, QChar& key) {
        EXPECT_EQ(sender, w.edit);
        seen += key;
        if (key == u'1')
            key = u'7';
        else if (key == u'9')
            key = QChar();
    };
    w.edit->setMustDigital(true);
    w.edit->setFocus();
    QTest::keyClicks(w.edit, QStringLiteral("1x92"));
    EXPECT_EQ(seen, QStringLiteral("192"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("72"));
}

TEST(MyEdit, TabIntoAFieldDoesNotSelectItsText) {
    EditWindow w;
    w.edit->setText(QStringLiteral("keep"));
    w.other->setFocus();
    QTest::keyClick(w.other, Qt::Key_Backtab);
    // An assertion, since a field without the focus would have no selection either and the next
    // check would prove nothing.
    ASSERT_TRUE(w.edit->hasFocus());
    EXPECT_FALSE(w.edit->hasSelectedText());
}

// The threshold is a growth of 4: from 2 to 6 characters confirms, from 2 to 5 does not. Nor does
// a text that shrinks by 4, or the same growth with the option off.
TEST(MyEdit, AGrowthOfFourCharactersAtOnceConfirmsTheInput) {
    const struct {
        bool autoEnter;
        const char* before;
        const char* after;
        int enters;
    } cases[] = {
        {true, "ab", "ab1234", 1},
        {true, "ab", "ab123", 0},
        {false, "ab", "ab1234", 0},
        {true, "abcdef", "ab", 0},
    };
    for (const auto& c : cases) {
        TMyedit edit;
        edit.setAutoEnterDown(c.autoEnter);
        edit.setText(QString::fromLatin1(c.before));
        // Connected after the first text is set, so that only the second change is counted. The
        // spy is also the connection the field looks for before it raises the signal.
        QSignalSpy keys(&edit, &TMyedit::keyDown);
        edit.setText(QString::fromLatin1(c.after));
        ASSERT_EQ(keys.count(), c.enters) << c.before << " -> " << c.after;
        if (c.enters) EXPECT_EQ(keys.at(0).at(0).toInt(), int(Qt::Key_Return));
    }
}

// Walks one field through idle, focused, focused with the mouse away, hovered and idle again.
// Either focus or hover alone must give the focused colour, while the border stays the same.
TEST(MyEdit, BackgroundAndInnerBandShowFocusAndHover) {
    EditWindow w;
    // Setting the colour also detaches it from the parent's palette, so the idle colour is fixed
    // for the whole test.
    w.edit->setColorFlat(Qt::white);
    const int y = w.edit->height() / 2;
    const int x = w.edit->width() - 6;  // right of any text
    struct Look {
        QString border, band1, band2, inside;
    };
    auto look = [&] {
        // One rendering serves all four samples: the border line, the two band lines and a point
        // inside the field.
        QImage img = Rendered(*w.edit);
        return Look{ColorAt(img, 0, y), ColorAt(img, 1, y), ColorAt(img, 2, y), ColorAt(img, x, y)};
    };

    w.other->setFocus();
    Look idle = look();
    EXPECT_EQ(idle.border, kBorder);
    EXPECT_EQ(idle.band1, kWhite);
    EXPECT_EQ(idle.band2, kWhite);
    EXPECT_EQ(idle.inside, kWhite);

    w.edit->setFocus();
    Look focused = look();
    EXPECT_EQ(focused.border, kBorder);
    EXPECT_EQ(focused.band1, kGreen);
    EXPECT_EQ(focused.band2, kGreen);
    EXPECT_EQ(focused.inside, kGreen);

    gui_test::MoveMouseAway(w.window);  // away while focused
    EXPECT_EQ(look().inside, kGreen);

    w.other->setFocus();
    gui_test::MoveMouseTo(w.edit, QPoint(5, 5));  // hovered, not focused
    // Confirms that the simulated move really put the mouse over the field before the colour is
    // judged.
    EXPECT_TRUE(w.edit->underMouse());
    EXPECT_EQ(look().inside, kGreen);
    gui_test::MoveMouseAway(w.window);
    EXPECT_EQ(look().inside, kWhite);
}

TEST(MyEdit, BorderColoursAndTransparency) {
    EditWindow w;
    w.window.setPalette(QPalette(QColor(10, 20, 30)));
    w.other->setFocus();
    const int y = w.edit->height() / 2;

    // Idle fields take their parent's colour until a flat colour is set.
    EXPECT_EQ(ColorAt(Rendered(*w.edit), 5, y), Name(10, 20, 30));
    w.edit->setColorFlat(QColor(1, 2, 3));
    w.edit->setBorderColor(QColor(200, 0, 0));
    // The window's colour changes once more, but the flat colour set above must stay, because
    // setColorFlat ended the link to the parent.
    w.window.setPalette(QPalette(QColor(40, 50, 60)));
    QImage img = Rendered(*w.edit);
    EXPECT_EQ(ColorAt(img, 0, y), Name(200, 0, 0));
    EXPECT_EQ(ColorAt(img, 5, y), Name(1, 2, 3));

    // Without a border the field uses a separate background, white until its enabled state
    // changes, and neither the frame nor the flat colour shows.
    w.edit->setShowBorder(false);
    img = Rendered(*w.edit);
    EXPECT_EQ(ColorAt(img, 0, y), kWhite);

    w.edit->setEditTransparent(true);
    img = Rendered(*w.edit);
    // A transparent field paints no background, so the window's present colour shows at the edge
    // as well as inside.
    EXPECT_EQ(ColorAt(img, 0, y), Name(40, 50, 60));
    EXPECT_EQ(ColorAt(img, 5, y), Name(40, 50, 60));
}

TEST(MyEdit, DisabledFieldKeepsItsFlatColourWhileTheBorderIsDrawn) {
    EditWindow w;
    w.other->setFocus();
    w.edit->setColorFlat(QColor(1, 2, 3));
    const int y = w.edit->height() / 2;
    // Disabling stores the system's button colour as the borderless background. While the border
    // is drawn that colour is not used, so the flat colour must remain.
    w.edit->setEnabled(false);
    QImage img = Rendered(*w.edit);
    EXPECT_EQ(ColorAt(img, 0, y), kBorder);
    EXPECT_EQ(ColorAt(img, 5, y), Name(1, 2, 3));

    w.edit->setShowBorder(false);  // without a border the disabled colour shows
    // The expected colours come from the application's palette, which is where the field reads
    // them, and not from the window's white one.
    EXPECT_EQ(ColorAt(Rendered(*w.edit), 5, y), QApplication::palette().color(QPalette::Button).name());
    w.edit->setEnabled(true);
    EXPECT_EQ(ColorAt(Rendered(*w.edit), 5, y), QApplication::palette().color(QPalette::Base).name());
}

TEST(MyEdit, HeightFollowsTheFont) {
    TMyedit edit;
    EXPECT_EQ(edit.width(), 121);
    // The 6 is the frame width of 3 above and below the text.
    EXPECT_EQ(edit.height(), edit.fontMetrics().height() + 6);
    QFont big = edit.font();
    big.setPointSize(big.pointSize() * 2);
    edit.setFont(big);
    EXPECT_EQ(edit.height(), QFontMetrics(big).height() + 6);
}

TEST(MyEdit, RightButtonCanBeSwitchedOff) {
    EditWindow w;
    w.edit->setText(QStringLiteral("word"));
    w.edit->setDisableRightButton(true);
    // The selection is a witness: had the right click been handled as a click in the text, "wo"
    // might no longer be selected.
    w.edit->setSelection(0, 2);
    QTest::mouseClick(w.edit, Qt::RightButton, {}, QPoint(60, 5));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(w.edit->selectedText(), QStringLiteral("wo"));
}

namespace {

// The given position, spacing, alignment and direction, and the top left corner they must give the
// label.
struct LabelCase {
    TLabelPosition position;
    int spacing;
    Qt::Alignment alignment;
    Qt::LayoutDirection direction;
    QPoint expected;  // field at (100, 50), 121 x 21; label 40 x 12
};

// Left of the field with spacing 3, x is 100 - 40 - 3 = 57 and y is centred at 50 + (21 - 12) / 2
// = 54. Above, y is 50 - 12 - 3 = 35, and right alignment gives x = 100 + 121 - 40 = 181. In a
// right-to-left layout AlignRight means the left edge, so x is 100 again.
const LabelCase kLabelCases[] = {
    {lpLeft, 3, Qt::AlignLeft, Qt::LeftToRight, {57, 54}},
    {lpLeft, 0, Qt::AlignLeft, Qt::LeftToRight, {60, 54}},
    {lpRight, 3, Qt::AlignLeft, Qt::LeftToRight, {224, 54}},
    {lpAbove, 3, Qt::AlignLeft, Qt::LeftToRight, {100, 35}},
    {lpBelow, 3, Qt::AlignLeft, Qt::LeftToRight, {100, 74}},
    {lpAbove, 3, Qt::AlignRight, Qt::LeftToRight, {181, 35}},
    {lpBelow, 5, Qt::AlignHCenter, Qt::LeftToRight, {140, 76}},
    {lpAbove, 3, Qt::AlignRight, Qt::RightToLeft, {100, 35}},
};

}  // namespace

TEST(KestLabelEdit, LabelIsPlacedBesideTheField) {
    for (const LabelCase& c : kLabelCases) {
        QWidget form;
        TKestLabelEdit edit(&form);
        form.show();  // a hidden widget hears of its moves only when shown
        edit.setLayoutDirection(c.direction);
        edit.setAlignment(c.alignment);
        edit.EditLabel()->setText(QStringLiteral("用户账号："));
        // A fixed size makes the expected positions independent of the font; it comes after
        // setText, which could change the label's size.
        edit.EditLabel()->resize(40, 12);
        edit.setLabelPosition(c.position);
        edit.setLabelSpacing(c.spacing);
        edit.setGeometry(0, 0, 121, 21);
        // The last step moves the field, so the label must have followed the move with the
        // position and spacing set before.
        edit.move(100, 50);
        EXPECT_EQ(edit.EditLabel()->pos(), c.expected) << "position " << c.position << ", spacing " << c.spacing;
    }
}

// The label is a sibling of the field and not its child, so Qt does not carry it along. New
// parent, visibility and enabled state all have to be passed on by the field.
TEST(KestLabelEdit, LabelFollowsTheFieldsParentStateAndLife) {
    QWidget first, second;
    auto* edit = new TKestLabelEdit(&first);
    TBlabel* label = edit->EditLabel();
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(label->parentWidget(), &first);

    edit->setParent(&second);
    EXPECT_EQ(label->parentWidget(), &second);
    second.show();
    edit->show();
    EXPECT_TRUE(label->isVisible());
    edit->hide();
    EXPECT_FALSE(label->isVisible());
    edit->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());

    // The label can also be destroyed before its field; the field must then report nullptr and
    // survive later moves and its own end.
    delete label;
    EXPECT_EQ(edit->EditLabel(), nullptr);
    edit->move(30, 30);  // a forgotten label is not touched
    delete edit;
}

TEST(KestLabelEdit, FieldDestroysItsLabel) {
    QWidget form;
    auto* edit = new TKestLabelEdit(&form);
    // QPointer turns null when its object is destroyed. The form is still alive at the check, so
    // it must have been the field that deleted the label.
    QPointer<TBlabel> label = edit->EditLabel();
    delete edit;
    EXPECT_TRUE(label.isNull());
}

namespace {

const QString kMemoBorder = Name(160, 150, 131);
const QString kMemoFlat = Name(235, 234, 225);

// Offers three places for the focus: the memo under test, a second memo and a field of another
// class. The hover rule depends on which of them has it.
struct MemoWindow {
    QWidget window;
    TKestMemo* memo = new TKestMemo(&window);
    TKestMemo* otherMemo = new TKestMemo(&window);
    TMyedit* edit = new TMyedit(&window);

    MemoWindow() {
        window.resize(420, 260);
        memo->move(10, 10);
        otherMemo->move(210, 10);
        edit->move(10, 200);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        gui_test::MoveMouseAway(window);
    }
    // Column 1 lies next to the border line at column 0, so it shows the band between the border
    // and the text area.
    QString band() { return ColorAt(Rendered(*memo), 1, 40); }
    QString inside() { return ColorAt(Rendered(*memo), 100, 40); }
    void hoverMemo() { gui_test::MoveMouseTo(memo, QPoint(100, 40)); }
    void leaveMemo() { gui_test::MoveMouseAway(window); }
};

}  // namespace

// Follows the memo through idle, hovered and focused. It lights up when it has the focus, or when
// the mouse is over it and no other memo has the focus.
TEST(KestMemo, FrameAndBackgroundShowFocusAndHover) {
    MemoWindow w;
    w.edit->setFocus();
    w.leaveMemo();
    QImage idle = Rendered(*w.memo);
    EXPECT_EQ(w.memo->size(), QSize(185, 89));
    EXPECT_EQ(ColorAt(idle, 0, 40), kMemoBorder);
    EXPECT_EQ(ColorAt(idle, 1, 40), kMemoFlat);
    EXPECT_EQ(ColorAt(idle, 2, 40), kMemoFlat);
    EXPECT_EQ(ColorAt(idle, 100, 40), kMemoFlat);

    w.hoverMemo();  // the focus is in a plain field: hovering counts
    EXPECT_EQ(w.band(), kWhite);
    EXPECT_EQ(w.inside(), kWhite);

    w.otherMemo->setFocus();  // another memo has the focus: hovering does not
    // The mouse has not moved since hoverMemo, so only the change of focus can have put the colour
    // back.
    EXPECT_EQ(w.band(), kMemoFlat);
    EXPECT_EQ(w.inside(), kMemoFlat);

    w.memo->setFocus();
    w.leaveMemo();
    EXPECT_EQ(w.band(), kWhite);
    EXPECT_EQ(w.inside(), kWhite);

    w.edit->setFocus();
    w.memo->setShowborders(false);
    // With the border off, the edge column takes the background colour.
    EXPECT_EQ(ColorAt(Rendered(*w.memo), 0, 40), kMemoFlat);
}

TEST(KestMemo, CornerBetweenTheScrollBarsTakesTheBackground) {
    MemoWindow w;
    // The bars are forced on, because an empty memo would not need them and there would be no
    // corner to sample.
    w.memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    w.memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    w.edit->setFocus();
    ASSERT_TRUE(w.memo->verticalScrollBar()->isVisible());
    ASSERT_TRUE(w.memo->horizontalScrollBar()->isVisible());
    // Takes x from the vertical bar and y from the horizontal one, each 2 pixels in, which is
    // where the two meet. mapTo converts from the bars' own coordinates to those of the memo.
    const QPoint corner(w.memo->verticalScrollBar()->mapTo(w.memo, QPoint(2, 0)).x(),
                        w.memo->horizontalScrollBar()->mapTo(w.memo, QPoint(0, 2)).y());
    EXPECT_EQ(ColorAt(Rendered(*w.memo), corner.x(), corner.y()), kMemoFlat);
}

// Unlike TMyedit, a new memo keeps its own flat colour under a coloured parent. setUseAdvColors
// turns following on and copies the colour at once; setting a colour by hand turns it off again.
TEST(KestMemo, ParentColourIsCopiedWhenAskedFor) {
    QWidget parent;
    parent.setPalette(QPalette(QColor(12, 34, 56)));
    TKestMemo memo(&parent);
    EXPECT_EQ(memo.ColorFlat(), QColor(235, 234, 225));
    memo.setUseAdvColors(true);
    EXPECT_TRUE(memo.ParentColor());
    EXPECT_EQ(memo.ColorFlat(), QColor(12, 34, 56));
    memo.setColorFlat(Qt::red);
    EXPECT_FALSE(memo.ParentColor());
}

namespace {

const QString kArrowBackground = Name(205, 236, 156);

// A box of two items with a fixed 100 x 21 geometry, from which the tests below derive their pixel
// positions.
struct ComboWindow {
    QWidget window;
    TKestComboBox* box = new TKestComboBox(&window);
    TMyedit* edit = new TMyedit(&window);

    ComboWindow() {
        window.resize(300, 200);
        box->addItems({QStringLiteral("人民币"), QStringLiteral("美元")});
        box->setColor(Qt::white);
        box->setGeometry(10, 10, 100, 21);
        edit->move(10, 100);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        gui_test::MoveMouseAway(window);
        // Takes the focus away from the box, so the tests start with its unfocused look.
        edit->setFocus();
    }
};

// Which pixels of the 5 x 3 area around the arrow's base line are arrow,
// '#' for arrow and '.' for button, rows top to bottom.
QStringList ArrowShape(const QImage& img, QPoint base, const QString& arrowColor) {
    QStringList rows;
    // Looks one pixel beyond the arrow on each side, which gives 5 rows of 7 characters. An arrow
    // that is too large or shifted then spoils the empty rim of the pattern.
    for (int y = base.y() - 1; y <= base.y() + 3; ++y) {
        QString row;
        for (int x = base.x() - 3; x <= base.x() + 3; ++x) row += ColorAt(img, x, y) == arrowColor ? u'#' : u'.';
        rows << row;
    }
    return rows;
}

// The middle column of the button and the row just above its middle. For the button (88, 0, 12,
// 21) that is x = 88 + 6 = 94 and y = 10 - 1 = 9.
QPoint ArrowBase(const TKestComboBox& box) {
    const QRect b = box.buttonRect();
    return {b.left() + b.width() / 2, b.top() + b.height() / 2 - 1};
}

}  // namespace

TEST(KestComboBox, FrameButtonAndArrow) {
    ComboWindow w;
    QImage img = Rendered(*w.box);
    const QRect button = w.box->buttonRect();
    // The button takes the last 12 of the 100 columns, 88 to 99, over the full height. The field's
    // frame ends at 87, so two border lines stand side by side there.
    EXPECT_EQ(button, QRect(88, 0, 12, 21));
    EXPECT_EQ(ColorAt(img, 0, 10), kBorder);
    EXPECT_EQ(ColorAt(img, 1, 10), kWhite);
    EXPECT_EQ(ColorAt(img, 87, 10), kBorder);  // right edge of the field's frame
    EXPECT_EQ(ColorAt(img, button.left(), 10), kBorder);
    EXPECT_EQ(ColorAt(img, 99, 10), kBorder);
    // Row 2 lies well above the arrow, which starts at row 9, so this is the button's plain face.
    EXPECT_EQ(ColorAt(img, button.left() + 2, 2), kArrowBackground);
    const QStringList down = {".......", ".#####.", "..###..", "...#...", "......."};
    EXPECT_EQ(ArrowShape(img, ArrowBase(*w.box), Name(0, 0, 0)), down);
}

TEST(KestComboBox, ArrowPointsUpWhileTheListIsOpen) {
    ComboWindow w;
    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(93, 10));
    // With the list closed the arrow would rightly point down, so the test stops here if the click
    // did not open it.
    ASSERT_TRUE(w.box->isDroppedDown());
    const QStringList up = {".......", "...#...", "..###..", ".#####.", "......."};
    // The open list turns the arrow upside down, but it keeps the same three rows, so the same
    // base point serves both patterns.
    EXPECT_EQ(ArrowShape(Rendered(*w.box), ArrowBase(*w.box), Name(0, 0, 0)), up);
    w.box->hidePopup();
    EXPECT_FALSE(w.box->isDroppedDown());
}

TEST(KestComboBox, DisabledArrowIsGreyWithAWhiteShadow) {
    ComboWindow w;
    w.box->setEnabled(false);
    QImage img = Rendered(*w.box);
    const QPoint base = ArrowBase(*w.box);
    const QStringList grey = {".......", ".#####.", "..###..", "...#...", "......."};
    // Only grey pixels count as arrow here, so the white shadow appears as '.' in the pattern and
    // needs the two checks below.
    EXPECT_EQ(ArrowShape(img, base, Name(128, 128, 128)), grey);
    // The shadow shows right of and below the grey arrow.
    EXPECT_EQ(ColorAt(img, base.x() + 3, base.y() + 1), kWhite);
    // The shadow is the arrow moved one pixel right and down. Its tip thus lands at (+1, +3) from
    // the base, and its widest row ends at (+3, +1).
    EXPECT_EQ(ColorAt(img, base.x() + 1, base.y() + 3), kWhite);
}

TEST(KestComboBox, FocusedListBoxHighlightsItsText) {
    ComboWindow w;
    const int x = 5, y = 10;
    EXPECT_EQ(ColorAt(Rendered(*w.box), x, y), kWhite);
    // The box was created before the field, so going back one step in the tab order reaches it.
    QTest::keyClick(w.edit, Qt::Key_Backtab);
    ASSERT_TRUE(w.box->hasFocus());
    EXPECT_EQ(ColorAt(Rendered(*w.box), x, y), w.box->palette().color(QPalette::Highlight).name());
    // The strip before the button stays in the box's colour.
    EXPECT_EQ(ColorAt(Rendered(*w.box), 100 - 11 - 4, y), kWhite);
    // The first item is current after addItems, so one step down selects the second without
    // opening the list.
    QTest::keyClick(w.box, Qt::Key_Down);
    EXPECT_EQ(w.box->currentText(), QStringLiteral("美元"));
}

TEST(KestComboBox, EditableBoxKeepsItsEntryLineInsideTheFrame) {
    ComboWindow w;
    w.box->setEditable(true);
    ASSERT_NE(w.box->lineEdit(), nullptr);
    // The line keeps 3 pixels to the frame at the left, top and bottom. For 100 x 21 that is 81 x
    // 15, and after the resize to 150 x 25 it must be 131 x 19.
    EXPECT_EQ(w.box->lineEdit()->geometry(), QRect(3, 3, 100 - 11 - 8, 21 - 6));
    w.box->resize(150, 25);
    EXPECT_EQ(w.box->lineEdit()->geometry(), QRect(3, 3, 150 - 11 - 8, 25 - 6));
    // The entry line ends before the button, so a click there still opens the list of an editable
    // box.
    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(w.box->buttonRect().center()));
    EXPECT_TRUE(w.box->isDroppedDown());
    w.box->hidePopup();
}
