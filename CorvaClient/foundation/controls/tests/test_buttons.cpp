// The picture button, the flat button and the group box, driven by real
// mouse and key events and checked by the pixels they draw.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "testing/gui_test_env.h"
#include "CorvaClient/foundation/controls/kest_group.h"
#include "CorvaClient/foundation/controls/ui_style.h"
#include "CorvaClient/foundation/controls/xiaokest_active_button.h"
#include "CorvaClient/foundation/controls/xiaokest_button.h"

using gui_test::ColorAt;
using gui_test::Name;
using gui_test::Rendered;

namespace {

// One colour all over, so a single sampled pixel tells which picture is shown. The default size
// matches the geometry ActiveWindow gives its button.
QPixmap Solid(const QColor& color, QSize size = {60, 30}) {
    QPixmap p(size);
    p.fill(color);
    return p;
}

const QColor kNormal(200, 0, 0), kOver(0, 200, 0), kDown(0, 0, 200), kDisabled(90, 90, 90);

// The window is declared before the button because the button's initializer needs it as parent;
// the window also deletes the button when it is destroyed.
struct ActiveWindow {
    QWidget window;
    Txiaokestactivebutton* button = new Txiaokestactivebutton(&window);

    ActiveWindow() {
        window.resize(200, 100);
        window.setPalette(QPalette(QColor(250, 250, 250)));
        button->setGeometry(20, 20, 60, 30);
        // Without a caption no glyph can cover the pixel that face() samples.
        button->setCaption(QString());
        window.show();
        window.activateWindow();
        // An EXPECT, since the ASSERT macros of the test library return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        gui_test::MoveMouseAway(window);
    }
    // Renders the button anew on each call, so the result reflects the state after the last
    // simulated event.
    QString face() { return ColorAt(Rendered(*button), 3, 3); }
};

enum class Step { Enter, Leave, Press, Release, Disable, Enable };

struct ActiveCase {
    const char* name;
    bool over, down, disabled;  // which pictures besides the normal one are set
    std::vector<Step> steps;
    QColor expected;
};

// Besides the plain states the table fixes the fallbacks for pictures that are not set: pressed
// falls back to the hover picture, hover and disabled fall back to the normal one.
const ActiveCase kActiveCases[] = {
    {"normal", true, true, true, {}, kNormal},
    {"hover", true, true, true, {Step::Enter}, kOver},
    {"pressed", true, true, true, {Step::Enter, Step::Press}, kDown},
    {"released", true, true, true, {Step::Enter, Step::Press, Step::Release}, kOver},
    {"left again", true, true, true, {Step::Enter, Step::Leave}, kNormal},
    {"pressed without a pressed picture", true, false, true, {Step::Enter, Step::Press}, kOver},
    {"hover without a hover picture", false, true, true, {Step::Enter}, kNormal},
    {"disabled", true, true, true, {Step::Disable}, kDisabled},
    {"disabled without a disabled picture", true, true, false, {Step::Disable}, kNormal},
    {"enabled again", true, true, true, {Step::Disable, Step::Enable}, kNormal},
};

}  // namespace

TEST(ActiveButton, ShowsThePictureOfItsState) {
    for (const ActiveCase& c : kActiveCases) {
        // A new window for each case, so that neither pictures nor hover state carry over from the
        // case before.
        ActiveWindow w;
        w.button->setPiconnormal(Solid(kNormal));
        if (c.over) w.button->setPiconmouseenter(Solid(kOver));
        if (c.down) w.button->setPiconmousedown(Solid(kDown));
        if (c.disabled) w.button->setPicondisabled(Solid(kDisabled));
        bool held = false;
        for (Step step : c.steps) {
            // True from a Press until a Release, whatever steps lie between. For Enter, Press it
            // goes false, true; a following Release makes it false again, so the clean-up below
            // runs only for cases that end with the button down.
            held = (held || step == Step::Press) && step != Step::Release;
            switch (step) {
                case Step::Enter:
                    gui_test::MoveMouseTo(w.button, QPoint(30, 15));
                    break;
                case Step::Leave:
                    gui_test::MoveMouseAway(w.window);
                    break;
                case Step::Press:
                    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(30, 15));
                    break;
                case Step::Release:
                    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(30, 15));
                    break;
                case Step::Disable:
                    w.button->setEnabled(false);
                    break;
                case Step::Enable:
                    w.button->setEnabled(true);
                    break;
            }
        }
        EXPECT_EQ(w.face(), c.expected.name()) << c.name;
        if (held)  // the test library remembers pressed buttons across windows
            QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(30, 15));
    }
}

