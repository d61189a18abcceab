// The in-stock order list offscreen against a real data service: its own
// filters, the audit at the weighted average cost, the own-orders rule, the
// export without a header and without the cost for a user without its
// right, the amount change and a purchase return raised from an order.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/trade/posting/tests/trade_fixture.h"
#include "CorvaClient/trade/purchase/order_qry_stock_form.h"
#include "CorvaClient/trade/returns/return_form.h"
#include "CorvaClient/trade/sales/money_change_frm.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/text_codec.h"
#include "testing/list_steps.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using tradetest::OrderHead;
using tradetest::OrderLine;

// The tests put orders straight into the data service through the inherited helpers, then work one
// window with clicks and action triggers and read the outcome from its list, the recorded messages
// and the tables. The list shows what the last search fetched, so orders are added before Find,
// and Find is called again where a step needs fresh rows.
class BuyListTest : public tradetest::TradeTest {
protected:
    void TearDown() override {
        // form_ is a member of this class and would otherwise live until the fixture object is
        // destroyed, after the base's TearDown. Resetting it here lets the window go while the
        // base's set-up still stands.
        form_.reset();
        TradeTest::TearDown();
    }
    TOrder_QrystockForm& Form() {
        // The window is made at the first call instead of in SetUp, so that a test can add orders
        // or log in as another user first. Later calls return the same window, with the filters
        // still as they were left.
        if (!form_) {
            form_ = std::make_unique<TOrder_QrystockForm>();
            form_->resize(1300, 700);
            form_->show();
        }
        return *form_;
    }
    void Find() { QTest::mouseClick(Form().BtnFind, Qt::LeftButton); }
    QStringList Codes() { return gui_test::FieldTexts(*Form().Orders(), "OrderCode"); }
    void Trigger(const char* action) { gui_test::Trigger(&Form(), action); }
    std::unique_ptr<TOrder_QrystockForm> form_;
};

TEST_F(BuyListTest, TheNumberMatchesExactlyAndEqualDatesTakeEveryDate) {
    OrderHead old{"BD1", "GY", "O'Neil 供应"};
    // Ninety days back lies outside any range near today, so finding this order shows that no date
    // condition was applied.
    old.createTime = QDate::currentDate().addDays(-90).toString("yyyy-MM-dd").toStdString();
    AddInStockOrder(old, {});
    AddInStockOrder({"BD10", "GY2", "华强"}, {});
    Form().datetime1->setDate(QDate::currentDate());
    // The typed text is only part of the name, and its apostrophe would end the SQL string early
    // if it were not doubled.
    Form().edtProvider->setText("O'Neil");
    Find();
    EXPECT_EQ(Codes(), QStringList{"BD1"});
    Form().edtProvider->clear();
    // BD10 begins with BD1, so a match on part of the number would list both orders.
    Form().edtordercode->setText("BD1");
    Find();
    EXPECT_EQ(Codes(), QStringList{"BD1"});
}

TEST_F(BuyListTest, AnAuditBooksTheReceiptAtTheAverageCostAndMovesOn) {
    // 100 pieces at 2 are in stock and the order brings 50 at 3, which gives 150 pieces worth 350
    // and an average cost of 350 / 150 = 2.3333.
    const int row = AddStock({"LM358", "TI", "", "", "", "", "", "", 100, 2, 0});
    AddInStockOrder({"BD1", "GY", "供应商", 150, 20}, {{"LM358", "TI", "", "", "", "", "", "", "", 50, 0, 3, 1}});
    AddInStockOrder({"BD2", "GY", "供应商", 0}, {});
    Find();
    gui_test::ClickRows(Form().gridmaster, {0});
    Trigger("actAuditBuyorder");
    EXPECT_TRUE(messages.contains("提示|审核成功")) << messages.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(StockQuantity(row), 150);
    EXPECT_NEAR(StockCost(row), 2.3333, 0.0001);
    // The payable is the goods amount, 50 * 3 = 150. The order's extra 20 is booked apart from it,
    // as a charge under item -2.
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where MoneyType=0"), 150);
    EXPECT_DOUBLE_EQ(Number("select TotalCount from ChargeDetail where ItemID=-2"), 20);
    // A finished audit moves the grid from row 0 to row 1, so that the next order can be audited
    // at once. This is why row 0 has to be clicked again below.
    EXPECT_EQ(Form().gridmaster->CurrentRow(), 1);
    messages.clear();
    gui_test::ClickRows(Form().gridmaster, {0});
    Trigger("actAuditBuyorder");
    // The whole message list is compared, so a second audit may report this warning and nothing
    // else.
    EXPECT_EQ(messages, QStringList{"警告|该单据已审核"});
}

