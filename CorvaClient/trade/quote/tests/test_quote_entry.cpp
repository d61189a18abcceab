// The two inquiry windows against a real data service.
#include "CorvaClient/trade/quote/quote_myprice_frm.h"
#include "CorvaClient/trade/quote/quote_price_input_frm.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/protocol/rmo_helper.h"
#include "testing/shell_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QLineEdit>

namespace {

// Logs in for each test and offers a filled form; colleague is the id of a second user, the one
// who receives the notices.
class QuoteTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        colleague = AddUser("colleague", "pw", 0);
        LogIn();
    }
    // Works for both windows because they name their fields alike. ClearRows leaves no row behind,
    // so the first AddInquiryRow becomes row 0, which the tests count on when they address cells.
    template <class Form>
    std::unique_ptr<Form> Open() {
        auto f = std::make_unique<Form>();
        f->ClearRows();
        f->show();
        f->edtcode->setText("K1");
        f->lbllinkman->setText("Zhang");
        f->lbltel->setText("0755");
        return f;
    }
    int colleague = 0;
};

// Saves five rows of which three are good. A price decides about the offer: 1.2 and 0.5 give one
// each, NE555 without a price gives none. The notices carry the GUID of their inquiry, so the
// nested select finds three only if their inquiries exist too.
TEST_F(QuoteTest, ThreeInquiriesToAColleagueGiveThreeNoticesAfterTheyAreStored) {
    auto f = Open<TQuotePriceInputFrm>();
    // The cells are model, quantity, brand, package, date code and price.
    f->AddInquiryRow({"LM358", "100", "TI", "SOP8", "22+", "1.2"});
    f->AddInquiryRow({"NE555", "50", "", "", "", ""});
    f->AddInquiryRow({"TL431", "20", "", "", "", "0.5"});
    f->AddInquiryRow({"AMS1117", "lots", "", "", "", ""});
    f->AddInquiryRow({"", "", "", "", "", ""});
    f->cbbWho->setCurrentIndex(f->cbbWho->findText("colleague"));
    // findText gives -1 for a name that is not listed, and the first entry is not the colleague
    // either.
    ASSERT_GT(f->cbbWho->currentIndex(), 0);
    messages.clear();
    ASSERT_TRUE(f->btnsaveClick());
    EXPECT_EQ(Count("select count(*) from QuotePrice where QuoteType=1"), 3);
    EXPECT_EQ(Count("select count(*) from QuoteBao"), 2) << "offers of the rows with a price";
    EXPECT_EQ(Count("select count(*) from NoticeInfo where noticetype=6 and receuserid=" + std::to_string(colleague) +
                    " and message in (select QuotePriceGUID from QuotePrice)"),
              3);
    // 5 rows are 3 good ones plus AMS1117 and the empty row.
    EXPECT_TRUE(messages.contains("提示|记录总数：5 正确的记录数：3 异常记录数：2"))
        << messages.join("\n").toStdString();
    EXPECT_EQ(Count("select count(*) from QuotePrice where PModel='AMS1117'"), 0) << "a quantity that is no number";
    // No customer K1 existed, so the save adds one; its name is the contact typed above.
    EXPECT_EQ(Text("select CompanyName from Customer where CompanyCode='K1'"), "Zhang");
}

TEST_F(QuoteTest, MissingContactIsRefusedWithItsReason) {
    auto f = Open<TQuotePriceInputFrm>();
    f->lbllinkman->clear();
    f->AddInquiryRow({"LM358", "1", "", "", "", ""});
    messages.clear();
    EXPECT_FALSE(f->btnsaveClick());
    EXPECT_EQ(messages, QStringList{"提示|联系人必须输入"});
    EXPECT_EQ(Count("select count(*) from QuotePrice"), 0);
}

