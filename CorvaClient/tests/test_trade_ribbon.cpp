// The order lists and the goods movement as users reach them: a click on
// their ribbon button docks the window as a page; the return actions that
// have no button of their own govern what the return lists let a user do.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/shell/ribbon.h"
#include "CorvaClient/trade/returns/return_qry_form.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

class TradeRibbonTest : public flowtest::FlowTest {
protected:
    // Shows the ribbon's page that holds the button and clicks it.
    void ClickRibbonButton(TMainForm& main, const QString& action) {
        auto* button = main.Ribbon()->findChild<QToolButton*>(QStringLiteral("btn_") + action);
        ASSERT_NE(button, nullptr) << action.toStdString();
        for (QWidget* page = button->parentWidget(); page; page = page->parentWidget())
            if (main.Ribbon()->indexOf(page) >= 0) main.Ribbon()->setCurrentWidget(page);
        ASSERT_TRUE(button->isVisible()) << action.toStdString();
        ASSERT_TRUE(button->isEnabled()) << action.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The visible window of that class docked in the main window.
    static QWidget* Docked(TMainForm& main, const char* windowClass) {
        for (QWidget* w : main.findChildren<QWidget*>())
            if (qstrcmp(w->metaObject()->className(), windowClass) == 0 && w->isVisible()) return w;
        return nullptr;
    }
};

TEST_F(TradeRibbonTest, EachListOpensFromItsRibbonButton) {
    TMainForm& main = StartAs("admin", "admin");
    const struct {
        const char* action;
        const char* window;
    } cases[] = {{"actsellqry", "TOrder_QrySellForm"},       {"actbuyqry", "TOrder_QrystockForm"},
                 {"actsellreturnqry", "TReturnSellqry"},     {"actbuyreturnqry", "TReturnBuyqry"},
                 {"actjiagongqry", "TOrder_QryJiagongForm"}, {"actliudongqry", "TLiuzform"}};
    for (const auto& c : cases) {
        ClickRibbonButton(main, QString::fromLatin1(c.action));
        QWidget* window = Docked(main, c.window);
        ASSERT_NE(window, nullptr) << c.action;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window)) << c.action;
    }
}

TEST_F(TradeRibbonTest, TheReturnRightsWithoutButtonsGovernTheReturnLists) {
    AddClerk("clerk", {"actsellreturnqry", "actaddsellreturn", "actbuyreturnqry", "actBuyreturnAudit"}, {});
    TMainForm& main = StartAs("clerk", "pw");
    const struct {
        const char* list;
        const char* window;
        const char* audit;
        bool addEnabled, auditAllowed;
    } cases[] = {
        {"actsellreturnqry", "TReturnSellqry", "actsellreturnaudit", true, false},
        {"actbuyreturnqry", "TReturnBuyqry", "actBuyreturnAudit", false, true},
    };
    for (const auto& c : cases) {
        ClickRibbonButton(main, QString::fromLatin1(c.list));
        auto* list = qobject_cast<TReturnQryForm*>(Docked(main, c.window));
        ASSERT_NE(list, nullptr) << c.list;
        EXPECT_EQ(list->btnaddreturn->isEnabled(), c.addEnabled) << c.window;
        EXPECT_FALSE(list->delbutton->isEnabled()) << c.window;
        EXPECT_EQ(list->Allowed(c.audit), c.auditAllowed) << c.window;
    }
}

}  // namespace
