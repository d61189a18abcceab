// The sales order window against a real data service: amounts and totals,
// the save of a new and a stored order, refusals, numbers under contention,
// the credit check, the customer upkeep and the print data.
#include "CorvaClient/trade/sales/order_addsell_form.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_title.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "remotedata/files/cfger.h"
#include "remotedata/text/text_codec.h"
#include "testing/shell_fixture.h"
#include "testing/user_steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Common ground for the order window tests: it resets the globals the window reads, catches
// previews in a list instead of showing them, and offers helpers that fill an order or count
// stored rows.
class SellFormTest : public shelltest::ShellTest {
protected:
    // Number mode, print rows and customer list are process-wide, so a value left by another test
    // would change results here. Tests that need other values set them after this has run.
    void SetUp() override {
        ShellTest::SetUp();
        savedReports = modules::Reports();
        LogIn();
        SellOrderCodeMode = 0;
        SellPrintRows = 6;
        CustomerList.Clear();
        // The third text is the path of the print data file, which a later test opens through
        // previews.
        modules::Reports().ReportPreview = [this](const QString& t, const QString& f, const QString& d) {
            previews << QStringList{t, f, d};
        };
        // Printing looks for these templates, so minimal ones are written;
        // AMissingTemplateIsReportedToTheUser removes one again.
        for (const char* item : {"SellOrder.xml", "SellHetong.xml"}) {
            QFile tpl(ClientFolder() + item);
            ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
            tpl.write("<Report/>");
        }
    }
    // The preview hook holds this fixture's pointer and must be put back before the fixture goes
    // away.
    void TearDown() override {
        modules::Reports() = savedReports;
        ShellTest::TearDown();
    }

    // Follows the steps of a new order: the mode is set first, then the fields are cleared, then
    // PrepareNew runs. The returned window already shows an order number.
    std::unique_ptr<TOrder_AddSellForm> NewOrder() {
        auto form = std::make_unique<TOrder_AddSellForm>();
        form->opertype = OTAdd;
        form->ClearAllData();
        form->PrepareNew();
        return form;
    }
    // The code goes in first because a known code fills in the customer's name; the name set
    // afterwards wins.
    void FillHeader(TOrder_AddSellForm& f, const QString& code = QStringLiteral("C001")) {
        f.EdtCode->setText(code);
        f.edtName->setText(QStringLiteral("华强电子"));
        f.EdtMan->setText(QStringLiteral("王先生"));
    }
    // Maker and package are the same for all lines, so two lines differ only in model, quantity
    // and price.
    static QVariantMap LineOf(const QString& model, double quantity, double price) {
        return {{"pmodel", model},
                {"pproductor", "TI"},
                {"ppackage", "SOP8"},
                {"pquantity", quantity},
                {"psellprice", price}};
    }
    std::int64_t Orders() { return Count("select count(*) from SalesOrder"); }
    std::int64_t Lines() { return Count("select count(*) from SalesOrderDetail"); }
    // Writes straight to the table and leaves CustomerList alone. The name becomes "客户" plus the
    // code, credit is the limit the print check uses, and zq is the payment term in days.
    void AddCustomer(const std::string& code, double credit, int zq = 7) {
        Exec(
            "insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,Xingyong,zq,OrderTimes,AddUserID) "
            "values('{G-" +
            code + "}','" + code + "','客户" + code + "',1," + std::to_string(credit) + "," + std::to_string(zq) +
            ",0,1)");
    }
    modules::ReportCalls savedReports;
    QList<QStringList> previews;
};

// Values are texts because the test types the first five and compares the last three exactly as
// displayed, so "33.9" must not turn into "33.90".
struct AmountCase {
    const char* quantity;
    const char* price;
    const char* rate;
    const char* freight;
    const char* other;
    const char* amount;
    const char* taxAmount;
    const char* total;
};

class SellAmountTest : public SellFormTest, public ::testing::WithParamInterface<AmountCase> {};