// A modify takes the row named by currentguid and overwrites it, so opertype and currentguid are
// set before the save.
TEST_F(QuoteTest, AModifyIsStoredAndLoggedAsAModify) {
    Exec("insert into QuotePrice(QuotePriceGUID,PModel,PQuantity,QuoteType) values('{Q1}','OLD',1,1)");
    auto f = Open<TQuotePriceInputFrm>();
    f->opertype = OTmodi;
    f->currentguid = "{Q1}";
    f->AddInquiryRow({"NEW", "5", "", "", "", "0"});
    ASSERT_TRUE(f->btnsaveClick());
    EXPECT_EQ(Text("select PModel from QuotePrice where QuotePriceGUID='{Q1}'"), "NEW");
    EXPECT_EQ(Count("select count(*) from QuoteBao"), 0) << "an offer of 0 is no offer";
    // Count returns the first field, here the logged type itself: 2 means the log says modify, not
    // that two rows exist.
    EXPECT_EQ(Count("select OperateType from OperationLog where OperateName='记录客户询价'"), 2);
}

// In an own inquiry the sides change: the user is the contact of the inquiry, and the company,
// contact and phone typed on the form belong to the offer.
TEST_F(QuoteTest, AnOwnInquiryStoresItsTypeTheOfferAndALogRow) {
    auto f = Open<TquotemypriceFrm>();
    f->AddInquiryRow({"STM32F103", "10", "ST", "LQFP48", "", "8.5"});
    ASSERT_TRUE(f->btnsaveClick());
    EXPECT_EQ(Count("select count(*) from QuotePrice where QuoteType=2 and Linkman='admin'"), 1);
    EXPECT_EQ(Count("select count(*) from QuoteBao where BaoCmpCode='K1' and BaoLinkMan='Zhang' and BaoPhone='0755'"),
              1);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='记录我的询价'"), 1);
    EXPECT_EQ(Count("select count(*) from Customer"), 0) << "no supplier is ever created here";
}

}  // namespace

namespace {

TEST_F(QuoteTest, ANewInquiryStoresItsTwoDescriptions) {
    auto f = Open<TQuotePriceInputFrm>();
    f->AddInquiryRow({"LM358", "100", "TI", "SOP8", "22+", ""});
    // Columns 10 and 11 lie beyond the six cells that AddInquiryRow was given, so they are filled
    // by column and row.
    f->quotegrid->SetCellText(10, 0, "车规级");
    f->quotegrid->SetCellText(11, 0, "需原包装");
    ASSERT_TRUE(f->btnsaveClick());
    // In T-SQL a null on either side makes the whole concatenation null, so both columns are
    // proved at once.
    EXPECT_EQ(Text("select Description+'|'+Description2 from QuotePrice where PModel='LM358'"), "车规级|需原包装");
}

// The user types a model, goes down into the matches, picks the second one
// with Enter; leaving the list for the grid puts it away.
TEST_F(QuoteTest, EnterTakesTheHighlightedMatchAndLeavingHidesTheList) {
    Exec("insert into Stock(Pmodel,PProductor,PPackage,PPrice,PQuantity) values('LM358A','TI','SOP8',1.5,10)");
    Exec("insert into Stock(Pmodel,PProductor,PPackage,PPrice,PQuantity) values('LM358B','ST','DIP8',2.5,20)");
    auto f = Open<TQuotePriceInputFrm>();
    f->AddInquiryRow({"", "", "", "", "", ""});
    // Focus moves only within the active window, and both the keys and the hiding of the list
    // depend on focus.
    QApplication::setActiveWindow(f.get());
    f->ShowMatches("LM358");
    ASSERT_TRUE(f->matchGrid->isVisible());
    f->matchGrid->setFocus();
    // Down moves from row 0 to row 1, so Return takes LM358B and not the first match.
    f->matchGrid->selectRow(0);
    QTest::keyClick(f->matchGrid, Qt::Key_Down);
    QTest::keyClick(f->matchGrid, Qt::Key_Return);
    EXPECT_EQ(f->quotegrid->GetCellText(0, f->quotegrid->Row()), "LM358B");
    EXPECT_EQ(f->quotegrid->GetCellText(2, f->quotegrid->Row()), "ST");
    EXPECT_FALSE(f->matchGrid->isVisible());

    f->ShowMatches("LM358");
    ASSERT_TRUE(f->matchGrid->isVisible());
    f->matchGrid->setFocus();
    f->lbltel->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(f->matchGrid->isVisible());
}

}  // namespace