TEST(ActiveButton, ClickAndMouseEvents) {
    ActiveWindow w;
    QSignalSpy clicks(w.button, &Txiaokestactivebutton::clicked);
    QSignalSpy downs(w.button, &Txiaokestactivebutton::mouseDown);
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(downs.count(), 1);
    // A press inside and a release at x = 150, beyond the 60 pixel wide button, must not add to
    // the one click counted above.
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(150, 10));  // let go outside
    EXPECT_EQ(clicks.count(), 1);
}

TEST(ActiveButton, PlainPanelWithoutPictureAndCaptionOnTop) {
    ActiveWindow w;
    w.button->setCaption(QStringLiteral("登 录"));
    QImage plain = Rendered(*w.button);
    // With no picture the panel shows the window's colour. The pixel (1, 1) lies in the corner,
    // away from the centred caption.
    EXPECT_EQ(ColorAt(plain, 1, 1), Name(250, 250, 250));

    w.button->setPiconnormal(Solid(kNormal));
    QImage face = Rendered(*w.button);
    EXPECT_EQ(ColorAt(face, 1, 1), kNormal.name());
    // The caption is drawn over the picture, in the middle.
    int textPixels = 0;
    // Counts the pixels in the middle of the 60 x 30 face that differ from the picture. One is
    // enough, so the check does not depend on the shape of the glyphs.
    for (int x = 10; x < 50; ++x)
        for (int y = 8; y < 22; ++y) textPixels += ColorAt(face, x, y) != kNormal.name();
    EXPECT_GT(textPixels, 0);
}

TEST(ActiveButton, AutosizeAndTransparentPicture) {
    ActiveWindow w;
    QPixmap picture = Solid(QColor(255, 0, 255), {40, 20});  // its corner colour is left out
    {
        QPainter p(&picture);
        // The block covers x 10 to 29 and y 5 to 14. The samples below use (1, 1) in the magenta
        // margin and (15, 8) in the block, so only the margin may give way to the window's colour.
        p.fillRect(10, 5, 20, 10, kNormal);
    }
    w.button->setPiconnormal(picture);
    w.button->setAutosize(true);
    EXPECT_EQ(w.button->size(), QSize(40, 20));
    EXPECT_EQ(ColorAt(Rendered(*w.button), 1, 1), Name(255, 0, 255));
    w.button->setTransparent(true);
    QImage img = Rendered(*w.button);
    EXPECT_EQ(ColorAt(img, 1, 1), Name(250, 250, 250));
    EXPECT_EQ(ColorAt(img, 15, 8), kNormal.name());
}

namespace {

const QString kOutline = Name(109, 141, 162);
const QString kHoverLine = Name(242, 170, 83);

// The button is moved but not resized, because a test below checks the size it starts with.
struct FlatWindow {
    QWidget window;
    Txiaokestbutton* button = new Txiaokestbutton(&window);

    FlatWindow() {
        window.resize(300, 150);
        button->move(20, 20);
        button->setCaption(QStringLiteral("打印快递单"));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        gui_test::MoveMouseAway(window);
    }
};

}  // namespace