// First case: 10 × 2.5 = 25, with 17 percent tax 29.25, and with freight 5 and other costs 1 the
// total is 35.25. Freight and other costs are not taxed. Pending events are run before the fields
// are read.
TEST_P(SellAmountTest, LineAmountsAndTotalFollowTheTypedValues) {
    auto f = NewOrder();
    f->EdtRate->setText(QString::fromLatin1(GetParam().rate));
    f->EdtFreight->setText(QString::fromLatin1(GetParam().freight));
    f->EdtOthermoney->setText(QString::fromLatin1(GetParam().other));
    f->SetLineText(0, "pmodel", "LM358");
    f->SetLineText(0, "pquantity", QString::fromLatin1(GetParam().quantity));
    f->SetLineText(0, "psellprice", QString::fromLatin1(GetParam().price));
    QCoreApplication::processEvents();
    EXPECT_EQ(f->LineText(0, "PayMentAmount"), QString::fromLatin1(GetParam().amount));
    EXPECT_EQ(f->LineText(0, "PayMentTaxAmount"), QString::fromLatin1(GetParam().taxAmount));
    EXPECT_EQ(f->edtneed->text(), QString::fromLatin1(GetParam().total));
}

// Blank freight and other costs count as 0. The last case has a zero price, so its line amounts
// are 0 and the total is the freight of 2 alone.
INSTANTIATE_TEST_SUITE_P(Cases, SellAmountTest,
                         ::testing::Values(AmountCase{"10", "2.5", "17", "5", "1", "25", "29.25", "35.25"},
                                           AmountCase{"10", "3", "13", "", "", "30", "33.9", "33.9"},
                                           AmountCase{"3", "2", "13", "", "", "6", "6.78", "6.78"},
                                           // A quantity set to 0 leaves nothing to pay.
                                           AmountCase{"0", "2", "13", "", "", "0", "0", "0"},
                                           AmountCase{"5", "0", "13", "2", "", "0", "0", "2"}));

// The lines exist before the rate is typed, so both must be worked out again: 25 × 1.17 = 29.25, 4
// × 1.17 = 4.68, together 33.93.
TEST_F(SellFormTest, ChangingTheRateRecomputesEveryLineAndTheTotal) {
    auto f = NewOrder();
    f->AppendLine(LineOf("LM358", 10, 2.5));
    f->AppendLine(LineOf("NE555", 4, 1));
    f->EdtRate->setText("17");
    EXPECT_EQ(f->LineText(0, "PayMentTaxAmount"), "29.25");
    EXPECT_EQ(f->LineText(1, "PayMentTaxAmount"), "4.68");
    EXPECT_EQ(f->edtneed->text(), "33.93");
}

// The first save inserts the order and switches the window to OTmodi; the next two update the same
// row. That is why the log holds two "修改销售单" entries for three saves, and the order code stays as
// first given.
TEST_F(SellFormTest, ANewOrderSavedTwiceIsOneOrderThatFollowsTheEdits) {
    auto f = NewOrder();
    FillHeader(*f);
    f->AppendLine(LineOf("LM358", 10, 2.5));
    f->AppendLine(LineOf("NE555", 2, 1));
    ASSERT_TRUE(f->Save());
    EXPECT_EQ(f->opertype, OTmodi);
    const QString code = f->edtordernum->text();
    f->SetLineText(1, "pquantity", "3");
    ASSERT_TRUE(f->Save());
    ASSERT_TRUE(f->Save());
    EXPECT_EQ(Orders(), 1);
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(Text("select OrderCode from SalesOrder"), code);
    EXPECT_EQ(Count("select cast(PQuantity as int) from SalesOrderDetail where PModel='NE555'"), 3);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='修改销售单'"), 2);
}

TEST_F(SellFormTest, AStoredOrderReopensWithItsLinesAndEditsReplaceThem) {
    auto f = NewOrder();
    FillHeader(*f);
    f->EdtRate->setText("13");
    f->AppendLine(LineOf("LM358", 10, 3));
    f->AppendLine(LineOf("NE555", 1, 2));
    ASSERT_TRUE(f->Save());
    const QString guid = f->lastguid;
    // The first window is destroyed, so what the second one shows can come only from the database.
    f.reset();

    auto g = std::make_unique<TOrder_AddSellForm>();
    g->opertype = OTmodi;
    g->ClearAllData();
    g->lastguid = guid;
    g->LoadStored();
    ASSERT_EQ(g->LineCount(), 2);
    EXPECT_EQ(g->LineText(0, "pmodel"), "LM358");
    EXPECT_EQ(g->LineText(0, "PayMentTaxAmount"), "33.9");
    EXPECT_EQ(g->EdtCode->text(), "C001");
    g->SetLineText(0, "pquantity", "20");
    ASSERT_TRUE(g->Save());
    ASSERT_TRUE(g->Save());
    EXPECT_EQ(Orders(), 1);
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(Count("select cast(PQuantity as int) from SalesOrderDetail where PModel='LM358'"), 20);
    // Count returns whole numbers, so the amount is compared in hundredths: 20 × 3 × 1.13 = 67.80
    // plus 2 × 1.13 = 2.26 gives 70.06.
    EXPECT_EQ(Count("select cast(NeedPay*100 as int) from SalesOrder"), 7006);
}

