// The main window with real widgets offscreen against a real data service:
// docking of query windows, closing their tabs, actions without a window,
// what an action sets on its window, the dashboard's announcements and
// boxes. (What the areas' reminders fill in and open is tried with the real
// windows in CorvaClient/tests.)
#include "CorvaClient/shell/application_setup.h"
#include "CorvaClient/foundation/baseform/baseform.h"
#include "remotedata/files/file_utils.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/shell/ribbon.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "testing/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Exercises the main window with plain Tbaseform windows registered under the class names its
// actions open, so docking and tab handling run without the real query windows. SetUp registers
// the factories, logs in, builds the form and applies the rights; the tests then run actions by
// name and read the tabs. Page 0 is the main page, and docked windows follow in the order they
// were opened. Closing a tab only hides it, so the page count and the list of visible tabs can
// differ.
const char* const kTabWindows[][2] = {{"TStockQryForm", "库存查询"},
                                      {"TQuotePriceQryForm", "询报价查询"},
                                      {"TOrder_QrystockForm", "入库单查询"},
                                      {"TOrder_QrySellForm", "销售单查询"}};

class MainFormTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        for (const auto& [cls, caption] : kTabWindows) {
            const QString title = QString::fromUtf8(caption);
            // The factory holds the fixture's pointer to count its calls, so it must not stay
            // registered after the fixture is gone. The title is captured by value because the
            // loop variable ends with each pass.
            modules::ModuleRegistry::Register(QLatin1String(cls), [this, title](QWidget*) {
                ++created;
                auto* w = new Tbaseform();
                w->setWindowTitle(title);
                return w;
            });
        }
        // Neither counted nor titled: the money actions show this window through the modal hook,
        // not as a tab.
        modules::ModuleRegistry::Register(QStringLiteral("TMoneyNeedFrm"), [](QWidget*) { return new Tbaseform(); });
        LogIn();
        form = std::make_unique<TMainForm>();
        // LoginLoop is not run here, so the rights are applied by hand. The factories are
        // registered first, because an action without a window ends up disabled.
        form->ApplyActionRights();
    }
    void TearDown() override {
        form.reset();
        // The registry is static and outlives the test. Removing the names also removes factories
        // that a test registered over these.
        for (const auto& [cls, caption] : kTabWindows) modules::ModuleRegistry::Unregister(QLatin1String(cls));
        modules::ModuleRegistry::Unregister(QStringLiteral("TMoneyNeedFrm"));
        ShellTest::TearDown();
    }
    QStringList VisibleTabs() const {
        QStringList tabs;
        // Hidden pages still count in count(), so each one has to be asked whether its tab is
        // visible.
        for (int i = 0; i < form->Formpage()->count(); ++i)
            if (form->Formpage()->isTabVisible(i)) tabs << form->Formpage()->tabText(i);
        return tabs;
    }
    QString CurrentTab() const { return form->Formpage()->tabText(form->Formpage()->currentIndex()); }
    // Windows built by the four factories of the table; a test that registers its own factory
    // bypasses this count.
    int created = 0;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, QueryWindowIsDockedOnceWhenItsActionRunsTwice) {
    form->RunAction(QStringLiteral("actStockQry"));
    form->RunAction(QStringLiteral("actStockQry"));
    // The second run finds the kept window and only brings its tab forward.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(VisibleTabs(), QStringList({QStringLiteral("主控台"), QStringLiteral("库存查询")}));
    EXPECT_EQ(CurrentTab(), QStringLiteral("库存查询"));
}

TEST_F(MainFormTest, AWindowOpenedFromTheRibbonGivesItsGridsFixedCellsTheRibbonColour) {
    // Registering the same name again replaces the fixture's factory. This window carries three
    // kinds of grid, since each is coloured and read back in its own way.
    modules::ModuleRegistry::Register(QStringLiteral("TStockQryForm"), [](QWidget*) {
        auto* w = new Tbaseform();
        auto* column = new QVBoxLayout(w);
        column->addWidget(new TListGrid(QStringLiteral("GridList"), w));
        column->addWidget(new QTableView(w));
        column->addWidget(new TExcelGrid(w));
        return w;
    });
    form->show();
    form->RunAction(QStringLiteral("actStockQry"));
    auto* window = qobject_cast<Tbaseform*>(form->KeptWindow(QStringLiteral("TStockQryForm")));
    ASSERT_TRUE(window);
    // Processes events until the window is visible or the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
    const QColor ribbon = form->Ribbon()->FormBackgroundColor();
    // If the ribbon colour equalled the default header colour, the checks below would pass even
    // with no colour set.
    ASSERT_NE(ribbon, QTableView().horizontalHeader()->palette().color(QPalette::Button));
    auto* list = window->findChild<TListGrid*>();
    // Only direct children are searched, because the list grid has a table view of its own that
    // could be found instead.
    auto* plain = window->findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(list && plain);
    // Two views with two headers each give four comparisons.
    for (QTableView* view : {list->View(), plain})
        for (QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()})
            EXPECT_EQ(header->palette().color(QPalette::Button), ribbon);
    EXPECT_EQ(window->findChild<TExcelGrid*>()->HeaderColor(), ribbon);
}

