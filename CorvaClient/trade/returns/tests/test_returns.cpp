// The return entry and the two return lists offscreen against a real data
// service: the number of the day, the checks of a submit, a return not tied
// to an order, the "not audited" filter, the audit from the list and its
// rights, and the delete of an audited return.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/trade/posting/tests/trade_fixture.h"
#include "CorvaClient/trade/returns/return_form.h"
#include "CorvaClient/trade/returns/return_qry_form.h"
#include "remotedata/dataset/client_data_set.h"

#include <QApplication>
#include <QDateEdit>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>

namespace {

using tradetest::StockRow;

// Holds one list window per test and drives it by real clicks. List creates the window on first
// use, Find and Rows work on it, and TypeUntied fills the entry dialog that the list opens.
class ReturnsTest : public tradetest::TradeTest {
protected:
    void TearDown() override {
        // The window goes first, while what the base fixture set up for it is still there.
        list_.reset();
        TradeTest::TearDown();
    }
    // The argument counts on the first call alone. A purchase test calls List(false) at its start,
    // and the later List() calls in Find and TypeUntied get that same window back.
    TReturnQryForm& List(bool sales = true) {
        if (!list_) {
            list_.reset(sales ? static_cast<TReturnQryForm*>(new TReturnSellqry) : new TReturnBuyqry);
            list_->resize(1200, 600);
            list_->show();
        }
        return *list_;
    }
    void Find() { QTest::mouseClick(List().BtnFind, Qt::LeftButton); }
    int Rows() { return List().Returns()->Active() ? List().Returns()->RecordCount() : 0; }
    // A return typed by the user in the entry the list opens.
    void TypeUntied(const QString& code, const QList<QStringList>& rows) {
        // The handler has to be in place before the click on btnaddreturn below, because the
        // dialog is met during that click. It copies code and rows, and its return value stands
        // for the dialog's result.
        modal = [=](QWidget* w) {
            auto* form = qobject_cast<TReturnForm*>(w);
            if (!form) return int(QDialog::Rejected);
            form->show();
            // The proposed number arrives a little after the dialog is shown, so this waits up to
            // 300 times 10 ms, about 3 seconds, before typing.
            for (int i = 0; i < 300 && form->edtordernum->text().isEmpty(); ++i) QTest::qWait(10);
            QTest::keyClicks(form->edtcode, code);
            // The apostrophe in the name checks that the save quotes typed text.
            form->edtname->setText(QStringLiteral("客户'一"));
            form->ReturnGrid->SetRowCount(rows.size());
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows[r].size(); ++c) form->ReturnGrid->SetCellText(c, r, rows[r][c]);
            QTest::mouseClick(form->btnsubmit, Qt::LeftButton);
            return form->modalResult;
        };
        QTest::mouseClick(List().btnaddreturn, Qt::LeftButton);
    }
    std::unique_ptr<TReturnQryForm> list_;
};

// A sales return ending in 009 is stored for today. The next sales number must be 010, while the
// purchase side, with no return today, starts at 001 although both share the RT prefix.
TEST_F(ReturnsTest, TheNumberOfTheDayCountsEachKindOnItsOwn) {
    const QString day = QDate::currentDate().toString("yyyyMMdd");
    Exec("insert into ReturnOrder(ReturnGuid,ReturnCode,CreateTime,ReturnType) values(newid(),'RT" + day.toStdString() +
         "009',getdate(),1)");
    TReturnForm sales;
    sales.PrepareUntied(1);
    sales.ProposeNumber();
    EXPECT_EQ(sales.edtordernum->text(), "RT" + day + "010");
    TReturnForm purchase;
    purchase.PrepareUntied(0);
    purchase.ProposeNumber();
    EXPECT_EQ(purchase.edtordernum->text(), "RT" + day + "001");
}