// Two good lines precede the one the service refuses, so zero stored lines shows that the save is
// all or nothing. The window has to stay in OTAdd after the failure, or the next save would try to
// update an order that does not exist.
TEST_F(SellFormTest, ARefusedThirdLineStoresNothingAndKeepsTheLines) {
    auto f = NewOrder();
    FillHeader(*f);
    f->AppendLine(LineOf("LM358", 1, 1));
    f->AppendLine(LineOf("NE555", 1, 1));
    f->AppendLine(LineOf(QString(80, QLatin1Char('X')), 1, 1));
    messages.clear();
    EXPECT_FALSE(f->Save());
    EXPECT_EQ(Orders(), 0);
    EXPECT_EQ(Lines(), 0);
    // The service's reason follows the window's words, in an error box.
    EXPECT_EQ(messages.filter(QRegularExpression("^错误\\|销售单保存失败：.+")).size(), 1)
        << messages.join("\n").toStdString();
    EXPECT_EQ(f->LineCount(), 3);
    EXPECT_EQ(f->opertype, OTAdd);
    // Mended, the same window stores it once.
    f->SetLineText(2, "pmodel", "TL431");
    EXPECT_TRUE(f->Save());
    EXPECT_EQ(Orders(), 1);
    EXPECT_EQ(Lines(), 3);
}

// A line with quantity 0 does not count, so the question names 2 of 3 lines and only those are
// stored. When no valid line is left, Save returns false without storing, and the order count
// stays at the 1 from the first window.
TEST_F(SellFormTest, LinesWithoutModelOrQuantityAreSkippedAfterTheQuestion) {
    auto f = NewOrder();
    FillHeader(*f);
    f->AppendLine(LineOf("LM358", 1, 1));
    f->AppendLine(LineOf("NE555", 0, 1));
    f->AppendLine(LineOf("TL431", 2, 1));
    messages.clear();
    ASSERT_TRUE(f->Save());
    EXPECT_TRUE(messages.contains("请问|合规则的库存条数为：2，确定要保存吗？")) << messages.join("\n").toStdString();
    EXPECT_EQ(Lines(), 2);

    auto g = NewOrder();
    FillHeader(*g);
    g->AppendLine(LineOf("LM358", 0, 1));
    messages.clear();
    EXPECT_FALSE(g->Save());
    EXPECT_TRUE(messages.contains("提示|没有一条合规则的库存"));
    EXPECT_EQ(Orders(), 1);
}

// Forces a number clash within one thread: the handler runs inside the first window's Save and
// lets the second window store first. The first save must then take another number and show it in
// its own field.
TEST_F(SellFormTest, TwoUsersSavingAtTheSameMomentGetDifferentNumbers) {
    auto a = NewOrder();
    auto b = NewOrder();
    FillHeader(*a);
    FillHeader(*b, "C002");
    a->AppendLine(LineOf("LM358", 1, 1));
    b->AppendLine(LineOf("NE555", 1, 1));
    // While the first user answers the question (his number made), the
    // second user stores an order under the same number.
    bool once = false;
    modules::SetMessageHandler([&](const modules::MessageRequest& r) {
        messages << r.caption + "|" + r.text;
        if (r.caption == "请问" && !once) {
            // Set before the inner save, because that save asks the same question and comes back
            // into this handler; otherwise it would start itself again.
            once = true;
            EXPECT_TRUE(b->Save());
            // Proves that the clash really happened; without it the test could pass with numbers
            // that differed from the start.
            EXPECT_EQ(b->edtordernum->text(), a->edtordernum->text());
        }
        return true;
    });
    ASSERT_TRUE(a->Save());
    EXPECT_EQ(Orders(), 2);
    EXPECT_EQ(Count("select count(distinct OrderCode) from SalesOrder"), 2);
    EXPECT_NE(a->edtordernum->text(), b->edtordernum->text());
}

