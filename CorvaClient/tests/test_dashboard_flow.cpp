// The dashboard with the reminders the areas register: the boxes of the
// options that are on, the orders awaiting audit, and a click on a shortage
// that searches the real stock query, is refused without the right, or says
// that this client lacks the window.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/trade/stock/stock_qry_form.h"
#include "testing/shell_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Drives a real main window against the test database. The tests call popuptimeTimer() themselves
// instead of waiting for the timer, so the reminders are filled at a known moment.
class DashboardFlowTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        // The form is made after the login, and the action rights are applied to it as a separate
        // step.
        form = std::make_unique<TMainForm>();
        form->ApplyActionRights();
    }
    void TearDown() override {
        // The form is destroyed while the base fixture is still up.
        form.reset();
        // The tests after this one in the same process open the stock query.
        if (stockQuery) modules::ModuleRegistry::Register(QStringLiteral("TStockQryForm"), stockQuery);
        ShellTest::TearDown();
    }
    QStringList Labels(const char* box) const {
        QStringList texts;
        for (QLabel* label : form->ReminderBox(QLatin1String(box))->findChildren<QLabel*>()) texts << label->text();
        return texts;
    }
    // One model short of stock, its reminder shown and clicked.
    void ClickTheOnlyShortageReminder() {
        Exec("insert into Stock(Pmodel,Pquantity,WarnQuantity) values('LM358',0,5)");
        // The option has to be on before popuptimeTimer() runs, since the boxes are filled there.
        LackStockPrompt = true;
        form->show();
        form->popuptimeTimer();
        auto labels = form->ReminderBox(QStringLiteral("GroupLack"))->findChildren<QLabel*>();
        // A failed assertion here leaves only this helper; the calling test goes on to its own
        // checks.
        ASSERT_EQ(labels.size(), 1);
        QTest::mouseClick(labels.first(), Qt::LeftButton);
    }
    std::unique_ptr<TMainForm> form;
    // Empty in the other tests, so TearDown registers the factory again only when it was really
    // removed.
    modules::WindowFactory stockQuery;  // taken out by a test
};

