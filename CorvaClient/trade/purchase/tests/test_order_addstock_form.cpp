// The in-stock order window against a real data service.
#include "CorvaClient/trade/purchase/order_addstock_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "testing/shell_fixture.h"

#include <QRegularExpression>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>

namespace {

// Gives each test a logged-in session, a print template and a preview callback that records its
// arguments in previews instead of opening a report.
class BuyFormTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The report callbacks are shared state. They are saved before being replaced and put back
        // in TearDown, otherwise the lambda would keep a pointer to a destroyed fixture.
        savedReports = modules::Reports();
        LogIn();
        // NumbersRunOnInModeOne depends on this mode.
        BuyOrderCodeMode = 1;
        modules::Reports().ReportPreview = [this](const QString& t, const QString& f, const QString& d) {
            previews << QStringList{t, f, d};
        };
        QFile tpl(ClientFolder() + "BuyOrder.xml");
        ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
        tpl.write("<Report/>");
    }
    void TearDown() override {
        modules::Reports() = savedReports;
        ShellTest::TearDown();
    }
    // Makes a new order with supplier SUP1 filled in but no lines. PrepareNew runs here, so stored
    // orders that should influence the number must be inserted before this call.
    std::unique_ptr<TOrder_addStockForm> NewOrder() {
        auto f = std::make_unique<TOrder_addStockForm>();
        f->ClearAllData();
        f->PrepareNew();
        f->EdtCode->setText("SUP1");
        f->edtName->setText("原厂代理");
        return f;
    }
    static QVariantMap LineOf(const QString& model, double quantity, double cost) {
        return {{"pmodel", model}, {"pproductor", "ST"}, {"pquantity", quantity}, {"pcostprice", cost}};
    }
    modules::ReportCalls savedReports;
    QList<QStringList> previews;
};

// 10 pieces at 3 make 30, 13 percent tax makes 33.9, and the freight of 2 is added untaxed to give
// 35.9.
TEST_F(BuyFormTest, AmountsAtTheCostPriceAndTheTotalWithFreight) {
    auto f = NewOrder();
    f->EdtRate->setText("13");
    f->EdtFreight->setText("2");
    f->AppendLine(LineOf("STM32", 10, 3));
    EXPECT_EQ(f->LineText(0, "PayMentAmount"), "30");
    EXPECT_EQ(f->LineText(0, "PaymentTaxAmount"), "33.9");
    EXPECT_EQ(f->EdtneedPay->text(), "35.9");
}

TEST_F(BuyFormTest, NumbersRunOnInModeOne) {
    Exec("insert into InStockOrder(InStockGUID,OrderCode,CreateTime) values('{X}','RK27',getdate())");
    auto f = NewOrder();
    EXPECT_EQ(f->edtordernum->text(), "RK28");
}

TEST_F(BuyFormTest, SavedTwiceAndReopenedItStaysOneOrderWithTheSupplierCodeOnEveryLine) {
    auto f = NewOrder();
    f->AppendLine(LineOf("STM32", 10, 3));
    // The quantity of 0 makes this line invalid, so the question counts 2 lines out of 3 and 2 are
    // stored.
    f->AppendLine(LineOf("LM358", 0, 1));
    f->AppendLine(LineOf("NE555", 5, 1));
    messages.clear();
    ASSERT_TRUE(f->Save());
    EXPECT_TRUE(messages.contains("请问|合规则的库存条数为：2，确定要保存吗？"));
    // The second save from the same window must update the first order; the counts below would
    // double if it inserted again.
    ASSERT_TRUE(f->Save());
    EXPECT_EQ(Count("select count(*) from InStockOrder"), 1);
    EXPECT_EQ(Count("select count(*) from InStockOrderDetail where CompanyCode='SUP1'"), 2);
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='SUP1' and CustomerType=2"), 1);
    const QString guid = f->lastguid;
    const QDate stored = f->edtOrderDate->date();

    auto g = std::make_unique<TOrder_addStockForm>();
    g->opertype = OTmodi;
    g->lastguid = guid;
    g->LoadStored();
    ASSERT_EQ(g->LineCount(), 2);
    g->edtOrderDate->setDate(stored.addDays(-3));
    g->SetLineText(0, "pquantity", "4");
    ASSERT_TRUE(g->Save());
    EXPECT_EQ(Count("select count(*) from InStockOrderDetail"), 2);
    EXPECT_EQ(Count("select cast(PQuantity as int) from InStockOrderDetail where PModel='STM32'"), 4);
    EXPECT_EQ(Text("select convert(varchar(10),InStockDate,120) from InStockOrder"), stored.toString("yyyy-MM-dd"))
        << "an edited order keeps its in-stock date";
}