TEST(FlatButton, OutlineAndHoverFrame) {
    FlatWindow w;
    // The colours the windows store, as Windows colour numbers.
    w.button->setBordercolor(QColor::fromRgb(controls::RgbFromColorNumber(10653037)));
    // In these numbers red is the lowest byte: 242 + 170 * 256 + 83 * 65536 = 5483250, which is
    // kHoverLine. The outline's 10653037 gives kOutline in the same way.
    w.button->setLinecolor(QColor::fromRgb(controls::RgbFromColorNumber(5483250)));
    QSignalSpy entered(w.button, &Txiaokestbutton::mouseEntered);
    QSignalSpy left(w.button, &Txiaokestbutton::mouseLeft);
    EXPECT_EQ(w.button->size(), QSize(66, 23));
    const QString white = Name(255, 255, 255);
    // Row 11 is the middle of the 23 pixel height. On it column 0 is the outline, 1 and 2 are the
    // hover band on the left, and 63 belongs to the band on the right, as the outline ends at 65.
    const int y = 11;
    const QPoint inside(3, 19);  // below the caption, inside the frame
    // A caption reaching this point could put text under the sample, so the test stops here if the
    // label's geometry covers it.
    ASSERT_FALSE(w.button->captionLabel()->geometry().contains(inside));
    struct Look {
        QString outline, band1, band2, inside, right;
    };
    // Takes all five samples from one rendering, so they describe the same moment.
    auto look = [&] {
        QImage img = Rendered(*w.button);
        return Look{ColorAt(img, 0, y), ColorAt(img, 1, y), ColorAt(img, 2, y), ColorAt(img, inside.x(), inside.y()),
                    ColorAt(img, 63, y)};
    };

    gui_test::MoveMouseAway(w.window);
    // Setting up the window and moving the mouse may already have raised these signals; the counts
    // below must cover only the moves that follow.
    entered.clear();
    left.clear();

    Look normal = look();
    EXPECT_EQ(normal.outline, kOutline);
    EXPECT_EQ(normal.band1, white);
    EXPECT_EQ(normal.right, white);

    gui_test::MoveMouseTo(w.button, QPoint(33, 11));
    Look hover = look();
    EXPECT_EQ(hover.outline, kOutline);
    EXPECT_EQ(hover.band1, kHoverLine);
    EXPECT_EQ(hover.band2, kHoverLine);
    EXPECT_EQ(hover.inside, white);
    EXPECT_EQ(hover.right, kHoverLine);
    EXPECT_EQ(entered.count(), 1);

    gui_test::MoveMouseAway(w.window);
    EXPECT_EQ(look().band1, white);
    EXPECT_EQ(left.count(), 1);
}

// Checks the caption's font, that it is centred again after each resize, and which mouse actions
// count as clicks.
TEST(FlatButton, CaptionStaysCentredAndClicksReachTheButton) {
    FlatWindow w;
    QLabel* label = w.button->captionLabel();
    EXPECT_EQ(label->text(), QStringLiteral("打印快递单"));
    EXPECT_EQ(label->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(label->font().pointSize(), 9);
    for (QSize size : {QSize(66, 23), QSize(140, 40), QSize(91, 30)}) {
        w.button->resize(size);
        // Both halves are rounded down on their own. For a width of 66 and a label of 61 that is
        // 33 - 30 = 3, where halving the difference would give 2.
        EXPECT_EQ(label->x(), size.width() / 2 - label->width() / 2);
        EXPECT_EQ(label->y(), size.height() / 2 - label->height() / 2);
    }

    QSignalSpy clicks(w.button, &Txiaokestbutton::clicked);
    QSignalSpy doubles(w.button, &Txiaokestbutton::doubleClicked);
    QTest::mouseClick(w.button, Qt::LeftButton, {}, label->geometry().center());  // on the caption
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(2, 2));
    // The second press of a double click is no click of its own.
    QTest::mouseDClick(w.button, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(2, 2));
    // Both clicks come from the two mouseClick calls; the double click and its release add one
    // doubleClicked and no third click.
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(doubles.count(), 1);

    w.button->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
}

namespace {

const QString kGroupBorder = Name(170, 223, 91);

// One entry line sits inside the group and one below it, so a test can start with the focus
// outside the box and see it move in.
struct GroupWindow {
    QWidget window;
    Tkestgroup* group = new Tkestgroup(&window);
    QLineEdit* child = new QLineEdit(group);
    QLineEdit* outside = new QLineEdit(&window);