// Walks one form through three submits: one refused for the missing code, one refused for the
// negative quantity, and one accepted after the quantity is corrected.
TEST_F(ReturnsTest, ASubmitChecksTheInputAndKeepsOnlyRowsToReturn) {
    TReturnForm form;
    form.PrepareUntied(1);
    form.show();
    form.edtordernum->setText("RT1");
    QTest::mouseClick(form.btnsubmit, Qt::LeftButton);
    EXPECT_EQ(messages.value(0), "提示|编码不能为空");
    form.edtcode->setText("C1");
    form.edtname->setText("客户");
    form.ReturnGrid->SetRowCount(3);
    // Column 8 is the price, 9 the quantity of the line and 10 the quantity to return. The three
    // rows cover a negative return, a return of 5 from a line of 3, and a return of 0.
    const QStringList rows[] = {{"LM358", "TI", "", "", "", "", "", "0", "1.5", "10", "-2", "0"},
                                {"NE555", "", "", "", "", "", "", "0", "2", "3", "5", "0"},
                                {"AD620", "", "", "", "", "", "", "0", "4", "8", "0", "0"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 12; ++c) form.ReturnGrid->SetCellText(c, r, rows[r][c]);
    messages.clear();
    QTest::mouseClick(form.btnsubmit, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "提示|退货数量不能为负数");
    // A refused submit must leave the rows alone; even the row of 0 is still there.
    EXPECT_EQ(form.ReturnGrid->RowCount(), 3);
    form.ReturnGrid->SetCellText(TReturnForm::Returned, 0, "4");
    QTest::mouseClick(form.btnsubmit, Qt::LeftButton);
    EXPECT_EQ(form.modalResult, QDialog::Accepted);
    // The row of 0 is gone and 5 of a line of 3 is cut to 3.
    ASSERT_EQ(form.ReturnGrid->RowCount(), 2);
    EXPECT_EQ(form.ReturnGrid->GetCellText(TReturnForm::Returned, 1), "3");
    // 4 pieces at 1.5 plus the 3 left of the second line at 2 make 12. Uncut, the second line
    // would have brought 10 instead of 6.
    EXPECT_DOUBLE_EQ(form.amount, 4 * 1.5 + 3 * 2);
}

// The header as each kind shows it: the labels of the code and the name,
// and Enter walking from the number through the code and the name into the
// lines (the reason keeps its Enter for its own lines).
TEST_F(ReturnsTest, TheHeaderNamesThePartyOfTheKindAndEnterWalksIntoTheLines) {
    struct Case {
        int returnType;
        const char* codeLabel;
        const char* nameLabel;
    };
    for (const Case& c : {Case{1, "客户编码：", "客户名称："}, Case{0, "供应商编码：", "供应商名称："}}) {
        TReturnForm form;
        form.PrepareUntied(c.returnType);
        form.show();
        form.activateWindow();
        // Focus moves only in an active window; without this wait focusWidget() could be null in
        // the walk below.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(form.lblcode->text(), c.codeLabel);
        EXPECT_EQ(form.lblname->text(), c.nameLabel);
        EXPECT_TRUE(form.btnchost->isVisible());
        form.edtordernum->setFocus();
        QStringList walk;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walk << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(walk, (QStringList{"edtcode", "edtname", "ReturnGrid"})) << c.returnType;
    }
}

// Each refused submit names what is missing and sends the user back to it;
// the dialog stays open.
TEST_F(ReturnsTest, ARefusedSubmitSendsTheUserBackToWhatIsMissing) {
    struct Case {
        const char* blank;  // the edit left blank, or "" for no line to return
        const char* message;
        const char* focus;
    };
    const Case cases[] = {{"edtordernum", "提示|退货单号不能为空", "edtordernum"},
                          {"edtcode", "提示|编码不能为空", "edtcode"},
                          {"edtname", "提示|名称不能为空", "edtname"},
                          {"", "警告|请正确输入需要退货的数量", "ReturnGrid"}};
    // A new form for each case, so that neither text nor focus is carried over from the case
    // before.
    for (const Case& c : cases) {
        TReturnForm form;
        form.PrepareUntied(1);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // The proposed number first, so that it does not fill a blank left on purpose.
        QTest::qWaitFor([&] { return !form.edtordernum->text().isEmpty(); });
        for (QLineEdit* e : {form.edtordernum, form.edtcode, form.edtname})
            gui_test::TypeInto(e, e->objectName() == QLatin1String(c.blank) ? QString() : QStringLiteral("X1"));
        // The line asks for a return of 0, which is what the last case is refused for. The first
        // three cases have the same bad line, yet must report the blank edit, so the header is
        // checked before the lines.
        form.ReturnGrid->SetRowCount(1);
        const QStringList row = {"LM358", "", "", "", "", "", "", "0", "1.5", "10", "0", "0"};
        for (int col = 0; col < row.size(); ++col) form.ReturnGrid->SetCellText(col, 0, row[col]);
        messages.clear();
        QTest::mouseClick(form.btnsubmit, Qt::LeftButton);
        EXPECT_EQ(messages.value(messages.size() - 1), c.message) << c.message;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus) << c.message;
        EXPECT_NE(form.modalResult, QDialog::Accepted) << c.message;
    }
}