struct CloseCase {
    const char* label;
    // The order fixes the page numbers: the first action gets page 1, the second page 2, and so
    // on.
    std::vector<const char*> open;  // actions run in order
    int close;                      // page index closed
    const char* active;             // page shown afterwards
    int visible;                    // tabs still visible
};

class TabCloseTest : public MainFormTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(TabCloseTest, ClosingHidesTheTabAndShowsItsNeighbour) {
    const CloseCase& c = GetParam();
    for (const char* action : c.open) form->RunAction(QLatin1String(action));
    // The page is made current first, so these cases cover closing the page the user is looking
    // at.
    form->Formpage()->setCurrentIndex(c.close);
    form->FormpageClose(c.close);
    EXPECT_EQ(CurrentTab(), QString::fromUtf8(c.active));
    EXPECT_EQ(VisibleTabs().size(), c.visible);
}

// In third_of_four the pages are main 0, stock 1, quotes 2 and purchases 3. Closing 2 shows its
// left neighbour 1 and leaves three tabs. In main_tab_stays closing page 0 has no effect, so both
// tabs remain.
INSTANTIATE_TEST_SUITE_P(
    Tabs, TabCloseTest,
    ::testing::Values(CloseCase{"only_module_tab", {"actStockQry"}, 1, "主控台", 1},
                      CloseCase{"third_of_four", {"actStockQry", "actQuoteQry", "actbuyqry"}, 2, "库存查询", 3},
                      CloseCase{"first_module_tab", {"actStockQry", "actQuoteQry"}, 1, "主控台", 2},
                      CloseCase{"main_tab_stays", {"actStockQry"}, 0, "主控台", 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MainFormTest, ClosingATabBehindTheShownPageLeavesTheUserOnHisPage) {
    for (const char* action : {"actStockQry", "actQuoteQry", "actbuyqry"}) form->RunAction(QLatin1String(action));
    form->resize(1200, 700);
    // The form is sized and shown so that the tab rectangles used for the clicks come from a real
    // layout.
    form->show();
    QTabBar* bar = form->Formpage()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    ASSERT_EQ(CurrentTab(), QStringLiteral("询报价查询"));
    // The style decides on which side of a tab the close button sits, so both sides are tried.
    QWidget* close = bar->tabButton(1, QTabBar::RightSide);
    if (!close) close = bar->tabButton(1, QTabBar::LeftSide);
    ASSERT_NE(close, nullptr);
    ASSERT_EQ(bar->tabText(1), QStringLiteral("库存查询"));
    // A real click on the button of tab 1 while page 2 is shown; calling FormpageClose directly
    // would not cover the path from the button.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(CurrentTab(), QStringLiteral("询报价查询"));
    EXPECT_FALSE(form->Formpage()->isTabVisible(1));
    EXPECT_EQ(VisibleTabs().size(), 3);
}

TEST_F(MainFormTest, ClosedTabComesBackWithTheSameWindow) {
    form->RunAction(QStringLiteral("actStockQry"));
    QWidget* window = form->KeptWindow(QStringLiteral("TStockQryForm"));
    form->FormpageClose(1);
    form->RunAction(QStringLiteral("actStockQry"));
    // The same pointer proves that closing kept the window, and the count of 2 that its old page
    // was reused.
    EXPECT_EQ(form->KeptWindow(QStringLiteral("TStockQryForm")), window);
    EXPECT_EQ(form->Formpage()->count(), 2);
    EXPECT_EQ(CurrentTab(), QStringLiteral("库存查询"));
}

TEST_F(MainFormTest, EveryRibbonTabIsThereAndActionsWithoutWindowAreDisabled) {
    QStringList tabs;
    for (int i = 0; i < form->Ribbon()->count(); ++i) tabs << form->Ribbon()->tabText(i);
    EXPECT_EQ(tabs, QStringList({"库存", "询报价", "采购入库", "销售出库", "我的客户", "我的供应商", "财务资金", "系统",
                                 "办公OA"}));
    EXPECT_TRUE(form->Action(QStringLiteral("actStockQry"))->isEnabled());
    EXPECT_TRUE(form->Action(QStringLiteral("actSystemSet"))->isEnabled());
    EXPECT_TRUE(form->Action(QStringLiteral("actSystemPwd"))->isEnabled());
    EXPECT_FALSE(form->Action(QStringLiteral("actStockImport"))->isEnabled());
    EXPECT_FALSE(form->Action(QStringLiteral("actWritePlan"))->isEnabled());
    // Triggering a disabled QAction emits nothing, so the page count stays at the main page alone.
    form->Action(QStringLiteral("actStockImport"))->trigger();  // nothing pretends to open
    EXPECT_EQ(form->Formpage()->count(), 1);
}

TEST_F(MainFormTest, ReceivablesAndPayablesOpenOneWindowWithItsMoneyType) {
    QList<QVariant> seen;
    modal = [&](QWidget* w) {
        // Read while the window is being shown, since the property has to be set before the user
        // sees it.
        seen << w->property("MoneyType");
        return int(QDialog::Accepted);
    };
    form->RunAction(QStringLiteral("actMoneyRecv"));
    form->RunAction(QStringLiteral("actMoneyPay"));
    // Receivables come first with 1, then payables with 0; both actions share one window class and
    // differ only in this value.
    EXPECT_EQ(seen, QList<QVariant>({1, 0}));
}

// Num Lock and Insert cannot be read here: the panel claims no state.
TEST_F(MainFormTest, TheKeyboardPanelClaimsNoState) {
    form->show();
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text(), QString());
}

}  // namespace