    GroupWindow() {
        window.resize(300, 200);
        window.setPalette(QPalette(QColor(240, 240, 240)));
        group->move(10, 10);
        child->move(10, 30);
        outside->move(10, 170);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        gui_test::MoveMouseAway(window);
    }
    // The top line runs through the middle of the caption's height; a caption height of 14 gives
    // row 6.
    int borderRow() const { return group->captionHeight() / 2 - 1; }
};

}  // namespace

TEST(KestGroup, BorderIsBrokenByTheCaptionOnly) {
    GroupWindow w;
    EXPECT_EQ(w.group->size(), QSize(185, 105));
    const int row = w.borderRow();

    QImage plain = Rendered(*w.group);
    // Column 184 is the last of the 185 and is among the samples. ASSERT stops at the first gap
    // instead of reporting each one along the line.
    for (int x = 0; x < 185; x += 4) ASSERT_EQ(ColorAt(plain, x, row), kGroupBorder) << "x " << x;
    EXPECT_EQ(ColorAt(plain, 0, 60), kGroupBorder);
    EXPECT_EQ(ColorAt(plain, 184, 60), kGroupBorder);
    EXPECT_EQ(ColorAt(plain, 90, 104), kGroupBorder);
    EXPECT_EQ(ColorAt(plain, 90, row + 1), Name(240, 240, 240));  // the parent's background

    w.group->setCaption(QStringLiteral("查询条件"));
    QImage titled = Rendered(*w.group);
    const int textWidth = w.group->fontMetrics().horizontalAdvance(QStringLiteral("查询条件"));
    // The caption's text starts at column 8, so 7 is the last border pixel before it. Behind the
    // text the line must be back at 8 + textWidth + 1.
    EXPECT_EQ(ColorAt(titled, 7, row), kGroupBorder);
    EXPECT_EQ(ColorAt(titled, 8 + textWidth + 1, row), kGroupBorder);
    int borderInCaption = 0;
    // Each column under the text is checked, so the line may not show through between the
    // characters either.
    for (int x = 8; x < 8 + textWidth; ++x) borderInCaption += ColorAt(titled, x, row) == kGroupBorder;
    EXPECT_EQ(borderInCaption, 0);

    w.group->setBordercolor(QColor(0, 0, 255));
    EXPECT_EQ(ColorAt(Rendered(*w.group), 3, row), Name(0, 0, 255));
}

TEST(KestGroup, ChildAreaStartsBelowTheCaptionLine) {
    GroupWindow w;
    const int h = w.group->captionHeight();
    // The area leaves one border pixel at the left, right and bottom. With a caption height of 14
    // it is (1, 14, 183, 90); Ctl3D doubles the border and gives (2, 14, 181, 89).
    EXPECT_EQ(w.group->contentsRect(), QRect(1, h, 185 - 2, 105 - h - 1));
    w.group->setCtl3D(true);
    EXPECT_EQ(w.group->contentsRect(), QRect(2, h, 185 - 4, 105 - h - 2));
}

TEST(KestGroup, AcceleratorMovesTheFocusIntoTheBox) {
    GroupWindow w;
    w.group->setCaption(QStringLiteral("条件(&Q)"));
    // The focus has to start outside the group, otherwise the final check would hold without the
    // accelerator doing anything.
    w.outside->setFocus();
    QTest::keyClick(&w.window, Qt::Key_Q, Qt::AltModifier);
    EXPECT_TRUE(w.child->hasFocus());
}

TEST(UiFonts, WindowsChineseFontNamesResolveToAnInstalledCjkFont) {
    controls::InstallFontSubstitutions();
    for (const char* family : {"宋体", "SimSun", "新宋体"}) {
        QFont font(QString::fromUtf8(family), 9);
        // QFontInfo reports the family really used, while QFont would just repeat the requested
        // name. The test therefore needs the expected font installed on the machine.
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("WenQuanYi Zen Hei")) << family;
        EXPECT_TRUE(QFontMetrics(font).inFont(QChar(u'登'))) << family;
    }
}