// Follows one sales return from entry through audit to delete. One of its parts is in stock and
// the other is not, so the audit has to raise one stock row and create another.
TEST_F(ReturnsTest, AReturnTypedInTheListIsNotAuditedAndAuditsFromAnyOfItsLines) {
    const int row = AddStock({"LM358", "TI", "SOP8", "", "", "", "", "", 10, 1, 0});
    TypeUntied("C1", {{"LM358", "TI", "SOP8", "", "", "", "", "0", "1.5", "10", "4", "0.5"},
                      {"NEW-PART", "", "", "", "", "", "", "0", "2", "3", "3", "0"}});
    EXPECT_TRUE(messages.contains("提示|销售退货成功")) << messages.join('\n').toStdString();
    EXPECT_EQ(Count("select count(*) from ReturnOrder where OrderCode is null and ReturnType=1"), 1);
    // The cost price stored with the line is the 1.5 typed as its price.
    EXPECT_DOUBLE_EQ(Number("select PCostPrice from ReturnDetail where Pmodel='LM358'"), 1.5);
    // The indexes of the box follow AuditState: 1 is audited, 2 is not audited. The new return
    // must be found under 2 although nobody set its audit flag.
    List().cbbaudit->setCurrentIndex(2);  // 未审核
    Find();
    ASSERT_EQ(Rows(), 2);
    // The list has two rows for the one return and the click acts on the current one. The checks
    // below cover both parts, so the audit must take the whole return.
    QTest::mouseClick(List().cxButton2, Qt::LeftButton);
    EXPECT_TRUE(messages.contains("提示|审核成功")) << messages.join('\n').toStdString();
    // 10 in stock plus the 4 returned.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 14);
    EXPECT_DOUBLE_EQ(Number("select PQuantity from Stock where Pmodel='NEW-PART'"), 3);
    // 4 at 1.5 and 3 at 2 are 6 each, and the receivable is booked as minus 12.
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where Remark='销售退货'"), -12);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='审核销售退货单'"), 1);
    // Both rows are gone because the list is still filtered to returns that are not audited.
    EXPECT_EQ(Rows(), 0);
    List().cbbaudit->setCurrentIndex(1);
    Find();
    ASSERT_EQ(Rows(), 2);
    messages.clear();
    QTest::mouseClick(List().cxButton2, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"警告|单据已审核"});
    // The delete takes the whole return and what its audit posted.
    messages.clear();
    // Deleting the audited return brings the stock from 14 back to 10 and leaves no header, line
    // or receivable; the sum of three counts is 0 only if each count is 0.
    QTest::mouseClick(List().delbutton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(StockQuantity(row), 10);
    EXPECT_EQ(Count("select count(*) from ReturnOrder") + Count("select count(*) from ReturnDetail") +
                  Count("select count(*) from MoneyNeed"),
              0);
}

// Two returns are stored, one of user 1 and one of li. They have no lines, but the left join of
// the list still gives one row for each header, so the expected count of 1 comes from the user
// filter.
TEST_F(ReturnsTest, WithoutTheAuditRightAUserSeesHisReturnsAndCannotAudit) {
    const int li = AddUser("li", "pw", 0);
    Exec(
        "insert into ReturnOrder(ReturnGuid,ReturnCode,CreateTime,ReturnType,AddUserID,Amount) "
        "values(newid(),'RT-ADMIN',"
        "getdate(),1,1,1)");
    Exec(
        "insert into ReturnOrder(ReturnGuid,ReturnCode,CreateTime,ReturnType,AddUserID,Amount) values(newid(),'RT-LI',"
        "getdate(),1," +
        std::to_string(li) + ",1)");
    LogIn("li", "pw");
    // Replaces the rights after the login: li may add sales returns but has no right to audit or
    // delete. That is what limits the query to his own returns.
    PrivilegeList = {"actaddsellreturn"};
    Find();
    ASSERT_EQ(Rows(), 1);
    List().Returns()->First();
    EXPECT_EQ(List().Returns()->FieldByName("ReturnCode").AsString(), "RT-LI");
    EXPECT_FALSE(List().delbutton->isEnabled());
    // Without the right the click ends silently, with no message and no return audited.
    QTest::mouseClick(List().cxButton2, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Count("select count(*) from ReturnOrder where Audited=1"), 0);
    // The order number still keeps him to his own returns.
    List().edtordercode->setText("RT");
    Find();
    EXPECT_EQ(Rows(), 1);
}

