// Every window a user can open, shown at the size it opens with: each input
// a user sees and may use is what the mouse finds at its centre, so that
// nothing drawn or laid over it swallows the click.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/modules/module_registry.h"
#include "testing/user_steps.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>

namespace {

bool IsInput(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w))
        // The edit inside a choice or a spin box is that control's own part.
        return !qobject_cast<const QComboBox*>(w->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           w->inherits("Txiaokestbutton");
}

// Whether the point of w lies inside every widget that clips it, so that a
// user could reach it at all (a control scrolled out of sight is not
// covered, only hidden).
bool InsideClip(const QWidget* w, QPoint pos) {
    const QWidget* window = w->window();
    const QPoint inWindow = w->mapTo(window, pos);
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (!QRect(p->mapTo(window, QPoint(0, 0)), p->size()).contains(inWindow)) return false;
    return window->rect().contains(inWindow);
}

// "window: input (class) covered by other (class)" for each input that the
// mouse does not reach; `checked` counts the inputs tried.
QStringList CoveredInputs(QWidget* window, int& checked) {
    QStringList covered;
    const QRect screen = window->screen()->geometry();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!IsInput(w) || !w->isVisible() || !w->isEnabled()) continue;
        const QPoint centre = w->rect().center();
        if (!InsideClip(w, centre)) continue;
        const QPoint global = w->mapToGlobal(centre);
        if (!screen.contains(global)) continue;
        ++checked;
        QWidget* found = QApplication::widgetAt(global);
        if (found == w || w->isAncestorOf(found)) continue;
        covered << QStringLiteral("%1: %2 (%3) under %4 (%5)")
                       .arg(window->objectName(), w->objectName(), QLatin1String(w->metaObject()->className()),
                            found ? found->objectName() : QStringLiteral("nothing"),
                            found ? QLatin1String(found->metaObject()->className()) : QLatin1String(""));
    }
    return covered;
}

class WindowClicksTest : public flowtest::FlowTest {};

TEST_F(WindowClicksTest, EveryInputOfEveryWindowTakesTheMouseAtItsCentre) {
    LogIn();
    const QStringList classes = modules::ModuleRegistry::Classes();
    ASSERT_GT(classes.size(), 40);
    QStringList covered;
    QHash<QString, int> checked;
    for (const QString& cls : classes) {
        QPointer<QWidget> window = modules::ModuleRegistry::Create(cls);
        ASSERT_NE(window, nullptr) << cls.toStdString();
        window->show();
        QTest::qWaitForWindowExposed(window);
        QCoreApplication::processEvents();
        if (window) covered << CoveredInputs(window, checked[cls]);
        delete window;
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
    for (const char* cls : {"TOrder_AddSellForm", "TOrder_addStockForm", "TStockQryForm", "TCustomerEditFrm"})
        EXPECT_GT(checked.value(QString::fromLatin1(cls)), 10) << cls;
}

// The header row a user fills first, clicked where a user clicks: each edit
// takes the focus, and the "…" opens the customer picker.
TEST_F(WindowClicksTest, TheSalesOrderHeaderTakesClicks) {
    LogIn();
    std::unique_ptr<QWidget> window(modules::ModuleRegistry::Create(QStringLiteral("TOrder_AddSellForm")));
    QMetaObject::invokeMethod(window.get(), "ClearAllData");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const char* name : {"edtDeposit", "EdtCode", "edtName", "EdtMan"}) {
        auto* edit = window->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        gui_test::ClickAsUser(edit);
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000)) << name;
    }
    QStringList opened;
    modal = [&](QWidget* w) {
        opened << w->objectName();
        return int(QDialog::Rejected);
    };
    gui_test::ClickAsUser(window->findChild<QWidget*>(QStringLiteral("EdtCodeButton")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("TChoseCustomerForm")});
}

// Whether the edit shows its whole text: at its end the caret stands one
// text width right of where it stands at its start, so nothing scrolled.
// The edit scrolls to its caret when it paints.
int CaretX(QLineEdit* edit, int position) {
    edit->setCursorPosition(position);
    edit->repaint();
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

bool ShowsWholeText(QLineEdit* edit) {
    const int end = CaretX(edit, edit->text().size());
    const int start = CaretX(edit, 0);
    return end - start >= edit->fontMetrics().horizontalAdvance(edit->text()) - 1;
}

TEST_F(WindowClicksTest, EveryNewDocumentShowsItsWholeNumber) {
    LogIn();
    for (const char* cls :
         {"TOrder_AddSellForm", "TOrder_addStockForm", "TOrder_AddJiagongForm", "TDingBuyForm", "TDingSellForm"}) {
        std::unique_ptr<QWidget> window(modules::ModuleRegistry::Create(QString::fromLatin1(cls)));
        ASSERT_NE(window, nullptr) << cls;
        QMetaObject::invokeMethod(window.get(), "ClearAllData");
        window->show();
        auto* number = window->findChild<QLineEdit*>(QStringLiteral("edtordernum"));
        ASSERT_NE(number, nullptr) << cls;
        ASSERT_TRUE(QTest::qWaitFor([&] { return number->text().size() >= 12; })) << cls;
        EXPECT_TRUE(ShowsWholeText(number)) << cls << " " << number->text().toStdString() << " in "
                                            << number->width() << " pixels";
    }
}

}  // namespace
