// The ledger, account, category, other income and analysis windows as a
// user drives them, against a real data service.
#include "CorvaClient/office/money/add_bank_frm.h"
#include "CorvaClient/office/money/charge_item_frm.h"
#include "CorvaClient/office/money/charge_item_qry_frm.h"
#include "CorvaClient/office/money/chose_bank_frm.h"
#include "CorvaClient/office/money/ebank_form.h"
#include "CorvaClient/office/money/money_count_frm.h"
#include "CorvaClient/office/money/money_qry_frm.h"
#include "CorvaClient/office/money/other_money_form.h"
#include "CorvaClient/office/money/pre_money_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/office/money/tests/money_test_support.h"
#include "remotedata/dataset/client_data_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using namespace moneytest;

// Each test drives the real windows and then reads the tables back, so a window that only looks
// right still fails. The tests leave dialog handling to `modal` and take shown messages out of
// `messages`, which is why both are set or emptied in step with the clicks.
class LedgerWindowsTest : public MoneyTest {
protected:
    // A receipt of `amount` settling the receivable `needGuid` of order `order`.
    void Settle(const char* needGuid, const char* order, const char* amount) {
        // The form is never shown; its fields are filled and the save handler is called directly.
        // ASSERT_TRUE in a helper leaves only the helper, so after a failed save the test itself
        // still runs on.
        TPreRecvForm receipt;
        receipt.NeedGUID = needGuid;
        receipt.mycaption = "销售收款";
        receipt.edtName->setText("客户一");
        receipt.EdtCode->setText("C1");
        receipt.edtordernum->setText(order);
        receipt.edtTotalCount->setText(amount);
        ASSERT_TRUE(receipt.btnsaveClick()) << messages.join("\n").toStdString();
    }
    // The bank chooser answered with the account (index 1) or none (0).
    void ChooseBank(int index) {
        // The handler runs later, when an action opens the chooser, so `index` is captured by
        // value. A window of another type is rejected instead of being left waiting for input.
        modal = [index](QWidget* w) {
            auto* chooser = qobject_cast<Tchosebankfrm*>(w);
            if (!chooser) return int(QDialog::Rejected);
            chooser->show();
            chooser->cbbuserbox->setCurrentIndex(index);
            QTest::mouseClick(chooser->btnchose, Qt::LeftButton);
            return chooser->modalResult;
        };
    }
    // Sum gives the shortest form, so expectations read "5100" and not the four decimals the
    // database returns.
    QString Balance() { return Sum(std::string("select Balance from Ebank where BankGuid='") + kBank + "'"); }
    std::unique_ptr<TMoneyQryfrm> Ledger() {
        auto ledger = std::make_unique<TMoneyQryfrm>();
        ledger->show();
        // Narrows the period to the one day of the upper date, which must cover the rows the test
        // has just booked.
        ledger->datetime1->setDate(ledger->datetime2->date());
        ClickAction(ledger.get(), "actMoneyQry");
        return ledger;
    }
};

// One receipt of 100 is followed through its life: the account goes from 5000 to 5100 at the
// audit, to 5080 when the amount becomes 80, and back to 5000 at the delete.
TEST_F(LedgerWindowsTest, ASettlementIsListedAuditedIntoTheBankAndItsModifyMovesEverythingByTheDifference) {
    AuditedSalesOrder("S001", "G1", "1000");
    Account("5000");
    Settle("G1", "S001", "100");
    auto ledger = Ledger();
    ASSERT_EQ(ledger->List()->RecordCount(), 1) << "收支查询统计 lists the ledger row";
    EXPECT_EQ(ledger->gridMoney->FooterText("CompanyName"), "客户数：1");
    EXPECT_EQ(ledger->gridMoney->FooterText("OrderCode"), "单据数：1");
    const int kind = ledger->gridMoney->Model()->columnOf("CagorIcm");
    // The grid model is asked for its display text, so the stored 1 must come out as the word for
    // income.
    EXPECT_EQ(ledger->gridMoney->Model()->data(ledger->gridMoney->Model()->index(0, kind)).toString(), "收入");

    ChooseBank(1);
    answers = {true};
    ClickAction(ledger.get(), "actMoneyAudit");
    EXPECT_EQ(Balance(), "5100");
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='审核收支记录'"), 1);
    // The row is audited by now. A second audit must end in the message and must not add the 100
    // again.
    ClickAction(ledger.get(), "actMoneyAudit");
    EXPECT_EQ(messages.takeLast(), "提示|记录已审核");
    EXPECT_EQ(Balance(), "5100");

    // Replaces the bank chooser's handler. The receipt dialog has to arrive in modify mode and
    // filled with the stored 100, because the difference is worked out from that old amount.
    modal = [&](QWidget* w) {
        auto* receipt = qobject_cast<TPreRecvForm*>(w);
        if (!receipt) return int(QDialog::Rejected);
        receipt->show();
        EXPECT_EQ(receipt->ModiType, 1);
        EXPECT_EQ(receipt->edtTotalCount->text(), "100");
        Type(receipt->edtTotalCount, "80");
        QTest::mouseClick(receipt->btnsave, Qt::LeftButton);
        return receipt->modalResult;
    };
    // Going from 100 to 80 is a difference of -20, applied to the settled amount, the order's paid
    // amount and the account alike: 5100 - 20 = 5080.
    ClickAction(ledger.get(), "actMoneyModify");
    EXPECT_EQ(Sum("select TotalCount from ChargeDetail"), "80");
    EXPECT_EQ(Sum("select Payed from MoneyNeed"), "80");
    EXPECT_EQ(Sum("select PayAmount from SalesOrder"), "80");
    EXPECT_EQ(Balance(), "5080") << "the audited row's account follows the change";

    // The row is audited, so this delete also shows that the default login counts as an
    // administrator. It takes back the remaining 80, not the original 100.
    answers = {true};
    ClickAction(ledger.get(), "actMoneydelete");
    EXPECT_EQ(Count("select count(*) from ChargeDetail"), 0);
    EXPECT_EQ(Sum("select Payed from MoneyNeed"), "0");
    EXPECT_EQ(Sum("select PayAmount from SalesOrder"), "0");
    EXPECT_EQ(Balance(), "5000");
}