// The counterpart of the sales audit: 4 of 10 pieces leave the stock, the weight falls from 1 to
// 0.5, and the payable is minus 20, which is 4 at 5. MoneyType 0 marks the purchase side.
TEST_F(ReturnsTest, APurchaseReturnAuditTakesTheGoodsOut) {
    const int row = AddStock({"AD620", "ADI", "", "", "", "GY", "", "", 10, 5, 1});
    List(false);
    TypeUntied("GY", {{"AD620", "ADI", "", "", "", "", "GY", "0", "5", "10", "4", "0.5"}});
    EXPECT_TRUE(messages.contains("提示|采购退货成功")) << messages.join('\n').toStdString();
    Find();
    QTest::mouseClick(List().cxButton2, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(StockQuantity(row), 6);
    EXPECT_DOUBLE_EQ(StockWeight(row), 0.5);
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where MoneyType=0 and Remark='采购退货'"), -20);
}

TEST_F(ReturnsTest, EachFilterAsTypedSendsItsCondition) {
    // The user is added before the window is built, so that EdtSeller can offer the name when the
    // operator case looks it up.
    AddUser("o'brien", "pw", 0);
    TReturnSellqry f;
    f.show();
    const QDate today = QDate::currentDate();
    // Puts each filter back to its neutral state, so that a case shows the effect of its own input
    // and of nothing left by an earlier one.
    const auto reset = [&] {
        for (QLineEdit* e : {f.edtordercode, f.edtProductor, f.edtbuyer}) e->clear();
        for (QComboBox* c : {f.ProductType, f.EdtSeller, f.cbbaudit}) Choose(c, 0);
        f.datetime1->setDate(today.addDays(-30));
        f.datetime2->setDate(today);
    };
    using C = tradetest::FilterCase;
    // Each case gives a name, the input, text the statement must contain and, in two cases, text
    // it must not contain. The apostrophes in the input must arrive doubled.
    ExpectFilters(f.BtnFind, reset,
                  {
                      C{"customer", [&] { TypeInto(f.edtbuyer, "O'Neil"); },
                        "where (returntype=1)and(returnorder.CompanyCode='O''Neil' or CompanyName like "
                        "'%O''Neil%')"},
                      C{"brand",
                        [&] {
                            Choose(f.ProductType, 1);
                            TypeInto(f.edtProductor, "T'I");
                        },
                        "and(pproductor like '%T''I%')"},
                      C{"the code key takes no keyword",
                        [&] {
                            // Index 4 is kByCode, for which the statement has no column, so the
                            // typed keyword must not appear in it.
                            Choose(f.ProductType, 4);
                            TypeInto(f.edtProductor, "Q'Q");
                        },
                        "where (returntype=1)", "Q''Q"},
                      C{"operator", [&] { Choose(f.EdtSeller, f.EdtSeller->findText("o'brien")); },
                        "and(AddUserName='o''brien')"},
                      C{"a new return is not audited", [&] { Choose(f.cbbaudit, 2); }, "and(isnull(Audited,0)=0)"},
                      C{"dates",
                        [&] {
                            // The end of the range is the last moment SQL Server's datetime can
                            // hold on that day, so returns made during 7 March are included.
                            f.datetime1->setDate({2024, 3, 1});
                            f.datetime2->setDate({2024, 3, 7});
                        },
                        " and (createtime between '2024-03-01' and '2024-03-07 23:59:59.997')"},
                      C{"a return number leaves the others out",
                        [&] {
                            TypeInto(f.edtordercode, "RT'1");
                            TypeInto(f.edtbuyer, "O'Neil");
                        },
                        "and(ReturnCode like 'RT''1%')", "CompanyName like"},
                  });
}

}  // namespace
