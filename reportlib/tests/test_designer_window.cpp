// The designer window under real mouse and key events: the grab handles'
// geometry, selection, dragging, sizing, the rubber band and keyboard
// moves; the control box, clipboard, delete and save; and the scenario of
// a template opened, edited, saved and read back.
#include "reportlib/designer/design_form.h"
#include "reportlib/designer/design_hook.h"
#include "reportlib/designer/design_surface.h"
#include "reportlib/designer/property_inspector.h"
#include "reportlib/designer/strings_editor_dlg.h"
#include "reportlib/model/qr_controls.h"
#include "reportlib/render/report_output.h"
#include "reportlib/render/report_renderer.h"
#include "reportlib/tests/report_fixtures.h"

#include "testing/user_steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace kest;
using namespace kesttest;

namespace {

// The print time is fixed so that two renderings of the same report can be compared pixel by
// pixel; with the running clock, any printed date or time could differ from one rendering to the
// next.
const QDateTime kPrintedAt(QDate(2024, 3, 5), QTime(10, 0, 0));

// Answers the file dialogs the designer opens, in order: a path is typed
// into the dialog's name line and taken with Enter; an empty one cancels.
class FileDialogAnswers : public QObject {
public:
    // A modal dialog runs its own event loop inside the click that opened it, so the test cannot
    // act until the dialog is gone. The timer still fires in that inner loop, and this is how the
    // dialog gets its answer. The object therefore has to exist before the click.
    FileDialogAnswers() {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_timer.start(5);
    }
    void Queue(const QString& path) { m_paths.push_back(path); }
    QStringList seen;  // the object names of the dialogs answered

private:
    // Each tick leaves early unless a file dialog is the active modal widget, is on screen and has
    // no answer yet. The timer keeps ticking while the dialog is open, so the property marks it as
    // answered; without it one dialog would use up the paths meant for later ones. An empty queue
    // counts as an empty path and cancels.
    void Look() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("answered").toBool() || !gui_test::Exposed(dialog)) return;
        dialog->setProperty("answered", true);
        seen << dialog->objectName();
        const QString path = m_paths.empty() ? QString() : m_paths.front();
        if (!m_paths.empty()) m_paths.pop_front();
        // The keys are sent from a later turn of the event loop, after this tick has returned. The
        // path is captured by value because it has already left the queue, and the dialog as
        // context object drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, dialog, [dialog, path] {
            if (path.isEmpty()) return QTest::keyClick(dialog, Qt::Key_Escape);
            // The line edit with this object name belongs to Qt's own widget dialog. A native
            // platform dialog has no such child, so the answer depends on the widget version being
            // shown.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setFocus();
            QTest::keyClicks(name, path);
            QTest::keyClick(name, Qt::Key_Return);
        });
    }
    QTimer m_timer;
    std::deque<QString> m_paths;
};

// Fixture for tests on a live designer window. A test first calls Open or OpenCopy, then drives
// the window through widgets looked up by model object, band kind or name, and finally checks the
// widget, the model and, where it matters, the file read back. Click sends events straight to a
// widget, while Drag and ContextMenu go through the window as a user's input does. Widget pointers
// belong to the current form and must not be kept across another Open.
class DesignerTest : public ::testing::Test {
protected:
    // Calling this again replaces the form, which destroys the previous window and its report. The
    // file is loaded before StartDesign, so the surface starts from that report; without a path
    // the new form's own report is designed. The wait matters because events sent through the
    // window need it on screen. A failed ASSERT here leaves only this helper, not the calling
    // test.
    void Open(const QString& path = {}) {
        form = std::make_unique<TDesignForm>();
        if (!path.isEmpty()) form->LoadDesignFile(path);
        form->StartDesign();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    TDesignSurface& Surface() { return *form->Surface(); }
    TDesignerHook& Hook() { return *form->Hook(); }
    // Band and widget are looked up anew on each call, so the result stays right after a load or a
    // band switch has replaced them.
    QWidget* BandWidget(BandKind kind) { return Surface().WidgetOf(form->Reportfrm().RepDesign().Band(kind)); }
    // A control of kind on the detail band at the geometry given.
    QWidget* Place(ControlKind kind, QRect geometry) {
        TQRBand* detail = form->Reportfrm().RepDesign().Band(BandKind::Detail);
        // The band is made tall enough for the geometries the tests use and for the free spot near
        // its lower right corner that is clicked next.
        detail->Height = 300;
        Surface().Relayout();
        // A press on the empty part of the band makes the band the container for the new control.
        // Without it, a control placed earlier could still be the current one.
        Click(BandWidget(BandKind::Detail), QPoint(700, 290));
        // AddControl gives the control its own position and size, which are then overwritten in
        // the model. Adding also marks the report as modified, which the closing test relies on.
        TQRPrintable* control = form->AddControl(kind);
        TQRBase& o = control->Object();
        o.Left = geometry.x();
        o.Top = geometry.y();
        o.Width = geometry.width();
        o.Height = geometry.height();
        auto* widget = qobject_cast<TDesignControl*>(Surface().WidgetOf(&o));
        // The geometry was written straight into the model's fields, so the widget has to be told
        // to take it over; otherwise clicks and position checks would meet the old rectangle.
        widget->SyncFromModel();
        return widget;
    }
    // The point is in the widget's own coordinates and the events reach that widget directly, even
    // where another one lies on top. Use gui_test::ClickAsUser or Drag when hit testing should
    // take part.
    static void Click(QWidget* widget, QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(widget, Qt::LeftButton, mods, at);
        QTest::mouseRelease(widget, Qt::LeftButton, mods, at);
    }
    // Without an argument the handles of all controls are counted. A single selected control shows
    // eight; with several selected, each shows only its four corners, so two controls also add up
    // to eight.
    std::vector<TGrabHandle*> VisibleHandles(QWidget* control = nullptr) {
        std::vector<TGrabHandle*> shown;
        for (TGrabHandle* handle : Hook().Handles())
            if (handle->isVisible() && (!control || handle->Control() == control)) shown.push_back(handle);
        return shown;
    }
    // Visibility is not checked, and the result is null when no handle belongs to the control in
    // that direction. Callers select the control first so that its handles exist.
    TGrabHandle* HandleOf(QWidget* control, TGrabHandleDirect direct) {
        for (TGrabHandle* handle : Hook().Handles())
            if (handle->Control() == control && handle->Direct() == direct) return handle;
        return nullptr;
    }
    // Types text into the inspector row of that full caption and presses
    // Enter, as a user edits a value.
    void TypeInto(const QString& row, const QString& text) {
        // A refused value opens a message box during this call, so a test that types such a value
        // creates its MessageAnswers beforehand.
        TPropertyInspector& inspector = *form->Inspector();
        form->activateWindow();  // a message box answered before took it away
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QWidget* editor = ClickInspectorRow(inspector, row);
        ASSERT_TRUE(editor->hasFocus());
        // Selecting all first makes the typed text replace the old value instead of being added to
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        TypeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Callers read the model on their very next line, so the pending events that carry the
        // commit have to be handled before returning.
        QApplication::processEvents();
    }
    // A copy of the fixture in the test's folder, opened in the designer.
    QString OpenCopy(const char* fixture) {
        // Saving writes to the file that was opened, so the tests work on a byte-for-byte copy and
        // the shared fixture stays as it is. Each call writes the copy afresh, which also undoes
        // what an earlier round saved.
        const QString path = dir.filePath(QString::fromLatin1(fixture));
        WriteBytes(path, ReadBytes(FixturePath(QString::fromLatin1(fixture))));
        Open(path);
        return path;
    }
    // The surface's child widgets are searched for the first whose model object has exactly this
    // name, case included. Null means no such control is shown, which some tests use to prove that
    // a report was replaced.
    QWidget* WidgetNamed(const QString& name) {
        for (QWidget* widget : Surface().findChildren<QWidget*>())
            if (TDesignSurface::ModelOf(widget) && TDesignSurface::ModelOf(widget)->objectName() == name) return widget;
        return nullptr;
    }
    // A right-click on the widget, then a click on the item of the menu.
    void ContextMenu(QWidget* on, QPoint at, const char* item) {
        // The click passes through the window, so it also makes the widget under the pointer the
        // current control, which the menu item then acts on.
        gui_test::ClickAsUser(on, at, Qt::RightButton);
        QMenu* menu = form->PopupMenu();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* action = menu->findChild<QAction*>(QLatin1String(item));
        // The item is found by object name but clicked at the middle of its rectangle, so the
        // action runs only if it is really shown and enabled. Taking an item closes the menu,
        // which the next check confirms.
        gui_test::ClickAsUser(menu, menu->actionGeometry(action).center());
        EXPECT_FALSE(menu->isVisible());
    }
    // Pressed at of the widget, dragged by the distance and released,
    // through the window.
    static void Drag(QWidget* widget, QPoint at, QPoint by) {
        // Positions are mapped to the window once, before the press. The widget moves with the
        // pointer during the drag, so points in its own coordinates would shift along with it. A
        // distance of {10, 4} gives moves at {5, 2} and {10, 4}; a zero distance keeps every event
        // at the start.
        QWindow* window = widget->window()->windowHandle();
        const QPoint from = widget->mapTo(widget->window(), at);
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QTest::mouseMove(window, from + by / 2);
        QTest::mouseMove(window, from + by);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + by);
    }
    // The window's close box.
    void CloseWindow() { form->windowHandle()->close(); }
    // The folder is declared before the form, so it is destroyed after it and still exists while
    // the form goes away.
    QTemporaryDir dir;
    std::unique_ptr<TDesignForm> form;
};

