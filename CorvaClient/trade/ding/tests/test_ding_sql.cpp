// The statements and figures of purchase and sales orders as tables: the
// exact texts of the list, the state actions and the save, and the amounts.
#include "CorvaClient/trade/ding/ding_sql.h"

#include <gtest/gtest.h>

namespace {

using namespace ding;

// A negative quantity gives 0, not a negative amount: -3 at 2.5 is 0 and not -7.5.
TEST(DingAmounts, LineAmountIsZeroForNoOrNegativeQuantity) {
    struct Case {
        double quantity, price, amount;
    } cases[] = {{10, 2.5, 25}, {0, 2.5, 0}, {-3, 2.5, 0}, {3, 0, 0}, {0.5, 3, 1.5}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(LineAmount(c.quantity, c.price), c.amount) << c.quantity;
}

// The tax is added to the sum of the lines alone, and the charges come after it untaxed: 100 at 17
// percent is 117, plus 10 and 5 makes 132. The result is not rounded: 33.33 * 1.13 + 0.01 stays
// 37.6729.
TEST(DingAmounts, CalcTotal) {
    struct Case {
        QList<double> amounts;
        bool includeTax;
        double rate, freight, others, total;
    } cases[] = {
        {{100}, false, 17, 10, 5, 132},          // the Part's example
        {{100}, true, 17, 10, 5, 115},           // prices with tax: the rate adds nothing
        {{100, 50}, false, 0, 0, 0, 150},        //
        {{}, false, 17, 10, 5, 15},              // no lines: the charges alone
        {{100, 200}, false, 10, 0, 0, 330},      //
        {{33.33}, false, 13, 0.01, 0, 37.6729},  //
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CalcTotal(c.amounts, c.includeTax, c.rate, c.freight, c.others), c.total, 1e-9) << c.total;
}

// The whole text must be a number once trimmed: "1,000" gives 0 rather than 1 or 1000. A minus
// sign is kept, so callers can receive negative values.
TEST(DingAmounts, TypedNumbersAreZeroWhenEmptiedOrBroken) {
    for (const auto& [typed, value] : std::initializer_list<std::pair<QString, double>>{
             {"", 0}, {"  ", 0}, {"12.5", 12.5}, {" 7 ", 7}, {"1,000", 0}, {"abc", 0}, {"-2", -2}})
        EXPECT_DOUBLE_EQ(TypedNumber(typed), value) << typed.toStdString();
}

// The values are picked for the conversions the save has to make: a quote inside the company name,
// an emptied freight, a deposit that is no number and charges with spaces around them.
Header SampleHeader() {
    Header h;
    h.orderCode = "BD202601020001";
    h.date = QDate(2026, 1, 2);
    h.person = "张三";
    h.hetong = "HT-1";
    h.companyCode = "GY01";
    h.companyName = "O'Brien 电子";
    h.linkman = "李四";
    h.phone = "0755-1";
    h.address = "深圳";
    h.payMethod = "挂欠";
    h.payCurrency = "人民币";
    h.deliveryType = "本地送货";
    h.total = "132";
    h.freight = "";
    h.deposit = "abc";
    h.others = " 5 ";
    h.taxRate = "17";
    h.rate = 1;
    h.includeTax = true;
    h.remark = "备注";
    return h;
}

// The amount is 25 whatever the quantity, which shows that the save writes it as given: the line
// of -4 is stored with 25 too.
Line SampleLine(const QString& model, const QString& quantity) {
    Line l;
    l.model = model;
    l.brand = "TI";
    l.quantity = quantity;
    l.price = "2.5";
    l.amount = "25";
    l.needDate = QDate(2026, 1, 9);
    l.doneQuantity = "";
    l.customNum = "C-1";
    return l;
}

TEST(DingSave, NewPurchaseOrder) {
    int skipped = -1;
    const QStringList batch =
        InsertBatch(Kind::Buy, "{G}", SampleHeader(), {SampleLine("LM358", "10"), SampleLine(" ", "3"), SampleLine("NE555", "0")},
                    7, "admin", {"GUARD"}, &skipped);
    ASSERT_EQ(batch.size(), 3);
    // The line with a blank model and the one of quantity 0 are left out, and the caller learns of
    // them by this count.
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(batch[0], "GUARD");
    // The quote in O'Brien is doubled, the emptied freight and the deposit "abc" are written as 0,
    // and " 5 " as 5. Audited and Finished start at 0, while IsCanceled is not named and is left
    // to the table.
    EXPECT_EQ(batch[1],
              "Insert into DingBuyOrder(DingGuid,OrderCode,DingDate,BuyerUserName,Hetong,CompanyCode,CompanyName,"
              "Linkman,Phone,Address,Paymethod,PayCurrency,DeliveryType,TotalAmount,Rate,CarriageAmount,Dingjing,"
              "OthersAmount,IncludeTax,Taxrate,Remark,CreateTime,AddUserID,Addusername,Audited,Finished)values('{G}',"
              "'BD202601020001','2026-01-02','张三','HT-1','GY01','O''Brien 电子','李四','0755-1','深圳','挂欠','人民币',"
              "'本地送货',132,1,0,0,5,1,17,'备注',getdate(),7,'admin',0,0)");
    const QString line = batch[2];
    // The text before and after the new DetailGuid is compared, because its value is not known
    // beforehand.
    EXPECT_TRUE(line.startsWith("Insert into DingBuyOrderDetail(DetailGuid,Pmodel,PProductor,PPackage,PProductDate,"
                                "Punit,PQuantity,PPrice,StoreLocation,PayAmount,Pmemo,Packaging,Marking,NeedDate,"
                                "RecvDate,RecvQuantity,DingGuid)values('{"))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith("','LM358','TI','','','',10,2.5,'',25,'','','','2026-01-09',null,0,'{G}')"))
        << line.toStdString();
}

TEST(DingSave, ChangedSalesOrderIsGuardedAndKeepsNumberCreatorAndState) {
    const QStringList batch = UpdateBatch(Kind::Sell, "{G}", SampleHeader(), {SampleLine("LM358", "-4")});
    // The two guards come first, so an order that is gone or closed is refused before the header
    // is changed or its lines are deleted.
    ASSERT_EQ(batch.size(), 5);
    EXPECT_EQ(batch[0], "IF NOT EXISTS(SELECT 1 FROM DingSellOrder where DingGUID='{G}') RAISERROR('订单已被删除',16,1)");
    EXPECT_EQ(batch[1], "IF EXISTS(SELECT 1 FROM DingSellOrder where DingGUID='{G}' and (Audited=1 or Finished=1 or "
                        "IsCanceled=1)) RAISERROR('单据已审核不允许修改',16,1)");
    // OrderCode, CreateTime, the creator and the state columns are missing from the set list, so
    // they stay as stored even though the sample header carries a number.
    EXPECT_EQ(batch[2],
              "Update DingSellOrder set DingDate='2026-01-02',SellerUserName='张三',Hetong='HT-1',CompanyCode='GY01',"
              "CompanyName='O''Brien 电子',Linkman='李四',Phone='0755-1',Address='深圳',Paymethod='挂欠',"
              "PayCurrency='人民币',DeliveryType='本地送货',TotalAmount=132,Rate=1,CarriageAmount=0,Dingjing=0,"
              "OthersAmount=5,IncludeTax=1,Taxrate=17,Remark='备注' where DingGUID='{G}'");
    // Old and new lines are not matched with each other: all stored ones are deleted and the given
    // ones are inserted.
    EXPECT_EQ(batch[3], "Delete DingSellOrderDetail where DingGUID='{G}'");
    // Sales lines have SendDate, SendQuantity and CustomNum; purchase lines have RecvDate and
    // RecvQuantity and drop the custom number, though the sample sets one.
    EXPECT_TRUE(batch[4].contains(",NeedDate,SendDate,SendQuantity,CustomNum,DingGuid)values("));
    // A negative quantity is stored as typed.
    EXPECT_TRUE(batch[4].endsWith("','LM358','TI','','','',-4,2.5,'',25,'','','','2026-01-09',null,0,'C-1','{G}')"))
        << batch[4].toStdString();
}

TEST(DingList, Terms) {
    struct Case {
        Kind kind;
        Search search;
        QString sql;
    };
    Search all;
    all.seeAll = true;
    Search mine;
    mine.userId = 5;
    mine.orderCode = " SD1 ";
    mine.person = "王五";  // ignored with a number
    Search filters;
    filters.seeAll = true;
    filters.person = "王五";
    filters.partyKind = 1;
    filters.partyText = "O'B";
    filters.productKind = 0;
    filters.productText = "LM";
    // Unaudited is tested as isnull(Audited,0)=0, so an order with null there counts as unaudited
    // too; 1 asks for Audited=1.
    filters.audit = 2;
    filters.from = QDate(2026, 1, 1);
    // The last day is extended to 23:59 in the statement; with the bare date, between would end at
    // its midnight and miss orders with a later time.
    filters.to = QDate(2026, 1, 31);
    // Equal dates mean no date filter at all, not a single day: the expected text has only the
    // audit term.
    Search equalDates = all;
    equalDates.from = equalDates.to = QDate(2026, 1, 1);
    equalDates.audit = 1;
    Search detail = all;
    detail.detail = true;
    const Case cases[] = {
        {Kind::Buy, all, "SELECT a.* FROM DingBuyOrder a where (1=1)"},
        {Kind::Sell, mine, "SELECT a.* FROM DingSellOrder a where (1=1)and(a.OrderCode='SD1') and (a.AddUserID=5)"},
        {Kind::Sell, filters,
         "SELECT a.* FROM DingSellOrder a  left join DingSellOrderDetail b on a.DingGUID=b.DingGUID  where (1=1)"
         "and(a.SellerUserName='王五')and(a.CompanyName like '%O''B%')and(b.pmodel like '%LM%')"
         "and(isnull(a.Audited,0)=0) and (a.DingDate between '2026-01-01' and '2026-01-31 23:59:00 ')"},
        {Kind::Buy, equalDates, "SELECT a.* FROM DingBuyOrder a where (1=1)and(a.Audited=1)"},
        {Kind::Buy, detail,
         "SELECT a.*,pmodel,PProductor,PPackage,pproductDate,Punit,PQuantity,PPrice,Packaging,StoreLocation,Marking,"
         "Payamount,Pmemo,NeedDate,RecvDate,RecvQuantity FROM DingBuyOrder a  left join DingBuyOrderDetail b on "
         "a.DingGUID=b.DingGUID  where (1=1)"},
        {Kind::Sell, detail,
         "SELECT a.*,pmodel,PProductor,PPackage,pproductDate,Punit,PQuantity,PPrice,Packaging,StoreLocation,Marking,"
         "Payamount,Pmemo,NeedDate,SendDate,SendQuantity,CustomNum FROM DingSellOrder a  left join "
         "DingSellOrderDetail b on a.DingGUID=b.DingGUID  where (1=1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ListSql(c.kind, c.search), c.sql);
}

// CheckState judges the row as the list last loaded it, which may be out of date, so StateBatch
// tests the state again in the database. Skip carries no text, Warn carries the message.
TEST(DingState, WhatTheListDoesWithTheRowAsLoaded) {
    struct Case {
        StateAction action;
        OrderState state;
        StateCheck::Outcome outcome;
        QString warning;
    };
    const OrderState open{}, audited{true, false, false}, cancelled{false, true, false}, finished{false, false, true},
        auditedCancelled{true, true, false};
    // For an audit the cancelled flag counts before the audited one, so an order with both is
    // skipped without a warning. Finishing runs on a cancelled order, but cancelling a finished
    // one is skipped.
    const Case cases[] = {
        {StateAction::Audit, open, StateCheck::Run, ""},
        {StateAction::Audit, cancelled, StateCheck::Skip, ""},
        {StateAction::Audit, auditedCancelled, StateCheck::Skip, ""},
        {StateAction::Audit, audited, StateCheck::Warn, "该单据已审核"},
        {StateAction::Audit, finished, StateCheck::Run, ""},  // finished orders can still be audited
        {StateAction::Cancel, open, StateCheck::Run, ""},
        {StateAction::Cancel, audited, StateCheck::Run, ""},
        {StateAction::Cancel, finished, StateCheck::Skip, ""},
        {StateAction::Cancel, cancelled, StateCheck::Skip, ""},
        {StateAction::Finish, open, StateCheck::Run, ""},
        {StateAction::Finish, cancelled, StateCheck::Run, ""},
        {StateAction::Finish, finished, StateCheck::Warn, "该单据已完成"},
    };
    for (const Case& c : cases) {
        const StateCheck check = CheckState(c.action, c.state);
        EXPECT_EQ(check.outcome, c.outcome) << int(c.action) << c.state.audited << c.state.cancelled;
        EXPECT_EQ(check.warning, c.warning);
    }
}

// The condition sits in the update itself, so test and change are one step, and two users cannot
// both audit the same order. @@ROWCOUNT must be read by the statement right after the update,
// because the next statement resets it.
TEST(DingState, StatementsTestTheStateThemselves) {
    EXPECT_EQ(StateBatch(Kind::Buy, StateAction::Audit, "{G}", "O'K"),
              (QStringList{"Update DingBuyOrder set Audited=1,AuditName='O''K',AuditTime=getdate() where "
                           "DingGUID='{G}' and (isnull(Audited,0)=0 and isnull(IsCanceled,0)=0)",
                           "IF @@ROWCOUNT=0 RAISERROR('该单据已审核或已取消',16,1)"}));
    EXPECT_EQ(StateBatch(Kind::Sell, StateAction::Cancel, "{G}", "a"),
              (QStringList{"Update DingSellOrder set IsCanceled=1 where DingGUID='{G}' and (isnull(Finished,0)=0 "
                           "and isnull(IsCanceled,0)=0)",
                           "IF @@ROWCOUNT=0 RAISERROR('该单据已完成或已取消',16,1)"}));
    // Only Finished is tested here, in line with CheckState, which lets a cancelled order be
    // finished.
    EXPECT_EQ(StateBatch(Kind::Buy, StateAction::Finish, "{G}", "a"),
              (QStringList{"Update DingBuyOrder set Finished=1,FinishTime=getdate() where DingGUID='{G}' and "
                           "(isnull(Finished,0)=0)",
                           "IF @@ROWCOUNT=0 RAISERROR('该单据已完成',16,1)"}));
    EXPECT_EQ(DeleteBatch(Kind::Buy, "{G}", true),
              (QStringList{"Delete DingBuyOrder where DingGUID='{G}'", "Delete DingBuyOrderDetail where DingGUID='{G}'"}));
    EXPECT_EQ(DeleteBatch(Kind::Sell, "{G}", false).first(),
              "IF EXISTS(SELECT 1 FROM DingSellOrder where DingGUID='{G}' and Audited=1) "
              "RAISERROR('已审核的单据只能由管理员删除',16,1)");
}

// Selling needs an audited order that is neither cancelled nor finished; an open order can be
// edited but not sold.
TEST(DingState, OpeningAndSelling) {
    struct Case {
        OrderState state;
        bool readOnly, canSell;
    } cases[] = {{{}, false, false},
                 {{true, false, false}, true, true},
                 {{true, true, false}, true, false},
                 {{true, false, true}, true, false},
                 {{false, false, true}, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(OpensReadOnly(c.state), c.readOnly);
        EXPECT_EQ(CanSell(c.state), c.canSell);
    }
}

// The quantity is what has not been sent yet, 100 - 30 = 70, and the price is freed of the tax it
// includes, 117 / 1.17 = 100. The customnum goes into Description.
TEST(DingSell, SalesDocumentLineTakesTheRestAndThePriceWithoutTax) {
    documents::LineValues d{{"pmodel", "LM358"}, {"pproductor", "TI"}, {"pquantity", "100"}, {"sendquantity", "30"},
                            {"pprice", "117"},   {"customnum", "C-9"}, {"punit", "PCS"}};
    QVariantMap line = SalesDocumentLine(d, true, 17);
    EXPECT_EQ(line.value("PQuantity").toString(), "70");
    EXPECT_EQ(line.value("PSellPrice").toString(), "100");
    EXPECT_EQ(line.value("Description").toString(), "C-9");
    EXPECT_EQ(line.value("Punit").toString(), "PCS");
    // A missing sent quantity counts as 0, so all 100 remain; and without included tax the 117 is
    // taken as it is.
    d.remove("sendquantity");
    line = SalesDocumentLine(d, false, 17);
    EXPECT_EQ(line.value("PQuantity").toString(), "100");
    EXPECT_EQ(line.value("PSellPrice").toString(), "117");
}

}  // namespace
