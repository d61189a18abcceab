// The processing order list offscreen against a real data service: its
// filters and the audit that refuses while a line has no stock.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/trade/posting/tests/trade_fixture.h"
#include "CorvaClient/trade/processing/jiagong_qry_sql.h"
#include "CorvaClient/trade/processing/order_qry_jiagong_form.h"
#include "remotedata/dataset/client_data_set.h"

#include <QDateEdit>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using tradetest::OrderHead;

// The list window is made when a test first asks for it and is then reused for the rest of that
// test.
class JiagongListTest : public tradetest::TradeTest {
protected:
    // The window goes before the base fixture is taken down; left to the member's destructor, it
    // would outlive that step.
    void TearDown() override {
        form_.reset();
        TradeTest::TearDown();
    }
    // Because creation waits for the first call, tests can add users or log in as someone else
    // beforehand, and the window opens under that state.
    TOrder_QryJiagongForm& Form() {
        if (!form_) {
            form_ = std::make_unique<TOrder_QryJiagongForm>();
            form_->resize(1200, 600);
            form_->show();
        }
        return *form_;
    }
    int Rows() { return Form().Orders()->RecordCount(); }
    std::unique_ptr<TOrder_QryJiagongForm> form_;
};

// A model is matched by its beginning and a brand anywhere, with apostrophes doubled. The date
// range appears once the two dates differ.
TEST(JiagongListSql, AModelMatchesFromItsStartTheOtherAttributesAnywhere) {
    processing::JiagongSearch s;
    s.fields = {"OrderCode"};
    s.product = "LM'3";
    s.date1 = s.date2 = QDate(2024, 3, 7);
    EXPECT_EQ(processing::JiagongListSql(s),
              "select distinct * from (SELECT [SalesOrderID],a.[SalesOrderGUID],a.OrderCode from jiagongorder   a left "
              "join JiaGongDetail as b on a.SalesOrderGUID=b.SalesOrderGUID where (SalesOrderID>0)and(pmodel like "
              "'LM''3%') ) tmp  order by createtime");
    s.productKey = processing::kByBrand;
    s.buyer = "O'N";
    s.date2 = QDate(2024, 3, 8);
    s.ownOnly = true;
    s.userId = 5;
    EXPECT_TRUE(processing::JiagongListSql(s).contains(
        "(SalesOrderID>0)and(pproductor like '%LM''3%')and(a.CompanyName like '%O''N%') and (createtime between "
        "'2024-03-07' and '2024-03-08 23:59:59.997') and (AddUserID=5) ) tmp"));
}

// JG1 has one line in stock and one, GONE, that is not. The audit must refuse both lines together;
// JG2 is then audited against the same stock row.
TEST_F(JiagongListTest, AnAuditWithALineWithoutStockChangesNothing) {
    const int row = AddStock({"LM358", "TI", "", "", "A1", "", "", "", 10, 1, 1});
    AddProcessingOrder({"JG1"}, {{"LM358", "TI", "", "", "A1", "", "", "", "", 4, 1, 1, 0.5},
                                 {"GONE", "", "", "", "", "", "", "", "", 1, 1, 1, 0}});
    // This line names location B9 while the stock lies at A1.
    AddProcessingOrder({"JG2"}, {{"LM358", "TI", "", "", "B9", "", "", "", "", 3, 1, 1, 0}});
    Form().edtordercode->setText("JG1");
    QTest::mouseClick(Form().BtnFind, Qt::LeftButton);
    ASSERT_EQ(Rows(), 1);
    Form().findChild<QAction*>("actauditjiagong")->trigger();
    EXPECT_TRUE(messages.contains("警告|库存中没有产品GONE")) << messages.join('\n').toStdString();
    // Still 10, not 6: the line that could be supplied is not taken out either.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 10);
    EXPECT_EQ(Count("select count(*) from JiaGongOrder where Audited=1"), 0);
    // Another location still finds the part at level 3.
    Form().edtordercode->setText("JG2");
    QTest::mouseClick(Form().BtnFind, Qt::LeftButton);
    messages.clear();
    Form().findChild<QAction*>("actauditjiagong")->trigger();
    EXPECT_TRUE(messages.contains("提示|审核成功")) << messages.join('\n').toStdString();
    // Only JG2's 3 pieces are gone, 10 - 3 = 7, so nothing was left over from JG1's refused audit.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 7);
    // The successful audit writes one log entry that names its order.
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='审核加工单' and NewData='单号:JG2'"), 1);
}

// Both orders exist, but the login as li comes before the window is first created, and the list
// then holds only the order carrying his user id.
TEST_F(JiagongListTest, AUserWithoutTheAuditRightSeesHisOwnOrders) {
    const int li = AddUser("li", "pw", 0);
    OrderHead his{"JG-LI"};
    his.addUserId = li;
    AddProcessingOrder(his, {});
    AddProcessingOrder({"JG-ADMIN"}, {});
    LogIn("li", "pw");
    QTest::mouseClick(Form().BtnFind, Qt::LeftButton);
    ASSERT_EQ(Rows(), 1);
    Form().Orders()->First();
    EXPECT_EQ(Form().Orders()->FieldByName("OrderCode").AsString(), "JG-LI");
}

// Typed values contain an apostrophe, which must arrive doubled in the condition. The user o'brien
// is added before the window is made, so that the salesman box can offer him.
TEST_F(JiagongListTest, EachFilterAsTypedSendsItsCondition) {
    AddUser("o'brien", "pw", 0);
    TOrder_QryJiagongForm& f = Form();
    const QDate today = QDate::currentDate();
    // Puts the filters into a known state. The order number is cleared too, since a filled one
    // would suppress the other conditions.
    const auto reset = [&] {
        for (QLineEdit* e : {f.edtordercode, f.edtProductor, f.edtbuyer}) e->clear();
        Choose(f.BuyerType, processing::kByCustomerName);
        for (QComboBox* c : {f.ProductType, f.EdtSeller, f.cbbstatus}) Choose(c, 0);
        // Thirty days up to today keeps the two dates different.
        f.datetime1->setDate(today.addDays(-30));
        f.datetime2->setDate(today);
    };
    using C = tradetest::FilterCase;
    ExpectFilters(
        f.BtnFind, reset,
        {
            C{"model from its start", [&] { TypeInto(f.edtProductor, "LM'3"); }, "and(pmodel like 'LM''3%')"},
            C{"customer name", [&] { TypeInto(f.edtbuyer, "O'Neil"); }, "and(a.CompanyName like '%O''Neil%')"},
            C{"phone",
              [&] {
                  // The key decides which column the typed text is compared with, here Phone
                  // instead of the customer name.
                  Choose(f.BuyerType, processing::kByPhone);
                  TypeInto(f.edtbuyer, "0755'1");
              },
              "and(Phone like '%0755''1%')"},
            C{"salesman", [&] { Choose(f.EdtSeller, f.EdtSeller->findText("o'brien")); },
              "and(SalesUserName='o''brien')"},
            C{"paid", [&] { Choose(f.cbbstatus, 1); }, "and(payamount=needpay)"},
            C{"an order number leaves the others out",
              [&] {
                  // With both fields filled the order number wins: the last text of this case, the
                  // customer name condition, must be absent from the statement.
                  TypeInto(f.edtordercode, "JG'1");
                  TypeInto(f.edtbuyer, "O'Neil");
              },
              "and(OrderCode like 'JG''1%')", "CompanyName like"},
        });
}

}  // namespace