// The prefix is changed while the first window is open with a CK number, and saving still stores
// XS with 0001, so the number is made afresh at the save.
TEST_F(SellFormTest, NumbersFollowTheModeAndThePrefix) {
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    auto f = NewOrder();
    EXPECT_EQ(f->edtordernum->text(), "CK" + today + "0001");
    Exec("insert into printset(setname,setvalue) values('OrderSellSign','XS')");
    FillHeader(*f);
    f->AppendLine(LineOf("LM358", 1, 1));
    ASSERT_TRUE(f->Save());
    EXPECT_EQ(f->edtordernum->text(), "XS" + today + "0001");
    auto g = NewOrder();
    EXPECT_EQ(g->edtordernum->text(), "XS" + today + "0002");
    SellOrderCodeMode = 1;
    auto h = NewOrder();
    // The previous window was not saved, so 2 is still the next number. Multiplying the
    // eight-digit day by 10000 makes room for four digits, so the text again ends in 0002.
    EXPECT_EQ(h->edtordernum->text(), "XS" + QString::number(today.toLongLong() * 10000 + 2));
}

// One row of the credit check: user type, the customer's limit, the arrears stored for the
// customer, and whether the order may be printed.
struct CreditCase {
    const char* name;
    int userType;
    double limit;
    double arrears;
    bool printed;
};

class SellCreditTest : public SellFormTest, public ::testing::WithParamInterface<CreditCase> {};

// The arrears are written to MoneyNeed directly, and the order line has price 0, so the order adds
// nothing and the stored debt alone decides. The 0 typed into the arrears box must not help. A
// preview stores no order in either outcome.
TEST_P(SellCreditTest, PrintingIsGatedByTheStoredArrears) {
    AddCustomer("C001", GetParam().limit);
    Exec("insert into MoneyNeed(CompanyCode,NeedPay,Payed,MoneyType) values('C001'," +
         std::to_string(GetParam().arrears) + ",0,1)");
    CurrentUserType = GetParam().userType;
    auto f = NewOrder();
    FillHeader(*f);
    f->AppendLine(LineOf("LM358", 1, 0));
    // What the user typed into the arrears box does not count.
    f->edtqian->setText("0");
    messages.clear();
    f->btnpreviewClick();
    EXPECT_EQ(previews.size(), GetParam().printed ? 1 : 0) << messages.join("\n").toStdString();
    if (!GetParam().printed) {
        // Exactly one message is expected, so the refusal comes without any further question or
        // error box. Its text quotes the limit of 1000, which the refused case uses.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("欠款额度超限|由于当前客户的信用额度为1000\r请联系管理员打印当前单据"))
            << messages[0].toStdString();
        // The contract prints all the same.
        f->N1Click();
        EXPECT_EQ(previews.size(), 1);
    }
    EXPECT_EQ(Orders(), 0);
}