namespace {

// One save is one batch: the inquiries, their offers, the notices and the
// log rows together, in a single request.
TEST_F(QuoteTest, ASaveIsOneBatchWithItsNoticesAndLogRows) {
    // A known customer, so that the save adds none.
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) values('{K1}','K1','客户',1)");
    auto f = Open<TQuotePriceInputFrm>();
    f->AddInquiryRow({"LM358", "100", "TI", "SOP8", "22+", "1.2"});
    f->AddInquiryRow({"NE555", "50", "", "", "", ""});
    f->cbbWho->setCurrentIndex(f->cbbWho->findText("colleague"));
    bool saved = false;
    // The result goes out through saved, since Requests returns the commands that were sent while
    // the function ran.
    const QList<int> sent = Requests([&] { saved = f->btnsaveClick(); });
    ASSERT_TRUE(saved) << messages.join("\n").toStdString();
    EXPECT_EQ(sent.count(rd::kCmdBatchExec), 1);
    EXPECT_EQ(sent.count(rd::kCmdExecSql), 0) << "no statement of the save goes on its own";
    EXPECT_EQ(Count("select count(*) from QuotePrice"), 2);
    EXPECT_EQ(Count("select count(*) from NoticeInfo where noticetype=6"), 2);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='记录客户询价'"), 2);
}

// A row the service refuses takes the whole save back: no inquiry, notice or
// log row of the other rows stays, and the window stays open with the rows.
TEST_F(QuoteTest, ARefusedRowStoresNothingOfTheSaveAndKeepsTheWindow) {
    auto f = Open<TQuotePriceInputFrm>();
    f->AddInquiryRow({"LM358", "100", "TI", "SOP8", "22+", "1.2"});
    f->AddInquiryRow({"NE555", "50", "", "", "", ""});
    f->AddInquiryRow({"TL431", "20", "", "", "", ""});
    // Sixty nines get past the form's checks as a price, so the refusal comes from the service,
    // with two good rows ahead of it in the same save.
    f->quotegrid->SetCellText(5, 2, QString(60, QLatin1Char('9')));
    f->cbbWho->setCurrentIndex(f->cbbWho->findText("colleague"));
    messages.clear();
    EXPECT_FALSE(f->btnsaveClick());
    EXPECT_EQ(messages.filter(QStringLiteral("错误|询价保存失败：")).size(), 1) << messages.join("\n").toStdString();
    // Empty tables, not just a missing third inquiry, show that the first two rows were taken back
    // too.
    for (const char* table : {"QuotePrice", "QuoteBao", "NoticeInfo", "OperationLog"})
        EXPECT_EQ(Count(std::string("select count(*) from ") + table), 0) << table;
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->quotegrid->GetCellText(0, 2), "TL431");
}

// A change of an inquiry that another user deleted meanwhile is refused with
// the reason, and its offer is not stored without it.
TEST_F(QuoteTest, AChangeOfAnInquiryDeletedMeanwhileIsRefused) {
    auto f = Open<TquotemypriceFrm>();
    f->opertype = OTmodi;
    // No inquiry {Q9} was ever stored, which the save can't tell from one deleted since the form
    // was opened.
    f->currentguid = "{Q9}";
    f->AddInquiryRow({"LM358", "5", "", "", "", "3.5"});
    messages.clear();
    EXPECT_FALSE(f->btnsaveClick());
    EXPECT_EQ(messages.filter(QStringLiteral("询价已被删除")).size(), 1) << messages.join("\n").toStdString();
    EXPECT_EQ(Count("select count(*) from QuoteBao"), 0);
    EXPECT_EQ(Count("select count(*) from OperationLog"), 0);
}

}  // namespace
