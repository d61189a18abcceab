// The processing order window against a real data service.
#include "CorvaClient/trade/processing/order_addjiagong_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "testing/shell_fixture.h"

#include <QDate>
#include <QRegularExpression>
#include <QFile>
#include <QLineEdit>

namespace {

// Each test gets a logged-in user and one customer, and print previews are recorded instead of
// shown.
class JiagongFormTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The report calls are shared by the whole program, so they are copied before
        // ReportPreview is replaced; TearDown puts the copy back for later tests.
        savedReports = modules::Reports();
        LogIn();
        CustomerList.Clear();
        modules::Reports().ReportPreview = [this](const QString& t, const QString& f, const QString& d) {
            previews << QStringList{t, f, d};
        };
        QFile tpl(ClientFolder() + "JiagongOrder.xml");
        ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
        tpl.write("<Report/>");
        // The count starts at 0, so a single counted save must read 1. NewOrder types the same
        // code, C001.
        Exec(
            "insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,JiagongTimes) "
            "values('{C}','C001','加工客户',1,0)");
    }
    void TearDown() override {
        modules::Reports() = savedReports;
        ShellTest::TearDown();
    }
    // PrepareNew supplies the order number, and setting the code fills the customer's name, so the
    // order is ready for lines.
    std::unique_ptr<TOrder_AddJiagongForm> NewOrder() {
        auto f = std::make_unique<TOrder_AddJiagongForm>();
        f->PrepareNew();
        f->EdtCode->setText("C001");
        return f;
    }
    // Lines share stock id 7 and package; tests tell them apart by model, quantity and price
    // alone.
    static QVariantMap LineOf(const QString& model, double quantity, double price) {
        return {
            {"stockid", 7}, {"pmodel", model}, {"ppackage", "DIP8"}, {"pquantity", quantity}, {"psellprice", price}};
    }
    modules::ReportCalls savedReports;
    QList<QStringList> previews;
};

// 3 at 2 make 6, and a rate of 13 gives 6 × 1.13 = 6.78. Going back to 0 must recompute the line
// already entered.
TEST_F(JiagongFormTest, AmountsFollowTheRateAndTheCustomerFillsTheHeader) {
    auto f = NewOrder();
    EXPECT_EQ(f->edtName->text(), "加工客户");
    EXPECT_EQ(f->edtordernum->text(), "JG" + QDate::currentDate().toString("yyyyMMdd") + "0001");
    f->EdtRate->setText("13");
    f->AppendLine(LineOf("NE555", 3, 2));
    EXPECT_EQ(f->LineText(0, "PayMentAmount"), "6");
    EXPECT_EQ(f->LineText(0, "PayMentTaxAmount"), "6.78");
    f->EdtRate->setText("0");
    EXPECT_EQ(f->LineText(0, "PayMentTaxAmount"), "6");
    EXPECT_EQ(f->edtneed->text(), "6");
}

// Ten lines are offered and the last is dropped, leaving nine.
TEST_F(JiagongFormTest, ATenthLineCannotBeAdded) {
    auto f = NewOrder();
    for (int i = 0; i < 10; ++i) f->AppendLine(LineOf(QString("M%1").arg(i), 1, 1));
    EXPECT_EQ(f->LineCount(), 9);
}

// Of four lines the one without a model is skipped, so the question names 3 lines to be saved.
TEST_F(JiagongFormTest, SavingStoresTheOrderWholeThenPrintsAndCountsOnce) {
    auto f = NewOrder();
    f->AppendLine(LineOf("NE555", 3, 2));
    f->AppendLine(LineOf("", 1, 1));
    f->AppendLine(LineOf("NE555", 4, 2));
    f->AppendLine(LineOf("LM358", 1, 1));
    messages.clear();
    f->BtnSubmitClick();
    EXPECT_TRUE(messages.contains("请问|合规则的库存条数为：3，确定要保存吗？")) << messages.join("\n").toStdString();
    EXPECT_EQ(Count("select count(*) from JiaGongOrder"), 1);
    // Merging is for the print only: both NE555 lines are stored separately beside LM358.
    EXPECT_EQ(Count("select count(*) from JiaGongDetail"), 3);
    EXPECT_EQ(Count("select JiagongTimes from Customer where CompanyCode='C001'"), 1);
    ASSERT_EQ(previews.size(), 1);
    // The third recorded text is the path of the data file handed to the preview.
    QFile data(previews[0][2]);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray xml = data.readAll();
    // Three merged rows (the one without a model is not printed but counts): five padding records.
    EXPECT_EQ(xml.count("<Record>"), 7);
    // The two NE555 lines print as one: 3 + 4 = 7.
    EXPECT_TRUE(xml.contains("<pquantity>7</pquantity>"));
    // The print shows the count after this save, 1, padded to six digits.
    EXPECT_TRUE(xml.contains("<OrderTimes>000001</OrderTimes>"));
}

// The 80-character model is refused after two good lines, so zero rows in both tables show that
// header and lines are stored together or not at all. The same window then saves the corrected
// order once.
TEST_F(JiagongFormTest, ARefusedLineStoresNothingAndASecondSaveStoresOnce) {
    auto f = NewOrder();
    f->AppendLine(LineOf("NE555", 1, 1));
    f->AppendLine(LineOf("LM358", 1, 1));
    f->AppendLine(LineOf(QString(80, 'Z'), 1, 1));
    messages.clear();
    EXPECT_FALSE(f->Save());
    // One error message is expected, and the pattern demands a reason after the colon.
    EXPECT_EQ(messages.filter(QRegularExpression("^错误\\|加工单保存失败：.+")).size(), 1)
        << messages.join("\n").toStdString();
    EXPECT_EQ(Count("select count(*) from JiaGongOrder"), 0);
    EXPECT_EQ(Count("select count(*) from JiaGongDetail"), 0);
    f->SetLineText(2, "pmodel", "TL431");
    EXPECT_TRUE(f->Save());
    EXPECT_EQ(Count("select count(*) from JiaGongOrder"), 1);
    EXPECT_EQ(Count("select count(*) from JiaGongDetail"), 3);
}

// Both windows get their number before either is saved. B saves while A's question is open, so A
// has to end up with another number than B.
TEST_F(JiagongFormTest, TwoUsersAtOnceGetDifferentNumbers) {
    auto a = NewOrder();
    auto b = NewOrder();
    a->AppendLine(LineOf("NE555", 1, 1));
    b->AppendLine(LineOf("LM358", 1, 1));
    bool once = false;
    modules::SetMessageHandler([&](const modules::MessageRequest& r) {
        // B's own save asks the same question; the flag keeps that from starting a further save.
        if (r.caption == "请问" && !once) {
            once = true;
            EXPECT_TRUE(b->Save());
        }
        return true;
    });
    ASSERT_TRUE(a->Save());
    EXPECT_EQ(Count("select count(distinct OrderCode) from JiaGongOrder"), 2);
}

}  // namespace