TEST_F(BuyFormTest, ARefusedLineLeavesNothingAndTheWindowKeepsItsLines) {
    auto f = NewOrder();
    f->AppendLine(LineOf("STM32", 1, 1));
    f->AppendLine(LineOf("NE555", 1, 1));
    // The 80-character model is the line that gets refused. It comes last, so the two good lines
    // before it show that nothing of a failed save remains.
    f->AppendLine(LineOf(QString(80, 'Y'), 1, 1));
    messages.clear();
    EXPECT_FALSE(f->Save());
    EXPECT_EQ(messages.filter(QRegularExpression("^错误\\|保存失败：.+")).size(), 1) << messages.join("\n").toStdString();
    EXPECT_EQ(Count("select count(*) from InStockOrder"), 0);
    EXPECT_EQ(Count("select count(*) from InStockOrderDetail"), 0);
    EXPECT_EQ(Count("select count(*) from Customer"), 0) << "no supplier for a failed save";
    EXPECT_EQ(f->LineCount(), 3);
}

// Three lines and five padding records make eight in the printed data, which is compared as text
// with the golden file.
TEST_F(BuyFormTest, ThreeLinesPrintThreeRecordsAndFivePaddingOnes) {
    auto f = NewOrder();
    f->edtordernum->setText("RK0001");
    f->edtOrderDate->setDate(QDate(2024, 3, 5));
    f->EdtRate->setText("10");
    f->AppendLine(LineOf("STM32", 4, 2.5));
    f->AppendLine(LineOf("LM358", 2, 1));
    // A quantity of 0 still prints, with a unit cost of 0.
    f->AppendLine(LineOf("NE555", 0, 3));
    f->btnprintClick();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0][0], ClientFolder() + "BuyOrder.xml");
    QFile data(previews[0][2]);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(data.readAll());
    // The print date changes daily, so it is replaced by a fixed mark before the comparison.
    text.replace(QDate::currentDate().toString("yyyy-MM-dd"), "{today}");
    QFile golden(CORVA_TEST_DATA_DIR "/golden/buy_padding.xml");
    // With this variable set the test rewrites the golden file and returns without comparing, so
    // check the new file by eye.
    if (qEnvironmentVariableIsSet("CORVA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.toStdString(), golden.readAll().toStdString());
}

}  // namespace

namespace {

// Amounts changed after the audit (the amount change of the order list) are
// what the order shows again; only a typed quantity or price recomputes.
TEST_F(BuyFormTest, AStoredOrderShowsItsStoredAmountsUntilAQuantityIsTyped) {
    auto f = NewOrder();
    f->EdtRate->setText("13");
    f->AppendLine(LineOf("STM32", 10, 3));
    ASSERT_TRUE(f->Save());
    // The stored 28 and 31.5 differ from the computed 30 and 33.9, so a recalculation while
    // loading would show up in the checks.
    Exec("update InStockOrderDetail set PayAmount=28,PayTaxAmount=31.5");
    Exec("update InStockOrder set TotalAmount=31.5");

    auto g = std::make_unique<TOrder_addStockForm>();
    g->opertype = OTLook;
    g->lastguid = f->lastguid;
    g->LoadStored();
    // Lets queued events run first, so that a late recalculation is caught as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(g->LineText(0, "PaymentAmount"), "28");
    EXPECT_EQ(g->LineText(0, "PaymentTaxAmount"), "31.5");
    EXPECT_EQ(g->EdtneedPay->text(), "31.5");

    // Typing 20 recomputes from the price: 20 times 3 is 60, with 13 percent tax 67.8, and the
    // stored 31.5 is gone.
    g->SetLineText(0, "pquantity", "20");
    QCoreApplication::processEvents();
    EXPECT_EQ(g->LineText(0, "PaymentTaxAmount"), "67.8");
    EXPECT_EQ(g->EdtneedPay->text(), "67.8");
}

TEST_F(BuyFormTest, AnEditOfAnOrderDeletedMeanwhileIsRefusedAndStoresNoLines) {
    auto f = NewOrder();
    f->AppendLine(LineOf("STM32", 10, 3));
    ASSERT_TRUE(f->Save());
    // Deletes the order but leaves its stored line. That line is the 1 counted below: the refused
    // save neither removed it nor added NE555, while the window still holds both.
    Exec("delete from InStockOrder");
    f->AppendLine(LineOf("NE555", 5, 1));
    messages.clear();
    EXPECT_FALSE(f->Save());
    EXPECT_EQ(messages.filter(QRegularExpression("^错误\\|保存失败：.*单据已被删除")).size(), 1)
        << messages.join("\n").toStdString();
    EXPECT_EQ(Count("select count(*) from InStockOrderDetail"), 1);
    EXPECT_EQ(f->LineCount(), 2);
}

}  // namespace