// Arrears of 1200 exceed 1000 and are refused, while 800 pass. A limit of 0 means no limit, so
// even 99999 print, and user type 1 prints despite the same 1200. The last argument turns each
// case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, SellCreditTest,
                         ::testing::Values(CreditCase{"OverLimit", 0, 1000, 1200, false},
                                           CreditCase{"WithinLimit", 0, 1000, 800, true},
                                           CreditCase{"NoLimit", 0, 0, 99999, true},
                                           CreditCase{"Administrator", 1, 1000, 1200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The quick print saves before it checks credit, so the order is stored although nothing is
// printed. The window must then be in OTmodi, so that the later submit updates that order and does
// not add a second one. OrderTimes stays 0 because no print took place.
TEST_F(SellFormTest, SavePrintWithRefusedCreditKeepsTheOrderOpenInEditMode) {
    AddCustomer("C001", 1000);
    Exec("insert into MoneyNeed(CompanyCode,NeedPay,Payed,MoneyType) values('C001',1200,0,1)");
    CurrentUserType = 0;
    auto f = NewOrder();
    FillHeader(*f);
    f->AppendLine(LineOf("LM358", 1, 1));
    f->btnquickprintClick();
    EXPECT_EQ(Orders(), 1);
    EXPECT_EQ(f->opertype, OTmodi);
    EXPECT_TRUE(previews.isEmpty());
    f->BtnSubmitClick();
    EXPECT_EQ(Orders(), 1);
    EXPECT_EQ(Count("select OrderTimes from Customer where CompanyCode='C001'"), 0);
}

// Two previews leave OrderTimes at 0, and the quick print raises it to 1. The print data already
// holds the raised number, padded to six digits, so counting has to come before the data is
// written. A limit of 0 keeps the credit check out of the way.
TEST_F(SellFormTest, OnlyThePrintOfANewOrderCountsAndOnlyOnce) {
    AddCustomer("C001", 0);
    auto f = NewOrder();
    FillHeader(*f);
    f->AppendLine(LineOf("LM358", 1, 1));
    f->btnpreviewClick();
    f->btnpreviewClick();
    EXPECT_EQ(Count("select OrderTimes from Customer where CompanyCode='C001'"), 0);
    f->btnquickprintClick();
    EXPECT_EQ(Count("select OrderTimes from Customer where CompanyCode='C001'"), 1);
    // Two previews and one quick print: all three go through the same report hook.
    ASSERT_EQ(previews.size(), 3);
    QFile data(previews.last()[2]);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_TRUE(data.readAll().contains("<OrderTimes>000001</OrderTimes>"));
}

TEST_F(SellFormTest, AMissingTemplateIsReportedToTheUser) {
    // A template can come from this table as well as from the file, so both are removed before the
    // window is asked to print.
    Exec("delete from PrintTemplate where PrintItem='SellOrder'");
    QFile::remove(ClientFolder() + "SellOrder.xml");
    auto f = NewOrder();
    FillHeader(*f);
    f->AppendLine(LineOf("LM358", 1, 1));
    messages.clear();
    f->btnpreviewClick();
    EXPECT_TRUE(previews.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("警告|")) << messages[0].toStdString();
}

// Trailing blanks must not make a known code look new. The name, the limit of 500 and a due date
// ten days ahead are filled in from the table, the order stores the code without blanks, and the
// submit leaves the customer's row and term as they were.
TEST_F(SellFormTest, ATypedCodeWithBlanksIsTheKnownCustomer) {
    AddCustomer("C001", 500, 10);
    auto f = NewOrder();
    f->EdtCode->setText("C001  ");
    EXPECT_FALSE(f->isnewcustomer);
    EXPECT_EQ(f->edtName->text(), "客户C001");
    EXPECT_EQ(f->edtxingyong->text(), "500");
    EXPECT_EQ(f->RecvMoneyDate->date(), QDate::currentDate().addDays(10));
    f->AppendLine(LineOf("LM358", 1, 1));
    ASSERT_TRUE(f->Save());
    f->BtnSubmitClick();
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='C001'"), 1);
    EXPECT_EQ(Text("select CompanyCode from SalesOrder"), "C001");
    EXPECT_EQ(Count("select zq from Customer where CompanyCode='C001'"), 10) << "the term is not rewritten";
}

// The term is not typed but follows from the due date: seven days from today give a zq of 7.
// Submitting stores both the order and the customer the table lacked.
TEST_F(SellFormTest, ANewCustomerIsStoredOnceWithTheCalendarTerm) {
    auto f = NewOrder();
    FillHeader(*f, "NEW1");
    EXPECT_TRUE(f->isnewcustomer);
    f->RecvMoneyDate->setDate(QDate::currentDate().addDays(7));
    f->AppendLine(LineOf("LM358", 1, 1));
    f->BtnSubmitClick();
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='NEW1'"), 1);
    EXPECT_EQ(Count("select zq from Customer where CompanyCode='NEW1'"), 7);
}

// The window judges by CustomerList and takes the code for new, although the table has it. Storing
// the customer must therefore look in the table too, or the code would appear twice.
TEST_F(SellFormTest, ACustomerTheUserMayNotSeeIsNotStoredAgain) {
    AddCustomer("HIDDEN", 0);
    auto f = NewOrder();
    // The user's list lacks it, as for a user without the right to see all.
    CustomerList.Add("OTHER", TModelcustomer{});
    FillHeader(*f, "HIDDEN");
    EXPECT_TRUE(f->isnewcustomer);
    f->AppendLine(LineOf("LM358", 1, 1));
    f->BtnSubmitClick();
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='HIDDEN'"), 1);
}

// Both codes contain "A1", and XA12 wins because it was added first, although A1B begins with the
// typed text. Completing the code also makes the customer a known one.
TEST_F(SellFormTest, LeavingTheCodeCompletesFromTheListInListOrder) {
    auto f = NewOrder();
    TModelcustomer a, b;
    a.CompanyCode = "XA12";
    b.CompanyCode = "A1B";
    CustomerList.Add("XA12", a);
    CustomerList.Add("A1B", b);
    f->EdtCode->setText("A1");
    ASSERT_TRUE(f->isnewcustomer);
    f->CompleteCode();
    EXPECT_EQ(f->EdtCode->text(), "XA12");
    EXPECT_FALSE(f->isnewcustomer);
}

// One character opens no list, two do, and a search without a hit closes it. Taking a row sets the
// quantity to 1, not the 100 in stock, and the price to the selling price 12.5, not the cost of 8.
TEST_F(SellFormTest, ThePickListNeedsTwoCharactersAndFillsTheLine) {
    Exec(
        "insert into Stock(StockGUID,PModel,PProductor,PPackage,PQuantity,PPrice,PCostPrice,CompanyCode) "
        "values('{S1}','LM358DR','TI','SOP8',100,12.5,8,'SUP1')");
    auto f = NewOrder();
    f->FillPickList(0, "L", false);
    // The window is not shown in this test, so isVisible would be false either way; isVisibleTo
    // tells whether the list would appear with its window.
    EXPECT_FALSE(f->PickList()->isVisibleTo(f.get()));
    f->FillPickList(0, "LM", false);
    EXPECT_TRUE(f->PickList()->isVisibleTo(f.get()));
    f->TakePickRow(0);
    EXPECT_EQ(f->LineText(0, "pmodel"), "LM358DR");
    EXPECT_EQ(f->LineText(0, "pquantity"), "1");
    EXPECT_EQ(f->LineText(0, "psellprice"), "12.5");
    EXPECT_EQ(f->LineText(0, "companycode"), "SUP1");
    EXPECT_EQ(f->LineText(0, "PayMentAmount"), "12.5");
    f->FillPickList(1, "ZZ", false);
    EXPECT_FALSE(f->PickList()->isVisibleTo(f.get()));
}

// The second order has the same customer, model, maker and package as the stored one. The lookup
// puts the old price both in the label and in the line, which had no price of its own.
TEST_F(SellFormTest, TheHistoryPriceIsTheCustomersLastOne) {
    auto f = NewOrder();
    FillHeader(*f);
    f->AppendLine(LineOf("LM358", 1, 3.2));
    ASSERT_TRUE(f->Save());
    auto g = NewOrder();
    FillHeader(*g);
    g->SetLineText(0, "pmodel", "LM358");
    g->SetLineText(0, "pproductor", "TI");
    g->SetLineText(0, "ppackage", "SOP8");
    g->LookupHistoryPrice(0);
    EXPECT_EQ(g->lblhistory->text(), "3.2");
    EXPECT_EQ(g->LineText(0, "psellprice"), "3.2");
}

// ---- print data against golden files --------------------------------------------------------------------

class SellPrintTest : public SellFormTest {
protected:
    // Fixes company and user, so that the text compared with the golden files does not depend on
    // who is logged in.
    void SetUp() override {
        SellFormTest::SetUp();
        CompanyProfile.CompanyName = "科斯特电子";
        CompanyProfile.Address = "深圳市福田区";
        CompanyProfile.Telephone = "0755-1234";
        CurrentUserName = "admin";
    }
    // Compares the written print data with a stored file as text, so any change in layout or order
    // fails too. The asserts leave only this helper, not the calling test.
    void ExpectGolden(const documents::PrintDocument& doc, const char* golden) {
        const QString path = ClientFolder() + "out.xml";
        ASSERT_TRUE(documents::WritePrintData(path, doc, nullptr));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(out.readAll());
        // Today's date would make the files differ from day to day, so a fixed mark takes its
        // place.
        text.replace(QDate::currentDate().toString("yyyy-MM-dd"), "{today}");
        QFile expected(QStringLiteral(CORVA_TEST_DATA_DIR "/golden/") + golden);
        // With this variable set the golden file is overwritten and nothing is compared, so the
        // result needs a look before it is kept.
        if (qEnvironmentVariableIsSet("CORVA_UPDATE_GOLDEN")) {
            ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
            expected.write(text.toUtf8());
            return;
        }
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << golden;
        EXPECT_EQ(text.toStdString(), QString::fromUtf8(expected.readAll()).toStdString()) << golden;
    }
    // Number and dates are fixed by hand, because the number NewOrder makes holds today's date
    // without dashes, which the replacement in ExpectGolden would miss. The two-line remark takes
    // a line break through the print data.
    std::unique_ptr<TOrder_AddSellForm> Filled() {
        auto f = NewOrder();
        FillHeader(*f);
        f->edtordernum->setText("CK201109050013");
        f->edtOrderdate->setDate(QDate(2011, 9, 5));
        f->RecvMoneyDate->setDate(QDate(2011, 9, 12));
        f->Remark->setPlainText("加急\n送到前台");
        f->EdtRate->setText("17");
        f->EdtFreight->setText("5");
        return f;
    }
};

// The first two lines agree in all but quantity and merge, 3 + 4 = 7; the third has another price
// and stays apart. SellPrintRows is 6 here, more than the merged lines fill.
TEST_F(SellPrintTest, EqualLinesMergeAndTheRowsArePadded) {
    auto f = Filled();
    f->AppendLine(LineOf("LM358", 3, 2));
    f->AppendLine(LineOf("LM358", 4, 2));
    f->AppendLine(LineOf("LM358", 1, 2.5));
    ExpectGolden(f->SellPrintData(3), "sell_merge.xml");
}

// Without tax and freight the sums are easy to check: the lines come to 400 and 100, and ticking
// the second must leave 400 in the totals.
TEST_F(SellPrintTest, ATickedLineIsLeftOutOfLinesAndTotals) {
    auto f = Filled();
    f->EdtRate->setText("0");
    f->EdtFreight->setText("");
    f->AppendLine(LineOf("LM358", 100, 4));
    f->AppendLine(LineOf("NE555", 10, 10));
    f->SetLineText(1, "chk", "True");
    ExpectGolden(f->SellPrintData(1), "sell_ticked.xml");
}

// Three lines meet a page of two rows, so there is nothing to pad. The first line, at price 0,
// must still be printed. SetUp puts the row count back to 6 for the next test.
TEST_F(SellPrintTest, AZeroPriceAndAFullPageNeedNoPadding) {
    SellPrintRows = 2;
    auto f = Filled();
    f->chktaoprint->setChecked(true);
    f->AppendLine(LineOf("LM358", 5, 0));
    f->AppendLine(LineOf("NE555", 2, 1.5));
    f->AppendLine(LineOf("TL431", 1, 3));
    ExpectGolden(f->SellPrintData(1234567), "sell_zero_price.xml");
}

// "不打" is a box the user ticks with the mouse or Space; a ticked line is
// left out of the print.
TEST_F(SellFormTest, TheDoNotPrintBoxTicksByClickAndSpace) {
    auto f = NewOrder();
    f->AppendLine(LineOf("LM358", 1, 1));
    f->AppendLine(LineOf("NE555", 1, 1));
    f->show();
    // Key presses need an active window, and the Space further down goes to the grid.
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    TExcelGrid* grid = f->LineGrid();
    // Looked up by field name, so the test does not depend on where the column stands.
    const int chk = f->ColumnFields().indexOf("chk");
    const QPoint box = grid->CellRect(chk, 1).center();
    // Makes sure the click below hits the box itself and not just its cell.
    ASSERT_TRUE(grid->CellBox().contains(box)) << box.x() << "," << box.y();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    EXPECT_EQ(f->LineText(1, "chk"), "True");
    // A box that was not touched reads as empty text, while one ticked and cleared reads "False",
    // so code that looks for ticked lines should test for "True".
    EXPECT_EQ(f->LineText(0, "chk"), "");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    EXPECT_EQ(f->LineText(1, "chk"), "False");
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(f->LineText(1, "chk"), "True");
    EXPECT_FALSE(grid->Editor() && grid->Editor()->isVisible()) << "no text is typed into the box";
    EXPECT_EQ(f->LineCount(), 2);
}

// The window's kept choices come from sys.ini [System] when it is made, "套打"
// goes to the file at its click, the others when the window closes.
TEST_F(SellFormTest, KeptChoicesComeFromSysIniAndGoBackToIt) {
    TCFGer* config = ConfigFile();
    ASSERT_NE(config, nullptr);
    config->SetSecton("System");
    config->WriteString("cmpname", "华强电子");
    config->WriteString("cmptel", "0755-8888");
    config->Writeint("SellOrderstatus", 1);
    config->Writeint("releaseType", 2);
    config->Writeint("Boxpaytype", 3);
    config->WriteBoolean("TaoPrint", true);
    // Leaves another section selected, so the window has to choose [System] itself both when
    // reading and when writing.
    config->SetSecton("User");  // where the login leaves it
    // Reads the file from disk, not through the config object, to prove that the values were
    // really written. The line ends are kept, so a search with "\r\n" matches a whole value and
    // not just its beginning.
    const auto fileText = [this] {
        QFile file(ClientFolder() + QStringLiteral("sys.ini"));
        if (!file.open(QIODevice::ReadOnly)) return QString();
        return QString::fromStdString(rd::Utf8FromAnsi(file.readAll().toStdString()));
    };

    auto f = std::make_unique<TOrder_AddSellForm>();
    EXPECT_EQ(f->tmpcmpname->text(), QStringLiteral("华强电子"));
    EXPECT_EQ(f->tmptel->text(), QStringLiteral("0755-8888"));
    EXPECT_EQ(f->Edtstatus->currentIndex(), 1);
    EXPECT_EQ(f->edtreleaseType->currentIndex(), 2);
    EXPECT_EQ(f->Boxpaytype->currentIndex(), 3);
    EXPECT_TRUE(f->chktaoprint->isChecked());

    f->show();
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    QStyleOptionButton option;
    option.initFrom(f->chktaoprint);
    // The click must land on the small square, so its place is asked from the style; the check
    // that follows makes sure no other widget covers it.
    const QPoint box =
        f->chktaoprint->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, f->chktaoprint).center();
    ASSERT_EQ(QApplication::widgetAt(f->chktaoprint->mapToGlobal(box)), f->chktaoprint);
    gui_test::ClickAsUser(f->chktaoprint, box);
    EXPECT_FALSE(f->chktaoprint->isChecked());
    // Only the click has happened so far and the window is still open, so this value must be in
    // the file already.
    EXPECT_TRUE(fileText().contains(QStringLiteral("TaoPrint=0\r\n"))) << fileText().toStdString();
    EXPECT_TRUE(fileText().contains(QStringLiteral("SellOrderstatus=1\r\n")));

    f->Edtstatus->setCurrentIndex(0);
    f->Boxpaytype->setCurrentIndex(1);
    f->tmpcmpname->setText(QStringLiteral("深圳 A&B 电子"));
    // Closing writes the other choices, and the file is read while the window object still exists,
    // so the writing cannot depend on its destruction. Values left unchanged, such as releaseType,
    // must survive too.
    f->close();
    const QString saved = fileText();
    for (const char* line : {"cmpname=深圳 A&B 电子\r\n", "cmptel=0755-8888\r\n", "SellOrderstatus=0\r\n",
                             "releaseType=2\r\n", "Boxpaytype=1\r\n", "TaoPrint=0\r\n"})
        EXPECT_TRUE(saved.contains(QString::fromUtf8(line))) << line << "\n" << saved.toStdString();

    // A second window reads the file back, which shows that a name with blanks and an ampersand
    // makes the round trip.
    auto again = std::make_unique<TOrder_AddSellForm>();
    EXPECT_EQ(again->tmpcmpname->text(), QStringLiteral("深圳 A&B 电子"));
    EXPECT_EQ(again->Boxpaytype->currentIndex(), 1);
    EXPECT_FALSE(again->chktaoprint->isChecked());
}

}  // namespace