TEST_F(BuyListTest, ABuyerWithoutRightsSeesOnlyTheOrdersHeEntered) {
    const int wang = AddUser("wang", "pw", 0);
    OrderHead mine{"BD-WANG"};
    mine.addUserId = wang;
    AddInStockOrder(mine, {});
    AddInStockOrder({"BD-ADMIN"}, {});
    LogIn("wang", "pw");
    Find();
    EXPECT_EQ(Codes(), QStringList{"BD-WANG"});
    // The right is granted while the window stays open. The second search already returns both
    // orders, so the right has to be read at each search, not once when the window is made.
    GridColumnList = {"LookAllBuyRecords"};
    Find();
    EXPECT_EQ(Codes().size(), 2);
}

TEST_F(BuyListTest, TheExportHasNoHeaderAndNoCostWithoutItsRight) {
    AddInStockOrder({"BD1", "GY,1", "供应商"}, {{"LM358", "TI", "", "", "", "", "", "", "", 5, 0, 3.5, 0}});
    // The rights are set directly in the client's login state in place of a login: an ordinary
    // user who may export and may see the orders of others, but has no right to the cost.
    CurrentUserType = 0;
    PrivilegeList = {"actBuyorderOutput"};
    GridColumnList = {"LookAllBuyRecords"};
    Find();
    // The name already has a suffix, and the export still appends its own, so the file read below
    // is buy.c.CSV.
    const QString file = ClientFolder() + "buy.c";
    // This takes the place of the file dialog, which would otherwise wait for a user.
    Form().askExportFile = [&] { return file; };
    Trigger("actBuyorderOutput");
    QFile out(file + ".CSV");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The file is in the ANSI code page and has to be decoded before Chinese text can be compared.
    // One order giving exactly one non-empty line proves that there is no header.
    const QStringList lines =
        QString::fromStdString(rd::Utf8FromAnsi(out.readAll().toStdString())).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(",BD1,,供应商,")) << lines[0].toStdString();
    // 3.5 is the cost of the order's only line, so it must not turn up in any column.
    EXPECT_FALSE(lines[0].contains("3.5"));
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='导出入库单'"), 1);
}

TEST_F(BuyListTest, AnAmountChangeOfAReceiptTakesTheDifferenceOut) {
    const int row = AddStock({"AD620", "", "", "", "", "GY", "", "", 0, 2, 0});
    AddInStockOrder({"BD1", "GY", "供应商", 300}, {{"AD620", "", "", "", "", "", "", "", "", 100, 0, 3, 0}});
    Find();
    Trigger("actAuditBuyorder");
    ASSERT_DOUBLE_EQ(StockQuantity(row), 100);
    Find();
    Form().gridmaster->OpenDetail();
    gui_test::ClickRows(Form().detailGrid, {0});
    // The fixture hands a window that would run modally to this handler, whose return value stands
    // for the dialog's result. Windows other than the amount change are turned away.
    modal = [&](QWidget* w) {
        auto* dialog = qobject_cast<TMoneyChangeFrm*>(w);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        // Selecting the old quantity makes the typed 90 replace it instead of being joined to it.
        dialog->edtquantity->selectAll();
        QTest::keyClicks(dialog->edtquantity, "90");
        QTest::mouseClick(dialog->BtnSubmit, Qt::LeftButton);
        return dialog->result();
    };
    Trigger("actchange");
    // The quantity goes from 100 to 90 at a cost of 3: stock loses 10, the order's total becomes
    // 90 * 3 = 270, and a payable of (90 - 100) * 3 = -30 is booked against the 300 of the audit.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 90);
    EXPECT_DOUBLE_EQ(Number("select TotalAmount from InStockOrder"), 270);
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where Remark='审核后的入库单金额发生调整'"), -30);
}