TEST_F(DashboardFlowTest, DashboardFillsTheBoxesOfTheOptionsThatAreOn) {
    // Eleven debts, one more than the box holds, each ten days old with 100 - 40 = 60 open.
    for (int i = 0; i < 11; ++i)
        Exec("insert into MoneyNeed(OrderCode,NeedPay,Payed,MoneyType,CreateTime) values('R" + std::to_string(i) +
             "',100,40,1,getdate()-10)");
    // Nothing is open on PAID, and NEW is only two days old; neither is among the expected
    // reminders.
    Exec("insert into MoneyNeed(OrderCode,NeedPay,Payed,MoneyType,CreateTime) values('PAID',100,100,1,getdate()-10)");
    Exec("insert into MoneyNeed(OrderCode,NeedPay,Payed,MoneyType,CreateTime) values('NEW',100,0,1,getdate()-2)");
    // A row of the other MoneyType with 50 open, so that GroupNeedPay is not found hidden merely
    // because the table holds receivables alone.
    Exec("insert into MoneyNeed(OrderCode,NeedPay,Payed,MoneyType,CreateTime) values('P1',50,0,0,getdate()-5)");
    // LM358 has 0 against a warning level of 5 and is short; NE555 with 100 is not, so exactly one
    // label is expected.
    Exec("insert into Stock(Pmodel,Pquantity,WarnQuantity) values('LM358',0,5)");
    Exec("insert into Stock(Pmodel,Pquantity,WarnQuantity) values('NE555',100,5)");
    Exec("insert into SalesOrder(SalesOrderGUID,OrderCode,Audited) values('{A}','XS001',0)");
    Exec("insert into InStockOrder(InStockGUID,OrderCode,Audited) values('{B}','RK001',0)");
    Exec("insert into HistoryMessage(Receiver,Msgtype,Message,CreateTime) values('admin',2,'call back',getdate())");
    Exec("insert into Gonggao(Content,Createtime) values('Stocktaking on Friday',getdate())");
    RecvMoneyPrompt = true;
    LackStockPrompt = true;
    form->show();
    form->popuptimeTimer();

    const QStringList recv = Labels("GroupNeedRecv");
    ASSERT_EQ(recv.size(), 10) << "at most ten labels";
    EXPECT_EQ(recv.first(), QStringLiteral("R0--应收:60"));
    EXPECT_FALSE(recv.contains(QStringLiteral("NEW--应收:100")));
    EXPECT_EQ(Labels("GroupLack"), QStringList{QStringLiteral("LM358--数量:0")});
    EXPECT_TRUE(form->ReminderBox(QStringLiteral("GroupNeedRecv"))->isVisible());
    EXPECT_FALSE(form->ReminderBox(QStringLiteral("GroupNeedPay"))->isVisible()) << "its option is off";
    EXPECT_FALSE(form->ReminderBox(QStringLiteral("groupQuote"))->isVisible());
    QStringList nodes;
    for (int i = 0; i < form->PromptTree()->topLevelItemCount(); ++i)
        nodes << form->PromptTree()->topLevelItem(i)->text(0);
    // The whole list is compared, so the order counts as well: sales order, in-stock order, then
    // the message.
    EXPECT_EQ(nodes, QStringList({QStringLiteral("需审核销售单XS001"), QStringLiteral("需审核入库单RK001"),
                                  QStringLiteral("call back")}));
    auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("mmogongao"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Stocktaking on Friday"));

    // Index 1 is the in-stock order, of which only the code RK001 reaches the clipboard, not the
    // text before it. Index 2 is the message, whose row is deleted by the double click.
    form->tvpromptDblClick(form->PromptTree()->topLevelItem(1));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("RK001"));
    form->tvpromptDblClick(form->PromptTree()->topLevelItem(2));
    EXPECT_EQ(Count("select count(*) from HistoryMessage"), 0);

    // A further run with the options off must hide the box and also remove its labels, so that old
    // reminders do not linger in it.
    RecvMoneyPrompt = LackStockPrompt = false;
    form->popuptimeTimer();
    EXPECT_FALSE(form->ReminderBox(QStringLiteral("GroupNeedRecv"))->isVisible());
    EXPECT_TRUE(Labels("GroupNeedRecv").isEmpty());
}

TEST_F(DashboardFlowTest, StockReminderOpensTheStockQueryOnItsModel) {
    // A second model in stock, so that the single record found at the end shows that the query was
    // really narrowed to LM358.
    Exec("insert into Stock(Pmodel,Pquantity,WarnQuantity) values('NE555',100,5)");
    ClickTheOnlyShortageReminder();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(form->Formpage()->tabText(form->Formpage()->currentIndex()), QStringLiteral("库存查询"));
    auto* stock = qobject_cast<TStockQryForm*>(form->KeptWindow(QStringLiteral("TStockQryForm")));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->KeyMemo->toPlainText(), QStringLiteral("LM358"));
    ASSERT_EQ(stock->Stock()->RecordCount(), 1);
}

TEST_F(DashboardFlowTest, ReminderWithoutTheRightIsRefused) {
    CurrentUserType = 0;
    PrivilegeList.clear();
    // SetUp applied the rights of the first login, so they have to be applied again after the
    // change for the form to follow it.
    form->ApplyActionRights();
    ClickTheOnlyShortageReminder();
    EXPECT_EQ(messages, QStringList{QStringLiteral("错误|您没有库存操作权限")});
    EXPECT_EQ(form->PromptTree()->topLevelItemCount(), 0);
    EXPECT_EQ(form->KeptWindow(QStringLiteral("TStockQryForm")), nullptr);
}

TEST_F(DashboardFlowTest, ReminderOfAWindowThisClientLacksSaysSo) {
    // The registry is shared by the whole process. The factory taken out is kept in the fixture so
    // that TearDown can put it back.
    stockQuery = modules::ModuleRegistry::Unregister(QStringLiteral("TStockQryForm"));
    ClickTheOnlyShortageReminder();
    EXPECT_EQ(messages, QStringList{QStringLiteral("错误|") + QString::fromUtf8(kWindowNotAvailable)});
    EXPECT_EQ(form->KeptWindow(QStringLiteral("TStockQryForm")), nullptr);
}

}  // namespace
