// A clerk's money day on the real windows: the receivable of an audited
// sales order appears in 销售应收款 and is settled there, 收支查询统计 lists
// the ledger row and its audit books it into the bank account, whose
// movements then show it.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/office/money/chose_bank_frm.h"
#include "CorvaClient/office/money/ebank_form.h"
#include "CorvaClient/office/money/money_need_frm.h"
#include "CorvaClient/office/money/money_qry_frm.h"
#include "CorvaClient/office/money/pre_money_form.h"
#include "CorvaClient/office/office/gonggao_frm.h"
#include "CorvaClient/shell/ribbon.h"
#include "CorvaClient/trade/sales/order_qry_sell_form.h"
#include "remotedata/dataset/client_data_set.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace {

// Drives the real main window with simulated clicks against a database seeded through SQL, then
// checks the outcome both in the windows and in the tables. The modal callback stands in for the
// user whenever a dialog opens, and answers holds the reply to the next confirmation, so both must
// be set before the click that needs them. The first test is one chain in which each stage uses
// the rows left by the previous one. The second walks the ribbon as admin and tells dialogs from
// kept windows by whether the callback ran. The helpers click a ribbon button by action name and
// seed orders that are already audited.
class MoneyFlowTest : public flowtest::FlowTest {
protected:
    // Brings the button's ribbon tab forward with a click on its title and
    // clicks the button.
    static void ClickRibbon(TMainForm& main, const char* action) {
        auto* button = main.findChild<QToolButton*>(QStringLiteral("btn_") + QLatin1String(action));
        // A failed ASSERT leaves only this helper, not the calling test, so the caller carries on
        // after the failure is recorded.
        ASSERT_NE(button, nullptr) << action;
        TRibbon* ribbon = main.Ribbon();
        // The page containing the button is found by ancestry, so the test needs no tab titles or
        // positions. Clicking its tab first matters because a button on a page behind another is
        // not visible and would fail the check below.
        for (int i = 0; i < ribbon->count(); ++i)
            if (ribbon->widget(i)->isAncestorOf(button))
                QTest::mouseClick(ribbon->tabBar(), Qt::LeftButton, {}, ribbon->tabBar()->tabRect(i).center());
        ASSERT_TRUE(button->isVisible()) << action;
        ASSERT_TRUE(button->isEnabled()) << action;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A sales order as its audit leaves it: audited, with its receivable.
    void AuditedOrder(const std::string& code, const std::string& customer, const std::string& total, int daysAgo) {
        // This is SQL text, not a date: the server evaluates it wherever it is spliced in. With
        // daysAgo 40 it reads dateadd(day,-40,getdate()), and the due date becomes 30 days after
        // that.
        const std::string when = "dateadd(day,-" + std::to_string(daysAgo) + ",getdate())";
        Exec(
            "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,PayAmount,"
            "Audited,AuditName,AuditTime,CreateTime,moneydate) values(newid(),'" +
            code + "','" + customer + "','" + customer + "电子','李四'," + total + ",0,1,'admin'," + when + "," + when +
            ",dateadd(day,30," + when + "))");
        // The receivable repeats the order's code, customer and total with nothing paid. Moneytype
        // 1 is the value the receivables query and window in these tests use.
        Exec(
            "Insert into Moneyneed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,Adduserid,"
            "Addusername,Moneytype,MoneyDate,Remark,CreateTime)values(newid(),'" +
            code + "','" + customer + "','" + customer + "电子','李四'," + total + ",0,1,'admin',1,dateadd(day,30," + when +
            "),''," + when + ")");
    }
};

TEST_F(MoneyFlowTest, AnAuditedOrdersReceivableIsSettledInItsWindowAndTheLedgerListsAndBooksIt) {
    // The order GUID is fixed rather than newid() so that the detail row below can refer to it.
    // Audited starts at 0, leaving the audit to be done through the window.
    Exec(
        "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,PayAmount,"
        "Audited,CreateTime,OrderDate,moneydate,AddUserID,AddUserName) values('{5A1E0000-0000-4000-8000-000000000001}',"
        "'SO20240305001','HQ01','HQ01电子','李四',1280.50,0,0,getdate(),getdate(),dateadd(day,30,getdate()),1,"
        "'admin')");
    // 100 pieces at 12.805 make 1280.5, which agrees with the order's NeedPay.
    Exec(
        "insert into SalesOrderDetail(SalesOrderDetailGUID,SalesOrderGUID,PModel,PProductor,PPackage,PQuantity,"
        "PCostPrice,PPrice,PSellPrice,PaymentAmount,PaymentTaxAmount,Weight) values(newid(),"
        "'{5A1E0000-0000-4000-8000-000000000001}','LM358DR','TI','SOIC8',100,8,12.805,12.805,1280.5,1280.5,0)");
    Exec(
        "insert into Ebank(BankGuid,Bankname,Accountname,Passport,Balance) values(newid(),'招商银行','华强电子',"
        "'6225880',10000)");
    // The clerk gets just the actions this test runs. actMoneyPay is left out on purpose, so the
    // disabled check below has something to prove.
    AddClerk("clerk", {"actsellqry", "actauditSellOrder", "actMoneyRecv", "actMoneyQry", "actMoneyAudit"},
             {"LookAllSaleRecords"});
    TMainForm& main = StartAs("clerk", "pw");
    EXPECT_FALSE(main.Action("actMoneyPay")->isEnabled()) << "payables are no right of the clerk";

    // The order is audited in the sales order list: that books its receivable.
    main.RunAction("actsellqry");
    auto* sales = main.findChild<TOrder_QrySellForm*>();
    ASSERT_NE(sales, nullptr);
    sales->datetime1->setDate(sales->datetime2->date().addDays(-30));
    QTest::mouseClick(sales->BtnFind, Qt::LeftButton);
    const int order = RowOf(*sales->Orders(), "OrderCode", "SO20240305001");
    ASSERT_GE(order, 0);
    ClickRows(sales->gridmaster, {order});
    answers = {true};
    QTest::mouseClick(sales->btnaudit, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    // Exactly one receivable must exist: none means the audit did not book it, two that it booked
    // twice. The collected messages are printed because a refusal would show up there.
    ASSERT_EQ(Count("select count(*) from MoneyNeed where OrderCode='SO20240305001' and MoneyType=1"), 1)
        << messages.join('\n').toStdString();

    // One callback serves two nested dialogs. It is first called for the receivables list, and
    // while that call is still inside actOperate it is called again for the receipt, whose save
    // settles the row.
    modal = [&](QWidget* w) {
        if (auto* list = qobject_cast<TMoneyNeedFrm*>(w)) {
            list->show();
            list->datetime1->setDate(list->datetime2->date().addDays(-7));
            ClickAction(list, "actMoneyNeed");
            const int row = RowOf(*list->List(), "Ordercode", "SO20240305001");
            // EXPECT is used because gtest's ASSERT macros return without a value, which does not
            // compile in a lambda returning int.
            EXPECT_GE(row, 0) << "the audited order's receivable is listed";
            ClickRows(list->gridMoney, {row});
            answers = {true};
            ClickAction(list, "actOperate");
            EXPECT_EQ(list->List()->RecordCount(), 0) << "settled whole, it leaves the list";
            list->close();
            return int(QDialog::Accepted);
        }
        auto* receipt = qobject_cast<TPreRecvForm*>(w);
        // Any dialog not foreseen here is declined, so the test goes on to its checks instead of
        // waiting for input.
        if (!receipt) return int(QDialog::Rejected);
        receipt->show();
        EXPECT_EQ(receipt->edtTotalCount->text(), "1280.5");
        EXPECT_EQ(receipt->edtName->text(), "HQ01电子");
        receipt->mmoDescription->setPlainText("三月货款");
        QTest::mouseClick(receipt->btnsave, Qt::LeftButton);
        // The result set by the save click is passed back to the code that opened the receipt, as
        // if the dialog had run normally.
        return receipt->modalResult;
    };
    main.RunAction("actMoneyRecv");
    // The payment must reach both the receivable and its order. Neither query needs a where clause
    // while the test has a single order, and the text carries the decimals of the column, hence
    // 1280.5000.
    EXPECT_EQ(Text("select convert(varchar(20),Payed) from MoneyNeed"), "1280.5000");
    EXPECT_EQ(Text("select convert(varchar(20),PayAmount) from SalesOrder"), "1280.5000");

    modal = nullptr;
    main.RunAction("actMoneyQry");
    auto* ledger = main.findChild<TMoneyQryfrm*>();
    ASSERT_NE(ledger, nullptr);
    ClickAction(ledger, "actMoneyQry");
    ASSERT_EQ(ledger->List()->RecordCount(), 1) << "收支查询统计 lists the ledger row";
    EXPECT_EQ(ledger->gridMoney->FooterText("TotalCount"), "1,280.50")
        << ledger->gridMoney->FooterText("TotalCount").toStdString();
    // Deleting is not among the rights given to the clerk above.
    EXPECT_FALSE(ledger->actMoneydelete->isEnabled());
    ClickRows(ledger->gridMoney, {0});
    modal = [&](QWidget* w) {
        auto* chooser = qobject_cast<Tchosebankfrm*>(w);
        if (!chooser) return int(QDialog::Rejected);
        chooser->show();
        // Index 1, not 0, is the account inserted at the start; the balance check below depends on
        // that choice.
        chooser->cbbuserbox->setCurrentIndex(1);
        QTest::mouseClick(chooser->btnchose, Qt::LeftButton);
        return chooser->modalResult;
    };
    answers = {true};
    ClickAction(ledger, "actMoneyAudit");
    // The opening 10000 plus the received 1280.50 gives 11280.50.
    EXPECT_EQ(Text("select convert(varchar(20),Balance) from Ebank"), "11280.50");

    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='审核收支记录' and Username='clerk'"), 1);

    // With CORVA_SCREENSHOT_DIR set, the receivables window is saved there
    // with a fuller list for the README.
    const QByteArray dir = qgetenv("CORVA_SCREENSHOT_DIR");
    // An ordinary run ends here. The rows added below come after all the checks, so they cannot
    // change what those counted.
    if (dir.isEmpty()) return;
    const char* customers[] = {"HQ01", "SZ02", "BJ03", "SH04"};
    // Codes, amounts and ages are computed from i so that every picture shows the same kind of
    // list. For i = 1 this is SO2024031007 for SZ02, 417.13, 37 days old; for i = 13 it is
    // SO2024031091, 1261.69, one day old.
    for (int i = 0; i < 14; ++i)
        AuditedOrder("SO202403" + std::to_string(1000 + i * 7), customers[i % 4],
                     std::to_string(180 + i * 237 % 2000) + "." + std::to_string(i * 13 % 100), 40 - i * 3);
    // The orders for i = 1 and i = 4 are half paid, so the list also shows partly settled rows.
    Exec("update MoneyNeed set Payed=NeedPay/2 where OrderCode like '%1007' or OrderCode like '%1028'");
    const char* lines[][3] = {{"LM358DR", "TI", "SOIC8"}, {"NE555P", "TI", "DIP8"}, {"STM32F103C8T6", "ST", "LQFP48"}};
    // Each insert selects from SalesOrder, so every order gets all three parts, and newid() gives
    // each detail row its own key.
    for (const auto& line : lines)
        Exec(std::string("insert into SalesOrderDetail(SalesOrderDetailGUID,SalesOrderGUID,PModel,PProductor,PPackage,"
                         "PProductDate,PQuantity,PSellPrice,PPrice,Weight) select newid(),SalesOrderGUID,'") +
             line[0] + "','" + line[1] + "','" + line[2] + "','2024',500,1.25,1.25,0.2 from SalesOrder");
    auto list = std::make_unique<TMoneyNeedFrm>();
    // The same window class serves payables and receivables, so the type is set before it is shown
    // and queried.
    list->MoneyType = 1;
    list->show();
    // Not maximized to the small test screen.
    list->showNormal();
    list->resize(1400, 760);
    list->datetime1->setDate(list->datetime2->date());
    ClickAction(list.get(), "actMoneyNeed");
    // Sorting comes before the click so that row 2 is picked from a known order.
    list->gridMoney->SortBy({{"OrderCode", false}});
    ClickRows(list->gridMoney, {2});
    list->gridMoney->OpenDetail();
    // Pending layout and paint events must run before the grab, or the picture could miss the
    // opened detail.
    QApplication::processEvents();
    list->grab().save(QString::fromLocal8Bit(dir) + "/receivables.png");
}

TEST_F(MoneyFlowTest, EveryMoneyAndOfficeButtonOfTheRibbonOpensItsWindow) {
    TMainForm& main = StartAs("admin", "admin");
    struct Case {
        const char* action;
        const char* window;
        const char* caption;
    };
    // Class names are compared exactly, including their odd capitals. TMoneyNeedFrm appears twice,
    // and there only the caption tells payables from receivables.
    const Case cases[] = {
        {"actMoneyPrePay", "TPrePayForm", "采购预付款"},    {"actMoneyPreRecv", "TPreRecvForm", "销售预收款"},
        {"actMoneyPay", "TMoneyNeedFrm", "应付款"},         {"actMoneyRecv", "TMoneyNeedFrm", "应收款"},
        {"actMoneyOtherRecv", "TOtherRecvForm", "其它收入"}, {"actMoneyOtherPay", "TOtherPayForm", "其它支出"},
        {"actMoneyItem", "TChargeItemQryfrm", "收支类目"},   {"actBankCount", "TEbankform", "现金银行"},
        {"actMoneyQry", "TMoneyQryfrm", "收支查询统计"},     {"actMoneyCount", "TMoneyCountFrm", "经营分析"},
        {"actWritePlan", "TNewPlanForm", "撰写计划"},        {"actMyplan", "TMyplanform", "我的计划"},
        {"actPlanMgr", "TplanMgrform", "计划管理"},          {"actEmpPlan", "TEmpPlanForm", "员工计划"},
        {"actNewSchedule", "TNewScheForm", "撰写日程"},      {"actMyschedule", "TMyScheform", "我的日程"},
        {"actScheduleMgr", "TScheMgrform", "日程管理"},      {"actviewFile", "TFileform", "文件资料"},
        {"actgonggao", "Tgonggaofrm", "公告管理"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QString opened, caption;
        // Runs only for modal windows. It notes class and caption, then rejects the dialog so that
        // nothing is entered.
        modal = [&](QWidget* w) {
            opened = QLatin1String(w->metaObject()->className());
            w->show();
            QCoreApplication::processEvents();
            caption = w->windowTitle();
            w->hide();
            return int(QDialog::Rejected);
        };
        ClickRibbon(main, c.action);
        // The callback refers to opened and caption, which end with this pass of the loop, so it
        // must not outlive them.
        modal = nullptr;
        // An empty name means the callback never ran, so the window was not modal and is looked up
        // among those the main window keeps.
        if (opened.isEmpty()) {
            // Docked as a tab or shown beside the main window.
            QWidget* kept = main.KeptWindow(QLatin1String(c.window));
            ASSERT_NE(kept, nullptr);
            EXPECT_TRUE(kept->isVisible());
            opened = QLatin1String(kept->metaObject()->className());
            caption = kept->windowTitle();
        }
        EXPECT_EQ(opened, QLatin1String(c.window));
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        // Messages are not cleared between cases, so one stray box also fails the cases after it;
        // the first failure is the one to look at.
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
    for (const char* right :
         {"actUploadFile", "actDownFile", "actDeleteFile", "actdeleteneedmoneyrecv", "actdeleteneedmoneypay"})
        EXPECT_TRUE(main.Action(QLatin1String(right))->isEnabled()) << right;

    // An announcement written in 公告管理 shows on the dashboard at its next
    // turn, apostrophe and all.
    auto* notices = qobject_cast<Tgonggaofrm*>(main.KeptWindow("Tgonggaofrm"));
    // This relies on the loop above having opened the announcements window, which the main window
    // still keeps.
    ASSERT_NE(notices, nullptr);
    // The apostrophe would end an SQL string literal if it were not escaped, so the text must come
    // back unchanged from both the table and the dashboard.
    const QString text = QStringLiteral("周五盘点，O'Neil 负责");
    modal = [&](QWidget* w) {
        auto* editor = qobject_cast<Taddgongaoform*>(w);
        if (!editor) return int(QDialog::Rejected);
        editor->show();
        editor->Remark->setFocus();
        // Chinese comes in as an input method commits it.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(editor->Remark, &typed);
        QTest::mouseClick(editor->btnsave, Qt::LeftButton);
        return editor->modalResult;
    };
    QTest::mouseClick(notices->btnadd, Qt::LeftButton);
    modal = nullptr;
    EXPECT_EQ(Text("select Content from Gonggao"), text);
    main.Ribbon()->setCurrentIndex(0);
    // The timer's handler is called directly, which spares the test the wait for the next turn.
    // The first ribbon page is brought forward beforehand because the dashboard must also be
    // visible.
    main.popuptimeTimer();
    auto* dashboard = main.findChild<QPlainTextEdit*>(QStringLiteral("mmogongao"));
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->toPlainText(), text);
    EXPECT_TRUE(dashboard->isVisible());
}

}  // namespace