// Two receipts on one receivable are audited in different ways: one alone without an account, then
// both in a batch with an account. A second user then tries to delete them.
TEST_F(LedgerWindowsTest, ABatchAuditSkipsAuditedRowsAndAClerkCannotDeleteThem) {
    Account("0");
    AuditedSalesOrder("S001", "G1", "300");
    Settle("G1", "S001", "100");
    Settle("G1", "S001", "50");
    auto ledger = Ledger();
    ASSERT_EQ(ledger->List()->RecordCount(), 2);
    ledger->gridMoney->SelectRows({0});
    ChooseBank(0);
    answers = {true};
    ClickAction(ledger.get(), "actMoneyAudit");
    EXPECT_EQ(Count("select count(*) from ChargeDetail where Audited=1 and BankGuid is null"), 1)
        << "未选择 audits and moves no balance";
    // The selection deliberately includes the row audited above. Afterwards two rows are audited
    // but only one names an account, so the batch left the earlier row's empty account as it was.
    ledger->gridMoney->SelectRows({0, 1});
    ChooseBank(1);
    answers = {true};
    ClickAction(ledger.get(), "actBatchAudit");
    EXPECT_EQ(messages.takeLast(), "提示|批量审核成功");
    EXPECT_EQ(Count("select count(*) from ChargeDetail where Audited=1"), 2);
    EXPECT_EQ(Count("select count(*) from ChargeDetail where BankGuid is not null"), 1);

    // The clerk gets one right, deleting, by way of a department. The literal 1 in the two later
    // inserts must be the DepartID that the first insert receives.
    AddUser("clerk", "pw", 0);
    Exec("insert into UserDepart(DepartName) values('财务')");
    Exec("insert into User2Depart(DepartID,UserID) select 1,UserID from UserAccount where Username='clerk'");
    Exec("insert into UserPrivilege(DepartID,ItemName) values(1,'actMoneydelete')");
    LogIn("clerk", "pw");
    // The client's own list of rights is set to match the database row, before the new ledger
    // window is created.
    PrivilegeList = QStringList{"actMoneydelete"};
    auto clerks = Ledger();
    clerks->gridMoney->SelectRows({0, 1});
    EXPECT_FALSE(clerks->actMoneyAudit->isEnabled()) << "auditing is a right the clerk lacks";
    // ClickAction requires an enabled button, so the clerk does get as far as the delete. The
    // refusal comes from the rows being audited, not from a missing right.
    ClickAction(clerks.get(), "actMoneydelete");
    EXPECT_EQ(messages.takeLast(), "提示|已审核的收支记录只能由管理员删除");
    EXPECT_EQ(Count("select count(*) from ChargeDetail"), 2);
}