// The expected points fit a handle of 4 pixels centred on each corner or edge. Left is 10 - 2 = 8,
// right 10 + 31 - 2 = 39, bottom 20 + 15 - 2 = 33, and the middle 10 + (31 - 4) / 2 = 23. For the
// control one pixel wide, (1 - 4) / 2 is -1 in C++, which gives 9; rounding down would give 8.
TEST(GrabHandles, PositionsAroundTheControl) {
    const QRect control(10, 20, 31, 15);  // MX = 10 + 13, MY = 20 + 5
    const struct {
        TGrabHandleDirect direct;
        QPoint at;
    } cases[] = {
        {TGrabHandleDirect::fdLeftUp, {8, 18}},     {TGrabHandleDirect::fdUp, {23, 18}},
        {TGrabHandleDirect::fdRightUp, {39, 18}},   {TGrabHandleDirect::fdRight, {39, 25}},
        {TGrabHandleDirect::fdRightDown, {39, 33}}, {TGrabHandleDirect::fdDown, {23, 33}},
        {TGrabHandleDirect::fdLeftDown, {8, 33}},   {TGrabHandleDirect::fdLeft, {8, 25}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TGrabHandle::PositionFor(c.direct, control), c.at) << static_cast<int>(c.direct);
    // Division toward zero for a control narrower than a handle.
    EXPECT_EQ(TGrabHandle::PositionFor(TGrabHandleDirect::fdUp, QRect(10, 20, 1, 1)), QPoint(9, 18));
}

// A plain press replaces the selection, while a press with Shift adds an unselected control or
// takes out a selected one. The look of the handles shows which state holds: eight black ones with
// sizing cursors for one control, four corners in another colour with a plain arrow for each of
// several.
TEST_F(DesignerTest, PressSelectsShiftPressAddsAndRemoves) {
    Open();
    QWidget* a = Place(ControlKind::StaticText, {10, 10, 100, 18});
    QWidget* b = Place(ControlKind::Shape, {10, 100, 100, 50});
    Click(a, {5, 5});
    EXPECT_EQ(Hook().Selection(), std::vector<QWidget*>{a});
    ASSERT_EQ(VisibleHandles().size(), 8u);
    EXPECT_EQ(VisibleHandles().front()->palette().color(QPalette::Window), QColor(Qt::black));
    // The first handle shown is the upper left one, hence the diagonal cursor.
    EXPECT_EQ(VisibleHandles().front()->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(form->CurrentControl(), TDesignSurface::ModelOf(a));

    Click(b, {5, 5}, Qt::ShiftModifier);
    // The selection keeps the order in which the controls were pressed, so a comes before b.
    EXPECT_EQ(Hook().Selection(), (std::vector<QWidget*>{a, b}));
    ASSERT_EQ(VisibleHandles(a).size(), 4u);
    ASSERT_EQ(VisibleHandles(b).size(), 4u);
    for (TGrabHandle* handle : VisibleHandles()) {
        EXPECT_TRUE(TGrabHandle::IsCorner(handle->Direct()));
        EXPECT_NE(handle->palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(handle->cursor().shape(), Qt::ArrowCursor);
    }
    Click(a, {5, 5}, Qt::ShiftModifier);
    // With a taken out, b is alone again and goes back from four handles to eight.
    EXPECT_EQ(Hook().Selection(), std::vector<QWidget*>{b});
    EXPECT_EQ(VisibleHandles().size(), 8u);
}

TEST_F(DesignerTest, DraggingMovesEverySelectedControlOfTheSameParent) {
    Open();
    QWidget* a = Place(ControlKind::StaticText, {10, 10, 100, 18});
    QWidget* b = Place(ControlKind::Shape, {10, 100, 100, 50});
    QWidget* title = BandWidget(BandKind::Title);
    Click(a, {5, 5});
    Click(b, {5, 5}, Qt::ShiftModifier);
    // A plain press on a control that is already selected keeps the whole selection, otherwise b
    // would not move along. The handles are hidden from the press until the release.
    QTest::mousePress(a, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(VisibleHandles().empty());
    // The pointer goes from (5, 5) to (25, 12), a distance of (20, 7). That takes a from (10, 10)
    // to (30, 17) and b from (10, 100) to (30, 107).
    QTest::mouseMove(a, {25, 12});
    QTest::mouseRelease(a, Qt::LeftButton, {}, {25, 12});
    EXPECT_EQ(a->pos(), QPoint(30, 17));
    EXPECT_EQ(b->pos(), QPoint(30, 107));
    auto* model = static_cast<TQRBase*>(TDesignSurface::ModelOf(b));
    // The widget alone is not enough: the file is written from the model, so the new place must
    // have reached it too.
    EXPECT_EQ(QPoint(model->Left, model->Top), QPoint(30, 107));
    EXPECT_EQ(VisibleHandles().size(), 8u);
    EXPECT_TRUE(form->IsModified());

    // A band never moves; a selected control of another container drops out.
    Click(title, {5, 5}, Qt::ShiftModifier);
    const QPoint bandAt = title->pos();
    // The title band was added to the selection just before. Starting a drag on a reduces the
    // selection to the controls that share its parent, so the band keeps its place and only a and
    // b remain selected.
    QTest::mousePress(a, Qt::LeftButton, {}, {5, 5});
    QTest::mouseMove(a, {6, 9});
    QTest::mouseRelease(a, Qt::LeftButton, {}, {6, 9});
    EXPECT_EQ(title->pos(), bandAt);
    EXPECT_EQ(Hook().Selection(), (std::vector<QWidget*>{a, b}));
}

// The distance is measured from the press inside the handle. Each handle changes only the edges it
// stands for, and the opposite edges stay where they were.
TEST_F(DesignerTest, HandlesSizeWithAThresholdAndAMinimum) {
    Open();
    QWidget* a = Place(ControlKind::Shape, {50, 50, 40, 30});
    Click(a, {5, 5});
    TGrabHandle* right = HandleOf(a, TGrabHandleDirect::fdRight);
    QTest::mousePress(right, Qt::LeftButton, {}, {1, 1});
    QTest::mouseMove(right, {2, 2});  // one pixel: nothing
    EXPECT_EQ(a->geometry(), QRect(50, 50, 40, 30));
    // From x = 1 to x = 11 is 10 pixels, so the width grows from 40 to 50 and the height stays 30.
    QTest::mouseMove(right, {11, 1});
    QTest::mouseRelease(right, Qt::LeftButton, {}, {11, 1});
    EXPECT_EQ(a->geometry(), QRect(50, 50, 50, 30));

    TGrabHandle* leftUp = HandleOf(a, TGrabHandleDirect::fdLeftUp);
    QTest::mousePress(leftUp, Qt::LeftButton, {}, {1, 1});
    // The distance is (-10, 5): the left edge goes from 50 to 40 and the top from 50 to 55. The
    // right edge stays at 100 and the bottom at 80, so the size becomes 60 by 25.
    QTest::mouseMove(leftUp, {-9, 6});
    QTest::mouseRelease(leftUp, Qt::LeftButton, {}, {-9, 6});
    EXPECT_EQ(a->geometry(), QRect(40, 55, 60, 25));

    TGrabHandle* down = HandleOf(a, TGrabHandleDirect::fdDown);
    QTest::mousePress(down, Qt::LeftButton, {}, {1, 1});
    // The distance is -101, which would turn the height of 25 into -76. The whole step is dropped
    // rather than cut to the minimum, so the height is still 25 afterwards.
    QTest::mouseMove(down, {1, -100});  // would leave less than 2: refused
    QTest::mouseRelease(down, Qt::LeftButton, {}, {1, -100});
    EXPECT_EQ(a->height(), 25);
    auto* model = static_cast<TQRBase*>(TDesignSurface::ModelOf(a));
    EXPECT_EQ(QRect(model->Left, model->Top, model->Width, model->Height), QRect(40, 55, 60, 25));
}

// The keys are sent to the band and not to the control, because the designer applies them to
// whatever is selected. With nothing selected they have no effect.
TEST_F(DesignerTest, KeyboardMovesAndSizes) {
    Open();
    QWidget* a = Place(ControlKind::Shape, {50, 50, 3, 30});
    QWidget* band = BandWidget(BandKind::Detail);
    QTest::keyClick(band, Qt::Key_Left, Qt::ControlModifier);  // nothing selected
    EXPECT_EQ(a->pos(), QPoint(50, 50));
    Click(a, {1, 1});
    // Ctrl with an arrow moves by one pixel, also when Shift is held as well; Shift alone changes
    // the size by one; a plain arrow does nothing. The width starts at 3 so that the first
    // Shift+Left gives 2 and the second meets the minimum and leaves it at 2. Each step starts
    // from the result of the one before.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        QRect after;
    } steps[] = {
        {Qt::Key_Left, Qt::ControlModifier, {49, 50, 3, 30}},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, {49, 51, 3, 30}},
        {Qt::Key_Left, Qt::ShiftModifier, {49, 51, 2, 30}},
        {Qt::Key_Left, Qt::ShiftModifier, {49, 51, 2, 30}},
        {Qt::Key_Down, Qt::ShiftModifier, {49, 51, 2, 31}},
        {Qt::Key_Right, Qt::NoModifier, {49, 51, 2, 31}},
    };
    for (const auto& s : steps) {
        QTest::keyClick(band, static_cast<Qt::Key>(s.key), s.mods);
        EXPECT_EQ(a->geometry(), s.after) << s.key;
    }
    EXPECT_EQ(VisibleHandles().size(), 8u);
}

// Touching is enough to be selected; a control need not lie wholly inside the rectangle.
TEST_F(DesignerTest, RubberBandSelectsWhatItTouches) {
    Open();
    QWidget* a = Place(ControlKind::StaticText, {10, 10, 100, 18});
    QWidget* b = Place(ControlKind::Shape, {150, 10, 40, 40});
    Place(ControlKind::Shape, {10, 200, 40, 40});
    QWidget* band = BandWidget(BandKind::Detail);
    // The drag starts on free ground below a, and Ctrl makes it draw a rectangle. It runs up and
    // to the right, so the corners must be put in order first: x from 100 to 160 and y from 5 to
    // 40. That covers the last ten columns of a, which ends at 109, and the left part of b, while
    // the third control at y = 200 stays outside.
    QTest::mousePress(band, Qt::LeftButton, Qt::ControlModifier, {100, 40});
    QTest::mouseMove(band, {160, 5});
    QTest::mouseRelease(band, Qt::LeftButton, Qt::ControlModifier, {160, 5});
    EXPECT_EQ(Hook().Selection(), (std::vector<QWidget*>{a, b}));
    EXPECT_EQ(VisibleHandles().size(), 8u);
}

TEST_F(DesignerTest, ControlBoxMakesEveryKindWithDistinctNames) {
    Open();
    // Nothing pressed since the report: the report itself is the container.
    const char* buttons[] = {"tbstatic", "tbdynamic",   "tbshape", "tbimage",
                             "tbtable",  "tbframeline", "tbmemo",  "tbsysvar"};
    // The press makes the detail band the container and its point the place for new controls,
    // which is why the first one is later expected at Left 200.
    Click(BandWidget(BandKind::Detail), {200, 5});
    for (const char* name : buttons) {
        // Every button is clicked twice, so eight buttons give sixteen controls and each kind has
        // to find a second free name.
        form->findChild<QToolButton*>(QLatin1String(name))->click();
        form->findChild<QToolButton*>(QLatin1String(name))->click();
    }
    const auto& controls = form->Reportfrm().RepDesign().Band(BandKind::Detail)->Controls();
    ASSERT_EQ(controls.size(), 16u);
    QSet<QString> names;
    // Names are compared in lower case, since two that differ only in case count as the same name
    // in a report.
    for (TQRPrintable* control : controls) names.insert(control->Object().objectName().toLower());
    EXPECT_EQ(names.size(), 16);
    EXPECT_TRUE(controls[0]->Object().objectName().startsWith(QLatin1String("lbl")));
    EXPECT_EQ(static_cast<TQRLabel&>(controls[0]->Object()).Text, QStringLiteral("静态文本"));
    EXPECT_EQ(controls[0]->Object().Left, 200);
    // The controls come in pairs in button order, so the button at position n made numbers 2n and
    // 2n + 1: the image button at 3 gives 6 and the system value button at 7 gives 14.
    EXPECT_EQ(controls[6]->Object().Width, 100);   // the image
    EXPECT_EQ(controls[14]->Object().Width, 150);  // the system value

    // After deleting the current control there is no container: the detail
    // band takes the new one.
    Click(Surface().WidgetOf(&controls[2]->Object()), {2, 2});
    form->itemdelClick();
    EXPECT_EQ(form->CurrentControl(), nullptr);
    ASSERT_TRUE(form->AddControl(ControlKind::Shape));
    // The list is held by reference and follows the band: sixteen less the deleted one plus the
    // new one is sixteen again.
    EXPECT_EQ(controls.size(), 16u);
}

// The menu is opened by real right presses, but copy, paste and delete are mostly called as
// handlers. They act on the control of the last press, so the order of press and call matters
// throughout.
TEST_F(DesignerTest, ContextMenuClipboardAndDelete) {
    Open();
    QWidget* label = Place(ControlKind::StaticText, {10, 10, 100, 18});
    auto& model = static_cast<TQRLabel&>(*static_cast<TQRBase*>(TDesignSurface::ModelOf(label)));
    // Text and size are set to other than a new label's values, so the pasted copy can only have
    // them from the copied control.
    model.Text = QStringLiteral("客户名称");
    model.FontSize = 14;

    // The report itself offers no menu. A band does, but with copying disabled.
    QTest::mousePress(Surface().WidgetOf(&form->Reportfrm().RepDesign()), Qt::RightButton, {}, {2, 2});
    QTest::mouseRelease(Surface().WidgetOf(&form->Reportfrm().RepDesign()), Qt::RightButton, {}, {2, 2});
    EXPECT_FALSE(form->PopupMenu()->isVisible());
    QTest::mousePress(BandWidget(BandKind::Title), Qt::RightButton, {}, {2, 2});
    QTest::mouseRelease(BandWidget(BandKind::Title), Qt::RightButton, {}, {2, 2});
    EXPECT_TRUE(form->PopupMenu()->isVisible());
    EXPECT_FALSE(form->PopupMenu()->findChild<QAction*>(QStringLiteral("itemcopy"))->isEnabled());
    form->PopupMenu()->hide();

    QTest::mousePress(label, Qt::RightButton, {}, {2, 2});
    QTest::mouseRelease(label, Qt::RightButton, {}, {2, 2});
    form->PopupMenu()->hide();
    form->itemcopyClick();
    // The clipboard holds a pointer to the copied control, not a snapshot of it, so it must be
    // emptied as soon as that control is deleted.
    EXPECT_EQ(form->ClipBoard(), &model);
    // The right press also sets where the copy goes: the pasted label is expected at exactly this
    // point, (40, 60), and not at the place of the original.
    QTest::mousePress(BandWidget(BandKind::Detail), Qt::RightButton, {}, {40, 60});
    QTest::mouseRelease(BandWidget(BandKind::Detail), Qt::RightButton, {}, {40, 60});
    form->PopupMenu()->hide();
    EXPECT_TRUE(form->PopupMenu()->findChild<QAction*>(QStringLiteral("itempaste"))->isEnabled());
    form->itempasteClick();
    const auto& controls = form->Reportfrm().RepDesign().Band(BandKind::Detail)->Controls();
    ASSERT_EQ(controls.size(), 2u);
    const auto& pasted = static_cast<const TQRLabel&>(controls[1]->Object());
    EXPECT_EQ(pasted.Text, QStringLiteral("客户名称"));
    EXPECT_EQ(pasted.FontSize, 14);
    EXPECT_EQ(QPoint(pasted.Left, pasted.Top), QPoint(40, 60));
    // Names must stay distinct in the report, so the copy takes a new one although everything else
    // is carried over.
    EXPECT_NE(pasted.objectName(), model.objectName());

    // Deleting the copied control empties the clipboard and the inspector.
    Click(label, {2, 2});
    form->itemdelClick();
    EXPECT_EQ(form->ClipBoard(), nullptr);
    EXPECT_TRUE(form->Inspector()->Objects().empty());
    EXPECT_TRUE(Hook().Selection().empty());

    // A band is asked about: Cancel keeps it, OK removes it.
    MessageAnswers answers;
    // The answers are used up in the order they are queued, the first by the first delete and the
    // second by the next. The band is pressed again before the second attempt so that it is the
    // current control.
    answers.Queue(QMessageBox::Cancel);
    answers.Queue(QMessageBox::Ok);
    Click(BandWidget(BandKind::Summary), {2, 2});
    form->itemdelClick();
    ASSERT_TRUE(form->Reportfrm().RepDesign().Band(BandKind::Summary));
    Click(BandWidget(BandKind::Summary), {2, 2});
    form->itemdelClick();
    EXPECT_FALSE(form->Reportfrm().RepDesign().Band(BandKind::Summary));
    // Each message is recorded as its title, a bar and its text; the two equal entries show that
    // both attempts asked.
    EXPECT_EQ(answers.seen, QStringList(2, QStringLiteral("提示|您确定要删除当前区域吗？")));
    EXPECT_TRUE(Hook().Selection().empty());
}

// Rows are found by their property name and shown under a Chinese caption. The presses move from a
// label to a band and then to the report, and the rows must follow each time.
TEST_F(DesignerTest, InspectorShowsThePressedControlInChinese) {
    Open();
    QWidget* label = Place(ControlKind::StaticText, {10, 10, 100, 18});
    Click(label, {2, 2});
    TPropertyInspector& inspector = *form->Inspector();
    ASSERT_EQ(inspector.Objects().size(), 1u);
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Text"))), QStringLiteral("内容"));
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Left"))), QStringLiteral("X坐标"));
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Font"))), QStringLiteral("字体"));
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Color")), QStringLiteral("黑色"));
    // Typing a position moves the widget.
    TypeInto(QStringLiteral("Left"), QStringLiteral("77"));
    EXPECT_EQ(label->x(), 77);

    // This spot is clear of the label, so the band itself becomes the inspected object.
    Click(BandWidget(BandKind::Detail), {700, 290});
    ASSERT_TRUE(inspector.FindItem(QStringLiteral("Name")));
    TypeInto(QStringLiteral("Name"), QStringLiteral("Rows"));
    // A band's name keeps the word of its kind: the typed Rows becomes RowsDetailBand.
    EXPECT_EQ(form->Reportfrm().RepDesign().Band(BandKind::Detail)->objectName(), QStringLiteral("RowsDetailBand"));

    // The platform's pen, brush, frame, page and font rows hold their parts
    // under the captions of the name map; what the file does not keep (a
    // band's place, the report's own place and size) is not offered.
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Left")));
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Top")));
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Frame.Color"))), QStringLiteral("颜色"));
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Frame.Width"))), QStringLiteral("宽度"));
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Font.Style"))), QStringLiteral("样式"));
    // No style is set, so the set is shown as empty brackets.
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Style")), QStringLiteral("[]"));

    // A press at the edge of the surface selects the report, whose page, option and band rows are
    // checked next.
    Click(&Surface(), {1, 1});
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Page.BottomMargin"))), QStringLiteral("下边距"));
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Page.Length"))), QStringLiteral("长度"));
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Page.Width"))), QStringLiteral("宽度"));
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Options"))), QStringLiteral("选项"));
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Options")), QStringLiteral("[FirstPageHeader,LastPageFooter]"));
    EXPECT_EQ(inspector.DisplayCaption(inspector.FindItem(QStringLiteral("Bands.HasPageHeader"))), QStringLiteral("页眉区"));
    for (const char* hidden : {"Left", "Top", "Width", "Height", "ReportTitle", "PageHeight", "LineColor"})
        EXPECT_FALSE(inspector.FindItem(QLatin1String(hidden))) << hidden;

    auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // The signal is emitted directly instead of clicking the tab. The first one folds the panel to
    // a narrow strip and the second restores its full width.
    emit tabs->tabBarClicked(0);
    EXPECT_EQ(tabs->width(), 20);
    emit tabs->tabBarClicked(0);
    EXPECT_EQ(tabs->width(), 255);
}

// The content fill finds labels by name and the file keeps only names it
// can read back: the inspector refuses any other, and says why.
TEST_F(DesignerTest, NamesTheFileCannotKeepAreRefusedWithTheReason) {
    Open();
    QWidget* first = Place(ControlKind::StaticText, {10, 10, 100, 18});
    QWidget* second = Place(ControlKind::StaticText, {10, 40, 100, 18});
    Click(first, {2, 2});
    TypeInto(QStringLiteral("Name"), QStringLiteral("Customer"));
    EXPECT_EQ(TDesignSurface::ModelOf(first)->objectName(), QStringLiteral("Customer"));

    MessageAnswers answers;
    Click(second, {2, 2});
    // The name given at creation is remembered, because a refused entry must leave exactly that
    // one in place.
    const QString kept = TDesignSurface::ModelOf(second)->objectName();
    // One entry for each rule: characters outside the ASCII letters, digits and underscore, a
    // digit in front, and a name in use. CUSTOMER collides with the Customer set above, so case is
    // ignored when names are compared.
    const struct {
        QString typed;
        QString reason;
    } refused[] = {
        {QStringLiteral("客户"), QStringLiteral("只能由英文字母、数字和下划线组成")},
        {QStringLiteral("1st"), QStringLiteral("不能以数字开头")},
        {QStringLiteral("CUSTOMER"), QStringLiteral("报表中已有同名的控件")},
    };
    for (const auto& r : refused) {
        // The list is cleared in every round so that a size of one means this entry alone raised
        // one message.
        answers.seen.clear();
        TypeInto(QStringLiteral("Name"), r.typed);
        EXPECT_EQ(TDesignSurface::ModelOf(second)->objectName(), kept) << r.typed.toStdString();
        ASSERT_EQ(answers.seen.size(), 1) << r.typed.toStdString();
        EXPECT_TRUE(answers.seen.front().contains(r.reason)) << answers.seen.front().toStdString();
    }
    // Unique in the whole report: a label of another band may not take it.
    Click(BandWidget(BandKind::Title), {700, 5});
    // The new label goes onto the title band because that band was pressed last. The name it is
    // about to be given is held by a label on the detail band.
    TQRPrintable* onTitle = form->AddControl(ControlKind::StaticText);
    Click(Surface().WidgetOf(&onTitle->Object()), {2, 2});
    answers.seen.clear();
    TypeInto(QStringLiteral("Name"), QStringLiteral("customer"));
    EXPECT_NE(onTitle->Object().objectName(), QStringLiteral("customer"));
    EXPECT_EQ(answers.seen.size(), 1);
}

// A band is known by its kind's word: a name with another kind's word is
// refused, and a renamed summary band is still the summary band after a
// save and a reload.
TEST_F(DesignerTest, ARenamedSummaryBandSurvivesAReload) {
    const QString path = dir.filePath(QStringLiteral("SellOrder.xml"));
    WriteBytes(path, ReadBytes(FixturePath(QStringLiteral("sell_order.xml"))));
    Open(path);
    TQRBand* summary = form->Reportfrm().RepDesign().Band(BandKind::Summary);
    ASSERT_TRUE(summary);
    // The number of controls is taken before the renaming; a band that lost its kind in the file
    // would not come back with the same content.
    const std::size_t controls = summary->Controls().size();
    Click(BandWidget(BandKind::Summary), {700, 2});
    MessageAnswers answers;
    // This name holds the word of the detail band while the band is a summary, so it is refused.
    // Totals is accepted, and the band's own word is added to it.
    TypeInto(QStringLiteral("Name"), QStringLiteral("DetailBandTotals"));
    ASSERT_EQ(answers.seen.size(), 1);
    EXPECT_TRUE(answers.seen.front().contains(QStringLiteral("DetailBand"))) << answers.seen.front().toStdString();
    TypeInto(QStringLiteral("Name"), QStringLiteral("Totals"));
    EXPECT_EQ(summary->objectName(), QStringLiteral("TotalsSummaryBand"));
    answers.seen.clear();
    form->btnsavesetClick();
    // Only the last message is checked, since saving first asks for confirmation and reports
    // success afterwards.
    EXPECT_EQ(answers.seen.last(), QStringLiteral("提示|保存成功"));
    LoadedReport reloaded(path);
    const TQRBand* again = reloaded.form.Reportfrm().RepDesign().Band(BandKind::Summary);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Controls().size(), controls);
}

// A text pasted into a caption may hold characters a template cannot keep:
// the inspector refuses them and the template stays loadable.
TEST_F(DesignerTest, ACaptionWithAControlCharacterIsRefused) {
    const QString path = dir.filePath(QStringLiteral("SellOrder.xml"));
    WriteBytes(path, ReadBytes(FixturePath(QStringLiteral("sell_order.xml"))));
    Open(path);
    QWidget* label = Place(ControlKind::StaticText, {10, 10, 100, 18});
    Click(label, {2, 2});
    MessageAnswers answers;
    // The vertical tab, 0x0B, may not appear in an XML 1.0 document, even escaped. It is put on
    // the clipboard and pasted, the usual way such a character gets into a caption.
    QApplication::clipboard()->setText(QStringLiteral("华联") + QChar(0x0B) + QStringLiteral("电子"));
    TPropertyInspector& inspector = *form->Inspector();
    QWidget* editor = ClickInspectorRow(inspector, QStringLiteral("Text"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The refusal keeps the old text whole; the entry is not taken with the character left out.
    EXPECT_EQ(static_cast<TQRLabel*>(TDesignSurface::ModelOf(label))->Text, QStringLiteral("静态文本"));
    ASSERT_EQ(answers.seen.size(), 1);
    EXPECT_TRUE(answers.seen.front().contains(QStringLiteral("U+000B"))) << answers.seen.front().toStdString();
    // The report is saved after the refusal, and a reload that throws nothing proves that the
    // character never reached the file.
    form->btnsavesetClick();
    EXPECT_NO_THROW(LoadedReport reloaded(path));
}

// The three ways of closing: without changes nothing is asked, Cancel keeps the window open with
// the changes, and Yes saves and closes.
TEST_F(DesignerTest, ClosingWithUnsavedChangesAsks) {
    const QString path = dir.filePath(QStringLiteral("SellOrder.xml"));
    WriteBytes(path, ReadBytes(FixturePath(QStringLiteral("sell_order.xml"))));
    Open(path);
    form->reject();  // nothing changed: no question
    EXPECT_FALSE(form->isVisible());

    // The window is opened again with a fresh form, so its state does not depend on the first
    // closing.
    Open(path);
    Place(ControlKind::Shape, {10, 10, 20, 20});
    MessageAnswers answers;
    answers.Queue(QMessageBox::Cancel);
    form->reject();
    EXPECT_TRUE(form->isVisible());
    answers.Queue(QMessageBox::Yes);
    form->reject();
    EXPECT_FALSE(form->isVisible());
    // Two questions and one success message are expected: Cancel saves nothing, and a save made
    // while closing does not ask the separate question of the save button.
    EXPECT_EQ(answers.seen,
              QStringList({QStringLiteral("提示|报表已修改，确定要保存吗？"),
                           QStringLiteral("提示|报表已修改，确定要保存吗？"), QStringLiteral("提示|保存成功")}));
    LoadedReport reloaded(path);
    // The form is hidden but still alive, so its model can be compared with the one read back from
    // the file.
    EXPECT_EQ(DumpModel(reloaded.form.Reportfrm()), DumpModel(form->Reportfrm()));
}

// Looking changes nothing: presses on controls, bands and the page, a
// control released where it was pressed, rows of the inspector clicked, a
// colour chosen again, plain arrows; closing then asks nothing.
TEST_F(DesignerTest, LookingAroundLeavesTheReportUnchanged) {
    OpenCopy("all_kinds.xml");
    // No message is expected. The object is there so that an unexpected box would be recorded and
    // fail the last check instead of leaving the test waiting.
    MessageAnswers answers;
    QWidget* logo = WidgetNamed(QStringLiteral("imgLogo"));
    ASSERT_TRUE(logo);
    gui_test::ClickAsUser(logo, {5, 5});
    gui_test::ClickAsUser(BandWidget(BandKind::Title), {400, 50});
    gui_test::ClickAsUser(WidgetNamed(QStringLiteral("lblOnPage")), {3, 3});
    gui_test::ClickAsUser(&Surface(), {2, 2});
    gui_test::ClickAsUser(WidgetNamed(QStringLiteral("sysDate")), {3, 3});
    // A plain arrow without Ctrl or Shift must neither move nor size the selected control.
    QTest::keyClick(form->windowHandle(), Qt::Key_Left);
    Drag(logo, {5, 5}, {0, 0});
    // Dragged away and back before the release.
    QWindow* window = form->windowHandle();
    const QPoint at = logo->mapTo(form.get(), QPoint(5, 5));
    // What counts is where the control ends, not that it moved on the way: back at its start, the
    // report has to be unchanged.
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseMove(window, at + QPoint(20, 10));
    QTest::mouseMove(window, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    ClickInspectorRow(*form->Inspector(), QStringLiteral("Width"));
    ClickInspectorRow(*form->Inspector(), QStringLiteral("Name"));
    // Enter commits the row with the value it already had, which must not count as an edit.
    QTest::keyClick(form->Inspector()->InplaceEditor(), Qt::Key_Return);
    // The colour the label has, taken again from the drop-down.
    gui_test::ClickAsUser(WidgetNamed(QStringLiteral("MycompanyName")), {5, 5});
    // Choosing the present colour again runs the full way through the list and the editor, so it
    // shows that setting an equal value leaves the report unmarked.
    QListWidget* colors = OpenInspectorList(*form->Inspector(), QStringLiteral("Font.Color"));
    const QListWidgetItem* red = colors->findItems(QStringLiteral("clRed=clRed"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(red);
    ClickListEntry(colors, red);
    EXPECT_EQ(form->Inspector()->InplaceEditor()->text(), QStringLiteral("clRed"));
    // Already in front of the others: 置顶 changes no order.
    ContextMenu(logo, {5, 5}, "itemtop");
    EXPECT_FALSE(form->IsModified());
    CloseWindow();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(answers.seen.isEmpty()) << answers.seen.join(QLatin1Char(';')).toStdString();
}

// Each real change marks the report; closing by the window's box then asks
// once, and No closes without writing.
TEST_F(DesignerTest, EveryRealChangeIsAskedAboutOnceOnClosing) {
    // The logo is looked up on every use because each round of the loop opens a new form, and a
    // stored pointer would belong to the previous one.
    const auto logo = [this] { return WidgetNamed(QStringLiteral("imgLogo")); };
    // Each entry makes one change from a freshly opened report. The functions run only inside the
    // loop, after the copy is open, and their names label the failures.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"move", [&] { Drag(logo(), {5, 5}, {10, 4}); }},
        {"keyboard move",
         [&] {
             gui_test::ClickAsUser(logo(), {5, 5});
             QTest::keyClick(form->windowHandle(), Qt::Key_Right, Qt::ControlModifier);
         }},
        {"size",
         [&] {
             // The handles belong to the selection, so the logo is pressed before its right handle
             // is looked up. The 8 pixels lie well above the threshold for sizing.
             gui_test::ClickAsUser(logo(), {5, 5});
             Drag(HandleOf(logo(), TGrabHandleDirect::fdRight), {1, 1}, {8, 0});
         }},
        {"inspector",
         [&] {
             gui_test::ClickAsUser(logo(), {5, 5});
             TypeInto(QStringLiteral("Width"), QStringLiteral("60"));
         }},
        {"add",
         [&] {
             gui_test::ClickAsUser(BandWidget(BandKind::Title), {400, 50});
             gui_test::ClickAsUser(form->findChild<QToolButton*>(QStringLiteral("tbshape")));
         }},
        {"delete", [&] { ContextMenu(logo(), {5, 5}, "itemdel"); }},
        {"paste",
         [&] {
             ContextMenu(logo(), {5, 5}, "itemcopy");
             // Copying alone does not touch the report; only the paste that follows may mark it.
             EXPECT_FALSE(form->IsModified());
             ContextMenu(BandWidget(BandKind::Title), {400, 50}, "itempaste");
         }},
        {"order", [&] { ContextMenu(WidgetNamed(QStringLiteral("MycompanyName")), {5, 5}, "itemtop"); }},
    };
    for (const auto& [what, change] : changes) {
        const QString path = OpenCopy("all_kinds.xml");
        // The bytes are taken before the change, so the last check shows that answering No left
        // the file exactly as it was.
        const QByteArray before = ReadBytes(path);
        MessageAnswers answers;
        change();
        EXPECT_TRUE(form->IsModified()) << what;
        answers.Queue(QMessageBox::No);
        CloseWindow();
        EXPECT_FALSE(form->isVisible()) << what;
        EXPECT_EQ(answers.seen.join(QLatin1Char(';')).toStdString(), "提示|报表已修改，确定要保存吗？") << what;
        EXPECT_EQ(ReadBytes(path), before) << what;
    }
}

// 置顶 and 置底 reorder what the file keeps: the controls of a band and,
// among the bands, the controls placed on the page.
TEST_F(DesignerTest, TheOrderOfControlsSurvivesTheSave) {
    const QString path = OpenCopy("all_kinds.xml");
    MessageAnswers answers;
    // Both helpers read names in model order, which is the order the file keeps. One lists the
    // controls of the title band, the other the report's own children, where bands and controls on
    // the page stand together.
    const auto titleNames = [](const TQuickRep& report) {
        QStringList names;
        for (const TQRPrintable* control : report.Band(BandKind::Title)->Controls())
            names << control->Object().objectName();
        return names;
    };
    const auto childNames = [](const TQuickRep& report) {
        QStringList names;
        for (const QObject* item : report.Items()) names << item->objectName();
        return names;
    };
    // The starting place is checked first: if the logo were already at 0, sending it to the back
    // would prove nothing.
    ASSERT_EQ(titleNames(form->Reportfrm().RepDesign()).indexOf(QStringLiteral("imgLogo")), 1);
    ContextMenu(WidgetNamed(QStringLiteral("imgLogo")), {5, 5}, "itemback");
    ContextMenu(WidgetNamed(QStringLiteral("lblOnPage")), {3, 3}, "itemtop");
    const auto save = [&] {
        gui_test::ClickAsUser(form->findChild<QPushButton*>(QStringLiteral("btnsaveset")));
        // Unlike last(), value() gives an empty string when no message was recorded, so a missing
        // save shows up as a failed check and not as a crash.
        EXPECT_EQ(answers.seen.value(answers.seen.size() - 1), QStringLiteral("提示|保存成功"));
    };
    save();
    {
        LoadedReport reloaded(path);
        const TQuickRep& again = reloaded.form.Reportfrm().RepDesign();
        // The back of the stack is the start of the list and the front is its end, hence position
        // 0 for the logo and the last place for the page label.
        EXPECT_EQ(titleNames(again).value(0), QStringLiteral("imgLogo"));
        EXPECT_EQ(childNames(again).last(), QStringLiteral("lblOnPage"));
        EXPECT_EQ(DumpModel(reloaded.form.Reportfrm()), DumpModel(form->Reportfrm()));
    }
    // The same label now goes the other way, from the last place to the first, ahead of all bands.
    ContextMenu(WidgetNamed(QStringLiteral("lblOnPage")), {3, 3}, "itemback");
    save();
    LoadedReport reloaded(path);
    EXPECT_EQ(childNames(reloaded.form.Reportfrm().RepDesign()).value(0), QStringLiteral("lblOnPage"));
    EXPECT_EQ(DumpModel(reloaded.form.Reportfrm()), DumpModel(form->Reportfrm()));
}

// The hidden 初始化 names every child of the report in its order; the
// hidden 加载设置 replaces the report by a chosen definition, keeps it when
// the file cannot be read, and reads the current file again when the
// dialog is cancelled. A developer shows them to use them.
TEST_F(DesignerTest, TheHiddenButtonsNameTheChildrenAndLoadADefinition) {
    const QString path = OpenCopy("all_kinds.xml");
    auto* btnreset = form->findChild<QPushButton*>(QStringLiteral("btnreset"));
    auto* btnloadset = form->findChild<QPushButton*>(QStringLiteral("btnloadset"));
    ASSERT_TRUE(btnreset && btnloadset);
    // isHidden tells that the button itself was hidden, while isVisible would also be false if
    // only its window were not shown.
    EXPECT_TRUE(btnreset->isHidden());
    EXPECT_TRUE(btnloadset->isHidden());
    EXPECT_EQ(btnreset->geometry(), QRect(272, 35, 75, 25));
    EXPECT_EQ(btnloadset->geometry(), QRect(272, 87, 75, 25));
    EXPECT_EQ(btnloadset->text(), QStringLiteral("加载设置"));
    // The clicks below go through the window, so the buttons have to be visible for them to
    // arrive.
    btnreset->show();
    btnloadset->show();

    MessageAnswers answers;
    gui_test::ClickAsUser(btnreset);
    QStringList expected;
    // The expected messages are built from the report itself: one for each child, with the class
    // name after the last "::" and the object name. For a class called ns::TQRLabel the first part
    // is TQRLabel, and a name without "::" is kept whole.
    for (const QObject* child : form->Reportfrm().RepDesign().Items())
        expected << QStringLiteral("提示|%1:%2")
                        .arg(QString::fromLatin1(child->metaObject()->className()).section(QStringLiteral("::"), -1),
                             child->objectName());
    EXPECT_EQ(answers.seen.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(answers.seen.contains(QStringLiteral("提示|TQRLabel:lblOnPage")));

    // Another definition.
    const QString other = dir.filePath(QStringLiteral("SellOrder.Xml"));
    WriteBytes(other, ReadBytes(FixturePath(QStringLiteral("sell_order.xml"))));
    FileDialogAnswers files;
    files.Queue(other);
    answers.seen.clear();
    gui_test::ClickAsUser(btnloadset);
    // The recorded name shows that the button's own open dialog was answered and not another file
    // dialog.
    EXPECT_EQ(files.seen, QStringList{QStringLiteral("opendlg")});
    EXPECT_TRUE(answers.seen.isEmpty());
    EXPECT_EQ(form->CurrentXmlFile, other);
    // The page label exists only in the first template, so its absence shows that the surface was
    // rebuilt too.
    EXPECT_FALSE(WidgetNamed(QStringLiteral("lblOnPage")));
    EXPECT_EQ(DumpModel(form->Reportfrm()), DumpModel(LoadedReport(other).form.Reportfrm()));
    EXPECT_FALSE(form->IsModified());

    // A file that is no definition: said, and the report stays.
    const QStringList kept = DumpModel(form->Reportfrm());
    const QString broken = dir.filePath(QStringLiteral("broken.Xml"));
    // The elements are never closed, so parsing fails after the file was opened successfully.
    WriteBytes(broken, "<Root><PageSet>");
    files.Queue(broken);
    gui_test::ClickAsUser(btnloadset);
    ASSERT_EQ(answers.seen.size(), 1);
    EXPECT_TRUE(answers.seen.front().startsWith(QStringLiteral("错误|"))) << answers.seen.front().toStdString();
    EXPECT_EQ(DumpModel(form->Reportfrm()), kept);
    // A press after the failed load shows that the surface and its link to the kept report still
    // work.
    gui_test::ClickAsUser(&Surface(), {2, 2});
    EXPECT_EQ(form->CurrentControl(), &form->Reportfrm().RepDesign());

    // Cancelled after a change: asked first, then the file is read again.
    form->CurrentXmlFile = path;
    // The current file was just set back to the first template while the second one is still
    // shown. The final comparison with the first can therefore hold only if the file was really
    // read again.
    gui_test::ClickAsUser(form->findChild<QToolButton*>(QStringLiteral("tbshape")));
    ASSERT_TRUE(form->IsModified());
    answers.seen.clear();
    // No discards the added shape, and the empty path then cancels the file dialog. Both answers
    // are queued before the click, because the question and the dialog come up while it is still
    // running.
    answers.Queue(QMessageBox::No);
    files.Queue(QString());
    gui_test::ClickAsUser(btnloadset);
    EXPECT_EQ(answers.seen, QStringList{QStringLiteral("提示|报表已修改，确定要保存吗？")});
    // The count covers the whole test: the good file, the broken one and this cancelled dialog.
    EXPECT_EQ(files.seen.size(), 3);
    EXPECT_EQ(DumpModel(form->Reportfrm()), DumpModel(LoadedReport(path).form.Reportfrm()));
    EXPECT_FALSE(form->IsModified());
}

// A memo's lines are its 文本, edited in the string-list dialog.
TEST_F(DesignerTest, AMemosLinesAreItsTextAndTheDialogEditsThem) {
    OpenCopy("all_kinds.xml");
    QWidget* memo = WidgetNamed(QStringLiteral("mmoNote"));
    ASSERT_TRUE(memo);
    gui_test::ClickAsUser(memo, {3, 3});
    TPropertyInspector& inspector = *form->Inspector();
    TPropertyInspectorItem* lines = inspector.FindItem(QStringLiteral("Lines"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(inspector.DisplayCaption(lines), QStringLiteral("文本"));
    // The row shows a fixed placeholder for the lines; their content is seen only in the dialog.
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Lines")), QStringLiteral("(TStrings)"));
    TPropsPageInplaceEdit* editor = ClickInspectorRow(inspector, QStringLiteral("Lines"));
    ASSERT_TRUE(editor->Button()->isVisible());
    QString before;
    QString counted;
    // The steps are scheduled before the click because the click returns only when the dialog is
    // closed. The references captured here stay valid for the same reason: the function runs while
    // the test waits inside that click.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TELStringsEditorDlg*>(QApplication::activeModalWidget());
        if (!dialog) return ADD_FAILURE() << "no string-list dialog";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("memMain"));
        before = text->toPlainText();
        text->setFocus();
        // Ctrl+End puts the cursor after the last line, so Return begins a third one instead of
        // splitting an existing line.
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("third line"));
        // The counter is read before OK closes the dialog, and it must already include the line
        // just typed.
        counted = dialog->findChild<QLabel*>(QStringLiteral("lbLineCount"))->text();
        gui_test::ClickAsUser(dialog->findChild<QPushButton*>(QStringLiteral("btnOk")));
    });
    gui_test::ClickAsUser(editor->Button());
    EXPECT_EQ(before, QStringLiteral("first line\nsecond line"));
    EXPECT_EQ(counted, QStringLiteral("行数: 3"));
    EXPECT_EQ(static_cast<TQRMemo*>(TDesignSurface::ModelOf(memo))->Lines,
              QStringList({"first line", "second line", "third line"}));
    EXPECT_TRUE(form->IsModified());
}

// Loading replaces the report under an open designer. Everything that pointed into the old one
// must be let go: the clipboard becomes empty and the new report becomes the current control.
TEST_F(DesignerTest, LoadingWhileDesigningShowsTheNewReport) {
    Open();
    Place(ControlKind::StaticText, {10, 10, 100, 18});
    form->itemcopyClick();
    form->LoadDesignFile(FixturePath(QStringLiteral("sell_order.xml")));
    EXPECT_EQ(form->ClipBoard(), nullptr);
    EXPECT_EQ(form->CurrentControl(), &form->Reportfrm().RepDesign());
    EXPECT_TRUE(Surface().WidgetOf(form->Reportfrm().RepDesign().Band(BandKind::ColumnHeader)));
    // A press on a band of the new report shows that the selection works on the new widgets.
    Click(BandWidget(BandKind::Detail), {5, 5});
    EXPECT_EQ(Hook().Selection(), std::vector<QWidget*>{BandWidget(BandKind::Detail)});
}

// Everything from the first dot of the file name on is replaced, not just the last extension:
// 月报.2024.XML loses the 2024 as well and becomes 月报.xml. A name without a dot simply gets the
// extension.
TEST(SaveTarget, NameUpToTheFirstDotWithXml) {
    EXPECT_EQ(SaveTargetOf(QStringLiteral("/tmp/d/月报.2024.XML")), QStringLiteral("/tmp/d/月报.xml"));
    EXPECT_EQ(SaveTargetOf(QStringLiteral("/tmp/d/SellOrder")), QStringLiteral("/tmp/d/SellOrder.xml"));
}

TEST_F(DesignerTest, APictureThatCannotBeReadIsToldAndKept) {
    Open();
    TQRImage image;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    // The pixels do not matter here; the file only has to be one that Qt can read.
    QImage(4, 4, QImage::Format_RGB32).save(png);
    ASSERT_TRUE(form->LoadPicture(image, png));
    const QByteArray kept = image.Picture();
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    WriteBytes(broken, "not a picture");
    MessageAnswers answers;
    // A failed load returns false, names the file in its message and leaves the bytes of the
    // earlier picture in the image.
    EXPECT_FALSE(form->LoadPicture(image, broken));
    EXPECT_EQ(answers.seen, QStringList{QStringLiteral("错误|无法加载图片：") + broken});
    EXPECT_EQ(image.Picture(), kept);
}

TEST_F(DesignerTest, InspectorTakesTypedValues) {
    Open();
    QWidget* label = Place(ControlKind::StaticText, {10, 10, 100, 18});
    Click(label, {2, 2});
    TPropertyInspector& inspector = *form->Inspector();
    QWidget* editor = ClickInspectorRow(inspector, QStringLiteral("Width"));
    // Clicking the row opens the editor and gives it the focus, so typing can begin without
    // another click.
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("150"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the view commits the editor through a queued call
    // The typed width has to arrive in three places: the model that is saved, the inspector's row
    // and the widget on the surface.
    EXPECT_EQ(static_cast<TQRBase*>(TDesignSurface::ModelOf(label))->Width, 150);
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Width")), QStringLiteral("150"));
    EXPECT_EQ(label->width(), 150);
    EXPECT_TRUE(form->IsModified());
}

// A template opened and saved unchanged reads back equal and prints the
// same page; edited, it reads back as edited.
TEST_F(DesignerTest, OpenEditSaveAndReadBack) {
    // The report fonts are installed first, so that text is laid out with the same fonts in every
    // rendering compared below.
    InstallReportFonts();
    const QString path = dir.filePath(QStringLiteral("SellOrder.xml"));
    WriteBytes(path, ReadBytes(FixturePath(QStringLiteral("sell_order.xml"))));
    const QString content = dir.filePath(QStringLiteral("content.xml"));
    WriteBytes(content, SalesContent(3));
    // Every call fills a new form from the file on disk, with the definition first, then the field
    // names, then the content. The picture therefore shows what was saved and not what the open
    // designer holds. Page 0 is the first page.
    auto pageOf = [&](const QString& definition) {
        TDesignForm filled;
        filled.LoadDesignFile(definition);
        filled.LoadDbFields(kSalesFields.split(QLatin1Char(';')));
        filled.LoadContentFile(content);
        return ReportRenderer(filled.Reportfrm(), kPrintedAt).RenderPage(0, 96);
    };
    const QImage before = pageOf(path);
    // The state before any save is kept as picture and as model dump, because the file itself is
    // about to be overwritten.
    const QStringList original = DumpModel(LoadedReport(path).form.Reportfrm());

    MessageAnswers answers;
    Open(path);
    form->findChild<QPushButton*>(QStringLiteral("btnsaveset"))->click();
    // Nothing was queued for the question, yet the success message follows: an unqueued question
    // is answered so that the save goes ahead.
    EXPECT_EQ(answers.seen, QStringList({QStringLiteral("提示|确定要保存吗？"), QStringLiteral("提示|保存成功")}));
    EXPECT_EQ(DumpModel(LoadedReport(path).form.Reportfrm()), original);
    EXPECT_EQ(pageOf(path), before);

    Click(BandWidget(BandKind::Detail), {30, 3});
    for (const char* name :
         {"tbstatic", "tbdynamic", "tbshape", "tbimage", "tbtable", "tbframeline", "tbmemo", "tbsysvar"})
        form->findChild<QToolButton*>(QLatin1String(name))->click();
    const auto& controls = form->Reportfrm().RepDesign().Band(BandKind::Detail)->Controls();
    // A dynamic text without a field would read back bound to its own name.
    Click(Surface().WidgetOf(&controls[controls.size() - 7]->Object()), {2, 2});
    // Eight controls were just added, so the static text stands at size - 8 and the dynamic text,
    // made second, at size - 7. The field is set through the inspector's item directly, without
    // typing.
    form->Inspector()->FindItem(QStringLiteral("Field"))->SetValue(QStringLiteral("pamount"));
    Click(Surface().WidgetOf(&controls.back()->Object()), {2, 2});
    // The last control is the system value. Its copy is pasted after a press elsewhere on the
    // band, so the saved file also has to keep a pasted control.
    form->itemcopyClick();
    Click(BandWidget(BandKind::Detail), {300, 3});
    form->itempasteClick();
    // The first attempt to delete the title band is cancelled and the second confirmed, so the
    // edited template lacks a whole band with its controls.
    answers.Queue(QMessageBox::Cancel);
    answers.Queue(QMessageBox::Ok);
    Click(BandWidget(BandKind::Title), {2, 2});
    form->itemdelClick();
    ASSERT_TRUE(form->Reportfrm().RepDesign().Band(BandKind::Title));
    Click(BandWidget(BandKind::Title), {2, 2});
    form->itemdelClick();
    ASSERT_FALSE(form->Reportfrm().RepDesign().Band(BandKind::Title));
    form->btnsavesetClick();
    EXPECT_FALSE(form->IsModified());
    const QStringList edited = DumpModel(LoadedReport(path).form.Reportfrm());
    // The dumps are joined into one text so that a failure prints the differing lines in readable
    // form.
    EXPECT_EQ(edited.join(QLatin1Char('\n')).toStdString(),
              DumpModel(form->Reportfrm()).join(QLatin1Char('\n')).toStdString());
    EXPECT_NE(edited, original);
    // The printed page must differ as well, which shows that the edits reach the output and not
    // only the file.
    EXPECT_NE(pageOf(path), before);
}

// A page-header band switched on in the inspector's 页眉区 row, given a
// label and saved, prints that label on every page.
TEST_F(DesignerTest, APageHeaderSwitchedOnPrintsItsLabelOnEveryPage) {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils missing";
    InstallReportFonts();
    const QString path = dir.filePath(QStringLiteral("SellOrder.xml"));
    WriteBytes(path, ReadBytes(FixturePath(QStringLiteral("sell_order.xml"))));
    MessageAnswers answers;
    Open(path);
    // The template has no page header to begin with, so the band found later can come only from
    // the switch.
    ASSERT_FALSE(form->Reportfrm().RepDesign().Band(BandKind::PageHeader));
    TPropertyInspector& inspector = *form->Inspector();
    // The band switches are rows of the report, so the report has to be the inspected object.
    Click(&Surface(), {1, 1});
    TPropertyInspectorItem* row = inspector.FindItem(QStringLiteral("Bands.HasPageHeader"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetValue(), QStringLiteral("False"));
    // The row's drop-down button opens its list; a click takes True.
    TPropsPageInplaceEdit* editor = ClickInspectorRow(inspector, QStringLiteral("Bands.HasPageHeader"));
    gui_test::ClickAsUser(editor->Button());
    QListWidget* list = editor->PickList();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 2);
    ASSERT_EQ(list->item(1)->text(), QStringLiteral("True"));
    gui_test::ClickAsUser(list->viewport(), list->visualItemRect(list->item(1)).center());
    QApplication::processEvents();
    TQRBand* header = form->Reportfrm().RepDesign().Band(BandKind::PageHeader);
    ASSERT_TRUE(header);
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Bands.HasPageHeader")), QStringLiteral("True"));
    QWidget* band = BandWidget(BandKind::PageHeader);
    ASSERT_TRUE(band && band->isVisible());
    // The new band must take its place in page order, above the column headers, and not at the end
    // of the surface.
    EXPECT_LT(band->y(), BandWidget(BandKind::ColumnHeader)->y());

    // The press makes the new band the container, so the label from the control box lands on it.
    Click(band, {300, 5});
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("tbstatic")), Qt::LeftButton);
    ASSERT_EQ(header->Controls().size(), 1u);
    Click(Surface().WidgetOf(&header->Controls().front()->Object()), {2, 2});
    TypeInto(QStringLiteral("Text"), QStringLiteral("每页页眉"));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnsaveset")), Qt::LeftButton);
    EXPECT_EQ(answers.seen, QStringList({QStringLiteral("提示|确定要保存吗？"), QStringLiteral("提示|保存成功")}));

    const QString content = dir.filePath(QStringLiteral("content.xml"));
    // Ninety rows are enough to fill more than one page, which the check on the page count
    // confirms; with a single page the test would say nothing about repetition.
    WriteBytes(content, SalesContent(90));
    TDesignForm filled;
    filled.LoadDesignFile(path);
    filled.LoadDbFields(kSalesFields.split(QLatin1Char(';')));
    filled.LoadContentFile(content);
    const ReportRenderer renderer(filled.Reportfrm(), kPrintedAt);
    ASSERT_GE(renderer.PageCount(), 2);
    const QString pdf = dir.filePath(QStringLiteral("header.pdf"));
    SavePdf(renderer, pdf);
    // pdftotext counts pages from 1. Giving the same number as first and last page limits the text
    // to that page, so a header missing on one page cannot be hidden by the others, and "-" sends
    // the text to standard output.
    for (int page = 1; page <= renderer.PageCount(); ++page) {
        const QString number = QString::number(page);
        const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"),
                                                                   number, pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("每页页眉"))) << "page " << page << ":\n" << text.toStdString();
    }
}

// Switched off, a band goes with its controls: nothing the designer shows
// keeps pointing at it, and switched on again it comes back empty.
TEST_F(DesignerTest, ABandSwitchedOffGoesAndComesBackEmpty) {
    Open();
    QWidget* label = Place(ControlKind::StaticText, {10, 10, 100, 18});
    Click(label, {2, 2});
    // The clipboard now points at a control inside the band that is about to go, which makes it
    // one of the references that have to be cleared.
    form->itemcopyClick();
    TPropertyInspector& inspector = *form->Inspector();
    Click(&Surface(), {1, 1});
    const auto bandWidgets = [&] { return Surface().findChildren<TDesignBand*>().size(); };
    const auto before = bandWidgets();
    // Ctrl+Enter in the editor of a True/False row switches to the other value, so the same key
    // removes the band here and brings it back below.
    QTest::keyClick(ClickInspectorRow(inspector, QStringLiteral("Bands.hasDetail")), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(form->Reportfrm().RepDesign().Band(BandKind::Detail));
    EXPECT_FALSE(form->ClipBoard());
    EXPECT_TRUE(Hook().Selection().empty());
    // Exactly one band widget is gone; the widgets of the other bands are still there.
    EXPECT_EQ(bandWidgets(), before - 1);
    Surface().grab();  // draws what is left
    QTest::keyClick(ClickInspectorRow(inspector, QStringLiteral("Bands.hasDetail")), Qt::Key_Return, Qt::ControlModifier);
    TQRBand* detail = form->Reportfrm().RepDesign().Band(BandKind::Detail);
    ASSERT_TRUE(detail);
    // Switching on makes a new band; the label that went with the old one is not restored.
    EXPECT_TRUE(detail->Controls().empty());
    EXPECT_TRUE(BandWidget(BandKind::Detail)->isVisible());
    EXPECT_TRUE(form->IsModified());
}

}  // namespace

namespace {

// The designer on the sales-order template, as a new user first sees it:
// bands and controls drawn, a control selected with its handles, the
// inspector filled. With KEST_UPDATE_GOLDEN=1 the picture goes to docs/.
TEST_F(DesignerTest, ShowsTheSalesOrderTemplate) {
    InstallReportFonts();
    Open(FixturePath(QStringLiteral("sell_order.xml")));
    const auto& controls = form->Reportfrm().RepDesign().Band(BandKind::ColumnHeader)->Controls();
    Click(Surface().WidgetOf(&controls.front()->Object()), {3, 3});
    // A fixed size gives the saved picture the same dimensions on each run, and the pending events
    // are handled so that the new layout is drawn before the grab.
    form->resize(1008, 700);
    QApplication::processEvents();
    const QImage shot = form->grab().toImage();
    const QImage page = Surface().grab().toImage();
    int ink = 0;
    // Every second pixel in both directions is looked at, a quarter of the page, and those darker
    // than middle grey are counted. A blank surface would give almost none, so more than 200 shows
    // that bands and controls were really drawn.
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) ink += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(ink, 200);
    EXPECT_GT(form->Inspector()->Items().Count(), 10);
    // The picture is only written on request and never compared; the checks above decide whether
    // the test passes.
    if (UpdatingGoldens()) shot.save(QStringLiteral(CORVA_TEST_DATA_DIR "/../../docs/report-designer.png"));
}

}  // namespace
