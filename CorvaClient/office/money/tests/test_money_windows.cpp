// The money windows as a user drives them, against a real data service.
#include "CorvaClient/office/money/money_need_frm.h"
#include "CorvaClient/office/money/pre_money_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/office/money/tests/money_test_support.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using namespace moneytest;

// Adds nothing of its own. The tests script each modal window through modal, queue replies to
// questions in answers and read the shown texts from messages.
class MoneyWindowsTest : public MoneyTest {};

// One handler serves two nested windows. The ribbon action opens the list, and the list's
// actOperate opens the receipt, which calls the handler again while its first call is still
// running; the cast at the top tells the two apart.
TEST_F(MoneyWindowsTest, AnAuditedOrdersReceivableIsSettledFromTheRibbonInTwoParts) {
    AuditedSalesOrder("S001", "G1", "1000");
    TMainForm main;
    main.ApplyActionRights();
    int opened = 0;
    modal = [&](QWidget* w) {
        if (auto* list = qobject_cast<TMoneyNeedFrm*>(w)) {
            ++opened;
            list->show();
            EXPECT_EQ(list->windowTitle(), "应收款");
            EXPECT_EQ(list->gridMoney->ColumnTitle("Notpay"), "未收");
            // One step down in the key box moves the search to the order number, so the text typed
            // next is matched as a number and not as a name.
            list->Keybox->setFocus();
            QTest::keyClick(list->Keybox, Qt::Key_Down);
            EXPECT_EQ(list->Keybox->currentText(), "单据号");
            Type(list->KeyEdit, "S001");
            QTest::keyClick(list->KeyEdit, Qt::Key_Return);
            EXPECT_EQ(list->List()->RecordCount(), 1) << "the receivable of the audited order is listed";
            // The reply is queued before the click because the receipt is opened, saved and closed
            // within it.
            answers = {true};
            ClickAction(list, "actOperate");
            EXPECT_EQ(list->List()->RecordCount(), 1) << "the rest is still open";
            // 1000 due less the 400 received leaves 600, and the list shows it without a new
            // search.
            EXPECT_EQ(list->gridMoney->FooterText("Notpay"), "600.00");
            list->close();
            return int(QDialog::Accepted);
        }
        auto* receipt = qobject_cast<TPreRecvForm*>(w);
        // Any other window is dismissed, so an unexpected one cannot leave the test waiting.
        if (!receipt) return int(QDialog::Rejected);
        receipt->show();
        EXPECT_EQ(receipt->windowTitle(), "销售收款");
        EXPECT_EQ(receipt->edtTotalCount->text(), "1000") << "the whole rest is proposed";
        EXPECT_TRUE(receipt->edtordernum->isReadOnly());
        // The refused amount leaves the window open, so the same receipt is corrected to 400 and
        // saved again.
        Type(receipt->edtTotalCount, "1000.5");
        QTest::mouseClick(receipt->btnsave, Qt::LeftButton);
        EXPECT_EQ(messages.takeLast(), "错误|收款金额不能大于1000");
        Type(receipt->edtTotalCount, "400");
        QTest::mouseClick(receipt->btnsave, Qt::LeftButton);
        EXPECT_EQ(messages.takeLast(), "提示|保存成功");
        return receipt->modalResult;
    };
    main.RunAction("actMoneyRecv");
    EXPECT_EQ(opened, 1);
    // The need and its order must both have moved by 400, next to one ledger row and one log
    // entry.
    EXPECT_EQ(Sum("select Payed from MoneyNeed"), "400");
    EXPECT_EQ(Sum("select PayAmount from SalesOrder"), "400");
    EXPECT_EQ(Text("select Pitem from ChargeDetail"), "销售收款");
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='新增销售收款'"), 1);
}