TEST_F(LedgerWindowsTest, OtherIncomeNeedsACategoryAndAnAmountAboveZero) {
    Exec("insert into Cag_Item(Pitem,CagOrIcm) values('利息',1)");
    Exec("insert into Cag_Item(Pitem,CagOrIcm) values('房租',0)");
    // Two companies share the code X1 and differ in CustomerType. The income dialog must pick type
    // 1 and the expense dialog type 2.
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) values('{A}','X1','客户甲',1)");
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) values('{B}','X1','供应商甲',2)");
    TOtherRecvForm income;
    income.show();
    EXPECT_EQ(income.windowTitle(), "其它收入");
    ASSERT_EQ(income.cbbitem->count(), 1) << "income categories only";
    income.EdtCode->setText("X1");
    EXPECT_EQ(income.edtName->text(), "客户甲") << "a customer of the code wins in the income dialog";
    // The category is missing as well, yet the message is about the amount: the amount is checked
    // first, and the category only once 12.5 has passed.
    Type(income.edtTotalCount, "0");
    EXPECT_FALSE(income.btnsaveClick());
    EXPECT_EQ(messages.takeLast(), "提示|收入金额不能为0");
    Type(income.edtTotalCount, "12.5");
    EXPECT_FALSE(income.btnsaveClick());
    EXPECT_EQ(messages.takeLast(), "提示|收入类目必须输入");
    income.cbbitem->setCurrentIndex(0);
    EXPECT_TRUE(income.btnsaveClick());
    EXPECT_EQ(Text("select Pitem from ChargeDetail where CagOrIcm=1 and TotalCount=12.5"), "利息");
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='新增其它收入'"), 1);

    TOtherPayForm expense;
    expense.EdtCode->setText("X1");
    EXPECT_EQ(expense.edtName->text(), "供应商甲");
    // A negative amount has its own wording, different from the one for zero. No category is
    // chosen here either, so this again relies on the amount being checked first.
    Type(expense.edtTotalCount, "-3");
    EXPECT_FALSE(expense.btnsaveClick());
    EXPECT_EQ(messages.takeLast(), "提示|支出金额不能小于0");
}

TEST_F(LedgerWindowsTest, CategoryNamesStayUniqueWithoutTheirBlanks) {
    TChargeItemQryfrm list;
    list.show();
    // Counts the dialogs opened: the first enters the plain name, the second the same name with
    // blanks around it, which must count as a duplicate.
    int saves = 0;
    modal = [&](QWidget* w) {
        auto* edit = qobject_cast<TChargeItemfrm*>(w);
        if (!edit) return int(QDialog::Rejected);
        edit->show();
        edit->lbledtItem->setText(saves == 0 ? "房租" : " 房租 ");
        ++saves;
        QTest::mouseClick(edit->btnsavequit, Qt::LeftButton);
        // Accepted is returned even when the save was refused, so the outcome is judged by the
        // message and the row count.
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(list.btn_addchargeitem, Qt::LeftButton);
    EXPECT_EQ(messages.takeLast(), "提示|保存成功");
    QTest::mouseClick(list.btn_addchargeitem, Qt::LeftButton);
    EXPECT_EQ(messages.takeLast(), "提示|名称已经存在");
    EXPECT_EQ(Count("select count(*) from Cag_Item"), 1);
    Exec("insert into Cag_Item(Pitem,CagOrIcm) values('水电',0)");
    list.Query();
    // The edit form is used without the list: Isadd false together with the row's ItemID in tmpid
    // makes the save a change of that row.
    TChargeItemfrm rename;
    rename.Isadd = false;
    rename.tmpid = int(Count("select ItemID from Cag_Item where Pitem='水电'"));
    rename.lbledtItem->setText("房租");
    EXPECT_FALSE(rename.btnsavequitClick()) << "renaming onto another category's name is refused";
    EXPECT_EQ(messages.takeLast(), "提示|名称已经存在");
    rename.lbledtItem->setText("水电费");
    rename.cbbType->setCurrentIndex(1);
    EXPECT_TRUE(rename.btnsavequitClick());
    EXPECT_EQ(Count("select CagOrIcm from Cag_Item where Pitem='水电费'"), 1);
    EXPECT_EQ(Text("select OldData from OperationLog where OperateName='修改收支类目'"), "水电");
}

// The dialog starts from the balance last read into the list. Saving is allowed only while the
// database still holds that balance; otherwise a hand-typed figure would wipe out an audit made in
// between.
TEST_F(LedgerWindowsTest, AHandTypedBalanceIsLoggedAndNeverOverwritesAMoveItDidNotSee) {
    TEbankform banks;
    banks.show();
    modal = [&](QWidget* w) {
        auto* dialog = qobject_cast<TAddbankfrm*>(w);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), "添加银行账号");
        Type(dialog->edtbankname, "工行");
        Type(dialog->edtaccountname, "公司");
        Type(dialog->edtpassport, "6222");
        // A lone minus sign is text an amount field can hold while typing, but it is no number.
        // The same dialog then takes the corrected amount.
        Type(dialog->edtbalance, "-");
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        EXPECT_EQ(messages.takeLast(), "提示|账户余额必须是数字");
        Type(dialog->edtbalance, "1000.25");
        answers = {true};
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        return dialog->modalResult;
    };
    QTest::mouseClick(banks.cxButton1, Qt::LeftButton);
    EXPECT_EQ(Sum("select Balance from Ebank"), "1000.25");
    // Calls the timer's handler directly, so the list is read now and the test need not wait.
    banks.tmr1Timer();
    ASSERT_EQ(banks.List()->RecordCount(), 1);

    Exec("update Ebank set Balance=Balance+50");  // an audit by a colleague meanwhile
    // This handler stays in place for both modifications below; only what the list last read
    // differs between them.
    modal = [&](QWidget* w) {
        auto* dialog = qobject_cast<TAddbankfrm*>(w);
        if (!dialog) return int(QDialog::Rejected);
        Type(dialog->edtbalance, "2000");
        answers = {true};
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        return dialog->modalResult;
    };
    // The list still holds 1000.25 while the row holds 1050.25, so 2000 is refused and the
    // colleague's 50 survives.
    QTest::mouseClick(banks.BtnModi, Qt::LeftButton);
    EXPECT_EQ(messages.takeLast(), "错误|修改失败：账户已被删除或其余额已变动，请重新打开现金银行");
    EXPECT_EQ(Sum("select Balance from Ebank"), "1050.25");

    // After a fresh read the dialog starts from 1050.25, and the same entry of 2000 goes through.
    banks.tmr1Timer();
    QTest::mouseClick(banks.BtnModi, Qt::LeftButton);
    EXPECT_EQ(Sum("select Balance from Ebank"), "2000");
    EXPECT_EQ(Text("select OldData from OperationLog where OperateName='修改账户余额'"),
              "开户行:工行 开户名:公司 账号:6222 账户余额:1050.25 备注:");
    EXPECT_EQ(Text("select NewData from OperationLog where OperateName='修改账户余额'"),
              "开户行:工行 开户名:公司 账号:6222 账户余额:2000 备注:");

    answers = {true};
    QTest::mouseClick(banks.BtnDelete, Qt::LeftButton);
    EXPECT_EQ(Count("select count(*) from Ebank"), 0);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='删除银行账号'"), 1);
}