namespace {

TEST_F(MainFormTest, AnnouncementsRotateAndRequeryAfterTheLast) {
    for (const char* text : {"A", "B", "C"})
        Exec(std::string("insert into Gonggao(Content,Createtime) values('") + text + "',getdate())");
    form->show();
    auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("mmogongao"));
    QStringList shown;
    // The first three ticks show A, B and C. The fourth finds no further row and queries again,
    // leaving C in place, and the fifth starts over with A.
    for (int tick = 0; tick < 5; ++tick) {
        form->popuptimeTimer();
        shown << memo->toPlainText();
    }
    EXPECT_EQ(shown, QStringList({"A", "B", "C", "C", "A"}));
    EXPECT_TRUE(memo->isVisible());
    form->Ribbon()->setCurrentWidget(form->Ribbon()->Tab(QStringLiteral("tabmoney")));
    // Changing the ribbon tab is followed by one more tick, after which the memo has to be hidden.
    form->popuptimeTimer();
    EXPECT_FALSE(memo->isVisible()) << "hidden while the money tab is shown";
}

TEST_F(MainFormTest, DraggedReminderBoxLandsWhereTheMouseLetsGo) {
    form->show();
    QGroupBox* box = form->ReminderBox(QStringLiteral("GroupLack"));
    box->show();
    const QPoint start = box->pos();
    // The points are relative to the box. No move event is sent in between, so the whole shift of
    // (60-10, 40-10) = (50, 30) happens on release.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(box->pos(), start + QPoint(50, 30));
    QTest::mousePress(box, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(60, 40));
    EXPECT_EQ(box->pos(), start + QPoint(50, 30)) << "only the left button moves a box";
}

}  // namespace

namespace {

TEST_F(MainFormTest, ClosingAsksAndOnlyOkEndsTheProgram) {
    form->show();
    // The scripted reply to the next question: false is a refusal, true is OK.
    answers = {false};
    form->close();
    EXPECT_FALSE(form->Terminated());
    EXPECT_EQ(messages, QStringList{QStringLiteral("提示|确定要退了吗？")});
    answers = {true};
    // The quit action asks with a slightly different text from closing the window, so the two
    // messages are compared separately.
    form->RunAction(QStringLiteral("actSystemQuit"));
    EXPECT_TRUE(form->Terminated());
    EXPECT_EQ(messages.last(), QStringLiteral("提示|确定要退出吗？"));
}

}  // namespace

namespace {

TEST_F(MainFormTest, FailingWindowIsLoggedOnceAndShowsNothing) {
    // The log file may still hold lines from earlier runs; the time in milliseconds sets this
    // run's entry apart, so that it can be counted.
    const std::string marker = "window failed " + std::to_string(QDateTime::currentMSecsSinceEpoch());
    modules::ModuleRegistry::Register(QStringLiteral("TStockQryForm"),
                                      [marker](QWidget*) -> QWidget* { throw std::runtime_error(marker); });
    // Goes through the QAction as a click would, so the exception has to be caught before it
    // reaches Qt's event handling.
    form->Action(QStringLiteral("actStockQry"))->trigger();
    QFile log(QString::fromStdString(GetAppDirectory()) + QStringLiteral("mylog.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(log.readAll());
    EXPECT_EQ(text.count(QStringLiteral("Msg:") + QString::fromStdString(marker) + QStringLiteral("Trace:")), 1);
    EXPECT_TRUE(messages.isEmpty());
    // The failed window leaves no empty page behind.
    EXPECT_EQ(form->Formpage()->count(), 1);
}

// The platform appends an application display name to every window title;
// the client sets none, so titles stay the windows' captions.
TEST(ApplicationSetup, LeavesWindowTitlesToTheWindows) {
    shell::SetUpApplication();
    // Qt returns the application name as display name when none was set, so equality means the
    // client set no different one.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    // Puts back Qt's default, because the setting belongs to the whole process and other tests
    // share it.
    QApplication::setQuitOnLastWindowClosed(true);
}

}  // namespace