// The dialog proposes the total of the marked rests, 300 + 200 = 500. Entering 350 settles G1 with
// 300 and leaves 50 for G2.
TEST_F(MoneyWindowsTest, ABatchSpreadsTheAmountOverTheMarkedRowsAndTellsTheExcess) {
    AuditedSalesOrder("S001", "G1", "300");
    AuditedSalesOrder("S002", "G2", "200");
    auto list = std::make_unique<TMoneyNeedFrm>();
    list->MoneyType = money::Receivable;
    list->show();
    ClickAction(list.get(), "actMoneyNeed");
    ASSERT_EQ(list->List()->RecordCount(), 2);
    // The sort fixes which row comes first. The amount is spread in row order, so with S002 on top
    // G2 would take 200 and G1 only 150.
    list->gridMoney->SortBy({{"OrderCode", false}});
    list->gridMoney->SelectRows({0, 1});
    QString proposed;
    // Finds the fields by object name, so renaming them in the dialog would break this test.
    modal = [&](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>("edtTotalCount");
        proposed = edit->text();
        Type(edit, "350");
        QTest::mouseClick(w->findChild<QPushButton*>("btnsave"), Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    answers = {true};
    ClickAction(list.get(), "actBatchmoney");
    EXPECT_EQ(proposed, "500");
    EXPECT_EQ(messages.takeLast(), "提示|保存成功");
    EXPECT_EQ(Sum("select Payed from MoneyNeed where NeedGuid='G1'"), "300");
    EXPECT_EQ(Sum("select Payed from MoneyNeed where NeedGuid='G2'"), "50");
    EXPECT_EQ(Sum("select PayAmount from SalesOrder where OrderCode='S002'"), "50");
    // S001 is settled in full and leaves the list, so row 0 below is S002 with 150 still open.
    ASSERT_EQ(list->List()->RecordCount(), 1);

    list->gridMoney->SelectRows({0});
    modal = [&](QWidget* w) {
        Type(w->findChild<QLineEdit*>("edtTotalCount"), "180");
        QTest::mouseClick(w->findChild<QPushButton*>("btnsave"), Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    // The second reply declines the question about the excess, 180 - 150 = 30.
    answers = {true, false};
    ClickAction(list.get(), "actBatchmoney");
    EXPECT_EQ(messages.takeLast(), "请问|输入的金额比所选款项的合计150多出30，多出的金额不会入账。继续吗？");
    EXPECT_EQ(Sum("select Payed from MoneyNeed where NeedGuid='G2'"), "50") << "refused: nothing settled";
    // The handler set above still types 180; only the last reply differs this time.
    answers = {true, true};
    ClickAction(list.get(), "actBatchmoney");
    EXPECT_EQ(Sum("select Payed from MoneyNeed where NeedGuid='G2'"), "200");
    // 300 + 50 + 150 = 500: the excess of 30 reaches neither the need nor the ledger.
    EXPECT_EQ(Sum("select sum(TotalCount) from ChargeDetail"), "500");
}

// A negative need is settled by a negative amount, here its whole rest of -50. The prepayment is
// not tied to a need, so it writes a ledger row and leaves Payed as it was.
TEST_F(MoneyWindowsTest, AReturnsReceivableIsSettledAndAPrepaymentMovesNothingElse) {
    OpenReceivable("RT20240305001", "R1", "-50");
    TPreRecvForm settle;
    // This guid ties the entry to its need; the prepayment form below leaves it unset.
    settle.NeedGUID = "R1";
    settle.edtName->setText("客户一");
    settle.EdtCode->setText("C1");
    settle.edtordernum->setText("RT20240305001");
    settle.edtTotalCount->setText("-50");
    settle.show();
    EXPECT_TRUE(settle.btnsaveClick()) << messages.join("\n").toStdString();
    EXPECT_EQ(Sum("select Payed from MoneyNeed"), "-50");

    TPrePayForm prepay;
    prepay.show();
    EXPECT_EQ(prepay.windowTitle(), "采购预付款");
    prepay.edtName->setText("供应商一");
    prepay.EdtCode->setText("P1");
    Type(prepay.edtTotalCount, "0");
    EXPECT_FALSE(prepay.btnsaveClick());
    EXPECT_EQ(messages.takeLast(), "提示|付款金额不能为0");
    Type(prepay.edtTotalCount, "120");
    // The order number of a prepayment is optional, but one that is entered must exist. That is
    // why clearing it lets the same amount through.
    prepay.edtordernum->setText("IN404");
    EXPECT_FALSE(prepay.btnsaveClick());
    EXPECT_EQ(messages.takeLast(), "错误|入库单号不存在");
    prepay.edtordernum->clear();
    EXPECT_TRUE(prepay.btnsaveClick());
    EXPECT_EQ(Count("select count(*) from ChargeDetail where Itemid=-2 and CagOrIcm=0 and TotalCount=120"), 1);
    // Still -50: the 120 paid in advance went to no need.
    EXPECT_EQ(Sum("select Payed from MoneyNeed"), "-50");
}

TEST_F(MoneyWindowsTest, DeletingAPayableNeedsTheRightAndIsLogged) {
    // The trailing 0 makes this an open payable, so the payable list finds it.
    OpenReceivable("IN1", "P1", "80", 0);
    TMoneyNeedFrm list;
    list.MoneyType = money::Payable;
    list.show();
    EXPECT_EQ(list.windowTitle(), "应付款");
    // Both sides share one grid; the column keeps its field name and changes only its title.
    EXPECT_EQ(list.gridMoney->ColumnTitle("SalesUserName"), "采购员");
    ClickAction(&list, "actMoneyNeed");
    ASSERT_EQ(list.List()->RecordCount(), 1);
    answers = {true};
    ClickAction(&list, "actdelete");
    EXPECT_EQ(Count("select count(*) from MoneyNeed"), 0);
    // The log keeps the deleted row's number, company, total and settled amount, since the row
    // itself is gone afterwards.
    EXPECT_EQ(Text("select OldData from OperationLog where OperateName='删除应付款'"),
              "单据号:IN1 往来单位:C1 客户一 总金额:80 已结:0");
}

// A receivable that money was received against is counted in those ledger
// rows: it is not deleted while they settle it, and the user is told why.
TEST_F(MoneyWindowsTest, AReceivableThatMoneySettlesIsNotDeleted) {
    AuditedSalesOrder("S9", "N9", "300");
    // The ledger row points to the need through NeedGUID, which is the record the refusal speaks
    // of.
    Exec("insert into ChargeDetail(CompanyCode,OrderCode,ItemID,Pitem,TotalCount,CagOrIcm,NeedGUID) "
         "values('C1','S9',-1,'销售收款',100,1,'N9')");
    // Only 100 of 300 is paid, because a need settled in full would not be listed and could not be
    // picked for deletion.
    Exec("update MoneyNeed set Payed=100 where NeedGuid='N9'");
    TMoneyNeedFrm list;
    list.MoneyType = money::Receivable;
    list.show();
    ClickAction(&list, "actMoneyNeed");
    ASSERT_EQ(list.List()->RecordCount(), 1);
    answers = {true};
    // Cleared so that the check below sees only what the deletion itself reports.
    messages.clear();
    ClickAction(&list, "actdelete");
    EXPECT_TRUE(messages.contains("错误|删除失败：该款项已有收付款记录，不能删除")) << messages.join("\n").toStdString();
    EXPECT_EQ(Count("select count(*) from MoneyNeed"), 1);
    // The pattern also catches log names with something added after the title; a refused deletion
    // must leave none.
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName like '删除应收款%'"), 0);
}

}  // namespace