TEST_F(BuyListTest, APurchaseReturnRaisedFromAnOrderIsSavedAgainstIt) {
    AddInStockOrder({"BD1", "GY", "供应商", 30}, {{"LM358", "TI", "", "", "", "", "", "", "", 10, 4, 0, 1}});
    Find();
    Trigger("actAuditBuyorder");
    Find();
    QString price;
    modal = [&](QWidget* w) {
        auto* form = qobject_cast<TReturnForm*>(w);
        if (!form) return int(QDialog::Rejected);
        form->show();
        // The order number arrives some time after the window is shown. The loop waits for it up
        // to 300 * 10 ms, three seconds, because the grid is read and changed right after.
        for (int i = 0; i < 300 && form->edtordernum->text().isEmpty(); ++i) QTest::qWait(10);
        price = form->ReturnGrid->GetCellText(TReturnForm::Price, 0);
        form->ReturnGrid->SetCellText(TReturnForm::Returned, 0, "4");
        QTest::mouseClick(form->btnsubmit, Qt::LeftButton);
        return form->modalResult;
    };
    Trigger("actaddbuyreturn");
    // Without a cost the list price is offered.
    EXPECT_EQ(price, "4");
    EXPECT_TRUE(messages.contains("提示|采购退货成功")) << messages.join('\n').toStdString();
    EXPECT_EQ(Count("select count(*) from ReturnOrder where ReturnType=0 and OrderCode='BD1'"), 1);
    // Four of the ten pieces go back at the offered price: 4 * 4 = 16.
    EXPECT_DOUBLE_EQ(Number("select Amount from ReturnOrder"), 16);
}

TEST_F(BuyListTest, EachFilterAsTypedSendsItsCondition) {
    AddUser("o'brien", "pw", 0);
    TOrder_QrystockForm& f = Form();
    const QDate today = QDate::currentDate();
    // Brings the filters back to a neutral state, so that a case's condition comes from its own
    // steps and not from an earlier case. The two dates differ by 30 days, as equal dates would
    // switch the date condition off.
    const auto reset = [&] {
        for (QLineEdit* e : {f.edtordercode, f.edtProvider, f.edtProductor}) e->clear();
        Choose(f.ProviderType, purchase::kBySupplierName);
        for (QComboBox* c : {f.ProductType, f.EdtBuyer, f.cbbaudit}) Choose(c, 0);
        f.datetime1->setDate(today.addDays(-30));
        f.datetime2->setDate(today);
    };
    using C = tradetest::FilterCase;
    // Each case has a name, the steps that fill the filters and the text the query must contain. A
    // fourth text, where given, must be absent. The typed values carry apostrophes to show that
    // each filter doubles them.
    ExpectFilters(
        f.BtnFind, reset,
        {
            C{"supplier name", [&] { TypeInto(f.edtProvider, "O'Neil"); },
              "where (1=1)and(a.CompanyName like '%O''Neil%')"},
            C{"supplier code",
              [&] {
                  Choose(f.ProviderType, purchase::kBySupplierCode);
                  TypeInto(f.edtProvider, "G'1");
              },
              "and(a.CompanyCode like '%G''1%')"},
            C{"package",
              [&] {
                  Choose(f.ProductType, 2);
                  TypeInto(f.edtProductor, "SOP'8");
              },
              "and(Ppackage like '%SOP''8%')"},
            C{"buyer", [&] { Choose(f.EdtBuyer, f.EdtBuyer->findText("o'brien")); }, "and(a.BuyerUserName='o''brien')"},
            C{"audited", [&] { Choose(f.cbbaudit, 1); }, "and(Audited=1)"},
            C{"dates",
              [&] {
                  // The end date is stretched to 23:59:59.997, the last moment of a day that a SQL
                  // Server datetime can hold, so orders made during 7 March are included.
                  f.datetime1->setDate({2024, 3, 1});
                  f.datetime2->setDate({2024, 3, 7});
              },
              " and (createtime between '2024-03-01' and '2024-03-07 23:59:59.997')"},
            C{"equal dates take every date", [&] { f.datetime1->setDate(today); }, "where (1=1)", "between"},
            C{"an order number leaves the others out",
              [&] {
                  // The supplier is filled in as well, to show that a given order number drops the
                  // other conditions.
                  TypeInto(f.edtordercode, "BD'1");
                  TypeInto(f.edtProvider, "O'Neil");
              },
              "where (1=1)and(OrderCode='BD''1')", "CompanyName like"},
        });
}

}  // namespace
