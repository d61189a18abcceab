// The sales order list's statements as a table: the filters in, the exact
// text out, typed quotes doubled and the last day taken in whole.
#include "CorvaClient/trade/sales/sell_qry_sql.h"
#include "CorvaClient/trade/sales/sell_reports_sql.h"

#include <gtest/gtest.h>

namespace {

using namespace sales;
using namespace posting;

// Filters not set here keep their defaults and must add no condition, as the first case below
// shows.
SellSearch Base() {
    SellSearch s;
    s.fields = {"CreateTime", "OrderCode", "Rate", "Audited"};
    s.date1 = QDate(2024, 3, 1);
    s.date2 = QDate(2024, 3, 7);
    return s;
}

// The id and GUID lead the list though they were not asked for, and a null rate is read as 1.
const QString kColumns =
    "SELECT [SalesOrderID],a.[SalesOrderGUID],a.CreateTime,a.OrderCode,(case when rate is null then 1 else Rate end) "
    "Rate,a.Audited";
// 23:59:59.997 is the last value a SQL Server datetime can hold on that day; .999 would round up
// to the next midnight.
const QString kRange = " and (a.createtime between '2024-03-01' and '2024-03-07 23:59:59.997')";

// The whole text is compared, so even the double spaces count. A plain list is wrapped in select
// distinct, while the detailed one is not, so two identical lines of an order both stay.
TEST(SellListSql, EachFilterAddsItsCondition) {
    struct Case {
        std::function<void(SellSearch&)> set;
        QString sql;
    } cases[] = {
        {[](SellSearch&) {},
         "select distinct * from (" + kColumns + " from Salesorder a   where (SalesOrderID>0)" + kRange + " ) tmp "},
        {[](SellSearch& s) { s.buyer = "O'Neil"; },
         "select distinct * from (" + kColumns +
             " from Salesorder a   where (SalesOrderID>0)and(a.CompanyName like '%O''Neil%')" + kRange + " ) tmp "},
        {[](SellSearch& s) {
             // A customer code must match exactly, unlike a name, which is found anywhere in the
             // text.
             s.buyer = "C'1";
             s.buyerKey = kByCustomerCode;
         },
         "select distinct * from (" + kColumns +
             " from Salesorder a   where (SalesOrderID>0)and(a.CompanyCode='C''1')" + kRange + " ) tmp "},
        {[](SellSearch& s) {
             // The seller's condition comes before the buyer's, whatever order the filters were
             // set in.
             s.buyer = "王'五";
             s.buyerKey = kByLinkman;
             s.seller = "li'si";
         },
         "select distinct * from (" + kColumns +
             " from Salesorder a   where (SalesOrderID>0)and(SalesUserName='li''si')and(a.Linkman='王''五')" + kRange +
             " ) tmp "},
        {[](SellSearch& s) {
             // A product filter joins the order lines, which repeats an order once per matching
             // line; the outer distinct folds those rows into one. Partly paid means more than
             // zero but less than needpay.
             s.product = "LM'3";
             s.payState = kPartlyPaid;
             s.auditState = kNotAudited;
         },
         "select distinct * from (" + kColumns +
             " from Salesorder a  left join salesorderdetail b on a.salesorderguid=b.salesorderguid where "
             "(SalesOrderID>0)and(pmodel like '%LM''3%')and(a.payamount<needpay and payamount>0)and(Audited=0)" +
             kRange + " ) tmp "},
        {[](SellSearch& s) {
             s.product = "TI";
             s.productKey = kByCode;
             s.payState = kUnpaid;
         },
         "select distinct * from (" + kColumns +
             " from Salesorder a  left join salesorderdetail b on a.salesorderguid=b.salesorderguid where "
             "(SalesOrderID>0)and(a.payamount=0)" +
             kRange + " ) tmp "},
        // The order number ignores every other filter, the dates included.
        {[](SellSearch& s) {
             // The number is trimmed and matched from its start, so SD'01 also finds SD'0123.
             s.orderCode = " SD'01 ";
             s.buyer = "x";
             s.auditState = kAudited;
         },
         "select distinct * from (" + kColumns +
             " from Salesorder a   where (SalesOrderID>0)and(OrderCode like 'SD''01%') ) tmp "},
        {[](SellSearch& s) {
             // An order counts as the user's own if they entered it or are named as its seller.
             // The parentheses keep that "or" from loosening the other conditions.
             s.ownOnly = true;
             s.userId = 7;
             s.userName = "zh'ang";
             s.payState = kPaid;
         },
         "select distinct * from (" + kColumns + " from Salesorder a   where (SalesOrderID>0)and(payamount=needpay)" +
             kRange + " and (AddUserID=7 or SalesUserName='zh''ang') ) tmp "},
        {[](SellSearch& s) { s.detailed = true; },
         kColumns +
             ",PModel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,Marking,PcostPrice,PPrice,PSellPrice,"
             "PQuantity,Weight,PaymentAmount  from Salesorder a  left join salesorderdetail b on "
             "a.salesorderguid=b.salesorderguid where (SalesOrderID>0)" +
             kRange},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh Base, so no filter leaks into the next one.
        SellSearch s = Base();
        c.set(s);
        EXPECT_EQ(SellListSql(s), c.sql);
    }
}

// The expected ending spans the whole where clause: the audit state set here adds nothing to it,
// and ownership is tested by AddUserID alone.
TEST(SellListSql, TheExportHasItsOwnConditions) {
    SellSearch s = Base();
    s.buyer = "A'B";
    s.buyerKey = kByCustomerCode;
    s.auditState = kAudited;
    s.ownOnly = true;
    s.userId = 3;
    const QString sql = SellExportSql(s);
    EXPECT_TRUE(
        sql.endsWith("where (SalesOrderID>0)and(SalesOrder.CompanyCode='A''B') and (createtime between "
                     "'2024-03-01' and '2024-03-07 23:59:59.997') and (AddUserID=3)"))
        << sql.toStdString();
    // With both dates equal the export has no date range at all, not a range of one day.
    s.date2 = s.date1;
    EXPECT_FALSE(SellExportSql(s).contains("between"));
}

TEST(SellListSql, LinesCarryTheirProfit) {
    // lirun and lirunrate are replaced by formulas, the other fields pass through. Ten pieces sold
    // at 2.5 that cost 2, with no deductions, give a lirun of 5 and a lirunrate of 5 × 100 / 25 =
    // 20. A price of zero yields 0 instead of a division by zero.
    EXPECT_EQ(SellLinesSql({"PModel", "lirun", "PQuantity", "lirunrate"}, "{G'}"),
              "select SalesOrderDetailID,PModel,PQuantity,(PQuantity*PSellPrice-PQuantity*PCostPrice-huikou-yunfei-"
              "qitafei)as lirun,(case when Psellprice=0 then 0 else (PQuantity*PSellPrice-PQuantity*PCostPrice-huikou-"
              "yunfei-qitafei)*100/(Pquantity*Psellprice) end)as lirunrate From SalesOrderDetail where "
              "SalesOrderGUID='{G''}' order by SalesOrderDetailID");
}

TEST(SellReportsSql, StatementsProfitAndArrears) {
    PairFilter pair{"O'N", kByCustomerName, QDate(2024, 3, 1), QDate(2024, 3, 7)};
    const QString summary = PairSummarySql(pair);
    // Both halves of the union need the customer and date conditions, or one would bring in rows
    // of other customers or days. The name is matched from its start here, not anywhere as in the
    // order list.
    EXPECT_TRUE(
        summary.contains(" where (SalesStatus=1 and s.audited=1)and(s.CompanyName like 'O''N%') and "
                         "(s.createtime between '2024-03-01' and '2024-03-07 23:59:59.997') union "));
    EXPECT_TRUE(
        summary.endsWith(" Where returntype=1  and (s.companyname like 'O''N%') and (s.createtime between "
                         "'2024-03-01' and '2024-03-07 23:59:59.997')"));
    pair.date2 = pair.date1;
    EXPECT_FALSE(PairDetailSql(pair).contains("between"));
    EXPECT_FALSE(PairKeyAllowed(kByAddress));

    // The chosen key decides the final ordering, CompanyCode for kByCustomer, and lines without a
    // positive quantity are left out.
    const QString profit = ProfitSql({kByCustomer, QDate(2024, 3, 1), QDate(2024, 3, 7), true, 4, "li"});
    EXPECT_TRUE(
        profit.endsWith(" where (pquantity>0) and (createtime between '2024-03-01' and '2024-03-07 "
                        "23:59:59.997') and (AddUserID=4 or SalesUserName='li') Order by a.[CompanyCode] "));
    // The first argument becomes the moneytype. Fully paid rows drop out before the sum: one of
    // 100 with 40 paid and one of 50 with 50 paid leave a needcount of 60.
    EXPECT_EQ(ArrearsSql(1, " O'N ", QDate(2024, 3, 1), QDate(2024, 3, 7)),
              "select companycode,Companyname,sum(needpay-payed)as needcount from MoneyNeed  where NeedPay>Payed and "
              "moneytype=1 and Companyname like '%O''N%' and (createtime between '2024-03-01' and '2024-03-07 "
              "23:59:59.997') group by companycode,Companyname ");
}

}  // namespace
