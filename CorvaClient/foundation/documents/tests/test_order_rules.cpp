// The rules of the order entry windows that need no window.
#include "CorvaClient/foundation/documents/order_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace documents;

struct AmountCase {
    // The last figure is the amount with the rate added as a percentage: 10 x 2.5 gives 25, and 25
    // x 1.17 gives 29.25.
    double quantity, price, rate, amount, taxAmount;
};

class AmountsTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountsTest, LineAmountsAtTheRate) {
    const LineAmounts a = AmountsOf(GetParam().quantity, GetParam().price, GetParam().rate);
    EXPECT_DOUBLE_EQ(a.amount, GetParam().amount);
    EXPECT_DOUBLE_EQ(a.taxAmount, GetParam().taxAmount);
}

// The last two cases hold that a zero quantity or a zero price gives plain zeros, whatever the
// rate.
INSTANTIATE_TEST_SUITE_P(Cases, AmountsTest,
                         ::testing::Values(AmountCase{10, 2.5, 17, 25, 29.25}, AmountCase{10, 3, 13, 30, 33.9},
                                           AmountCase{3, 2, 13, 6, 6.78}, AmountCase{0, 2, 13, 0, 0},
                                           AmountCase{4, 0, 13, 0, 0}));

struct CreditCase {
    int userType;
    // A limit of 0 stands for no limit at all, not for no credit.
    double limit, arrears;
    bool allowed;
};

class CreditTest : public ::testing::TestWithParam<CreditCase> {};

TEST_P(CreditTest, PrintingWithinTheLimit) {
    EXPECT_EQ(CreditAllows(GetParam().userType, GetParam().limit, GetParam().arrears), GetParam().allowed);
}

// For user type 0 the limit itself still passes: arrears of 1000 against 1000 are allowed, 1200
// are not. User type 1 passes with the same 1200.
INSTANTIATE_TEST_SUITE_P(Cases, CreditTest,
                         ::testing::Values(CreditCase{0, 1000, 1200, false}, CreditCase{0, 1000, 1000, true},
                                           CreditCase{0, 0, 1e9, true}, CreditCase{1, 1000, 1200, true}));

TEST(PaymentTerm, CountsCalendarDaysAtAnyHour) {
    const QDate today(2024, 3, 5);
    EXPECT_EQ(PaymentTermDays(QDateTime(today, QTime(12, 0)), today.addDays(7)), 7);
    EXPECT_EQ(PaymentTermDays(QDateTime(today, QTime(0, 0)), today.addDays(7)), 7);
    // One second before midnight less than seven full days remain, yet the answer is still 7,
    // because the dates are compared and not the hours.
    EXPECT_EQ(PaymentTermDays(QDateTime(today, QTime(23, 59, 59)), today.addDays(7)), 7);
    // A date two days back gives 2 and not -2: the term is the distance between the days.
    EXPECT_EQ(PaymentTermDays(QDateTime(today, QTime(9, 0)), today.addDays(-2)), 2);
}

TEST(CustomerCompletion, FirstContainingCodeInListOrder) {
    const QStringList known = {"XA12", "A1B"};
    // Both codes contain "A1", and "A1B" even starts with it, but "XA12" comes first in the list
    // and wins.
    EXPECT_EQ(CompleteCustomerCode(known, "A1"), "XA12");
    EXPECT_EQ(CompleteCustomerCode({"B2", "A1B"}, " A1B "), "A1B") << "blanks around the code do not count";
    EXPECT_EQ(CompleteCustomerCode(known, "a1"), "") << "case-sensitive";
    // Every text contains the empty one, so without its own rule a blank entry would complete to
    // the first known code.
    EXPECT_EQ(CompleteCustomerCode(known, "  "), "");
}

TEST(OrderTimes, SixDigitsOrLonger) {
    EXPECT_EQ(OrderTimesText(1), "000001");
    // Six digits are a minimum width: 1 is filled up with zeros, and seven digits are kept uncut.
    EXPECT_EQ(OrderTimesText(1234567), "1234567");
}

TEST(PickList, StatementsQuoteTheTypedTexts) {
    EXPECT_EQ(SellPickListSql("LM'3", "", "", ""),
              "select top 50 pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,PUnit,Weight,"
              "storelocation,packaging, marking,CompanyCode,pmemo ,Description,Description2 from stock where Pmodel "
              "like 'LM''3%'");
    // With more than the model given, the statement changes its form: 100 rows instead of 50, and
    // a sord column to sort by. The model matches from its start, the package and the productor
    // anywhere, and the blanks around SOP8 are dropped.
    const QString both = SellPickListSql("LM", " SOP8 ", "TI", "");
    EXPECT_TRUE(
        both.contains("select top 100 *,2 as sord from stock where Pmodel like 'LM%' and  ppackage like  "
                      "'%SOP8%' and  Pproductor like  '%TI%')"))
        << both.toStdString();
    EXPECT_TRUE(both.endsWith(" order by max(sord) desc "));
    EXPECT_EQ(JiagongPickListSql("NE5"),
              "select top 10 pmodel,Pproductor,Ppackage,Pproductdate,Weight,PCostPrice,Pprice,pquantity,storelocation,"
              "packaging,marking,CompanyCode,pmemo from stock where Pmodel like 'NE5%'");
    // The two empty arguments at the end add no condition to the statement.
    EXPECT_EQ(HistoryPriceSql("C'1", "LM358", "TI", "", ""),
              "select top 1 PSellPrice from salesorder a left join salesorderdetail b  on "
              "a.salesorderguid=b.salesorderguid where a.companycode='C''1'   and Pmodel='LM358' and PProductor='TI' "
              "Order by SalesOrderID desc");
}

TEST(CustomerStatements, CreditLimitAndPaymentTermAsSent) {
    const std::pair<QString, const char*> cases[] = {
        {CreditLimitSql("C'1"), "select top 1 Xingyong from customer where CompanyCode='C''1' and CustomerType=1"},
        {CreditLimitSql(""), "select top 1 Xingyong from customer where CompanyCode='' and CustomerType=1"},
        {OpenReceivablesSql(" C2 "),
         "select SUM(needpay-payed) qian from [MoneyNeed] where MoneyType=1 and CompanyCode='C2'"},
        {PaymentTermUpdateSql(7, 30), "Update customer set zq=30 where CustomerID=7"},
        {PaymentTermUpdateSql(7, -1), "Update customer set zq=-1 where CustomerID=7"},
    };
    // An empty code still gives a complete condition, CompanyCode='', and a term of -1 is written
    // with its sign.
    for (const auto& [sql, expected] : cases) EXPECT_EQ(sql, expected);
}

}  // namespace