TEST_F(LedgerWindowsTest, AFailedReadOfTheAccountsLeavesThoseLastReadInView) {
    Account("100");
    TEbankform banks;
    banks.show();
    banks.tmr1Timer();
    ASSERT_EQ(banks.List()->RecordCount(), 1);

    // Dropping the table makes the next read fail for certain. The messages are cleared after it
    // so that the single one counted below belongs to that read.
    Exec("drop table Ebank");
    messages.clear();
    banks.tmr1Timer();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("错误|查询失败：")) << messages[0].toStdString();
    // The data set must still be open with its row, and the grid must still show it: a failed read
    // may not empty either.
    ASSERT_TRUE(banks.List()->Active());
    EXPECT_EQ(banks.List()->RecordCount(), 1);
    EXPECT_EQ(banks.bankGrid->View()->model()->rowCount(), 1);
    banks.List()->First();
    EXPECT_EQ(banks.List()->FieldByName("Bankname").AsString(), "工行");
}

TEST_F(LedgerWindowsTest, TheAnalysisWindowWritesItsLinesAndLogsThem) {
    // An unaudited order of 100 at rate 2, so it adds 200 to the total while unaudited orders
    // count and nothing once they are left out.
    Exec(
        "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,NeedPay,Rate,CreateTime,Audited) "
        "values('{S1}','S1','C1',100,2,getdate(),0)");
    TMoneyCountFrm analysis;
    analysis.show();
    EXPECT_EQ(analysis.datetime1->date(), QDate::currentDate().addDays(-30));
    QTest::mouseClick(analysis.btnCount, Qt::LeftButton);
    const QStringList lines = analysis.resultedit->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_TRUE(lines[6].startsWith("总金额:200 ")) << lines[6].toStdString();
    EXPECT_EQ(Text("select NewData from OperationLog where OperateName='经营分析'"),
              analysis.resultedit->toPlainText());
    // With no order left the sum is empty, and the label is followed by nothing instead of a 0.
    analysis.chkaudited->setChecked(true);
    QTest::mouseClick(analysis.btnCount, Qt::LeftButton);
    EXPECT_TRUE(analysis.resultedit->toPlainText().split('\n')[6].startsWith("总金额: "))
        << "unaudited orders left out";
}

}  // namespace
