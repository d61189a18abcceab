// The processing order list's statement as the filters make it.
#include "CorvaClient/trade/processing/jiagong_qry_sql.h"

#include <gtest/gtest.h>

namespace {

// One search object is filled in two stages: first only a product, then brand, buyer, date range
// and own orders on top.
TEST(JiagongListSql, AModelMatchesFromItsStartTheOtherAttributesAnywhere) {
    processing::JiagongSearch s;
    s.fields = {"OrderCode"};
    s.product = "LM'3";
    // Equal dates leave the createtime range out, so the whole expected statement has none.
    s.date1 = s.date2 = QDate(2024, 3, 7);
    EXPECT_EQ(processing::JiagongListSql(s),
              "select distinct * from (SELECT [SalesOrderID],a.[SalesOrderGUID],a.OrderCode from jiagongorder   a left "
              "join JiaGongDetail as b on a.SalesOrderGUID=b.SalesOrderGUID where (SalesOrderID>0)and(pmodel like "
              "'LM''3%') ) tmp  order by createtime");
    s.productKey = processing::kByBrand;
    s.buyer = "O'N";
    // One day's difference brings the range in, ending at the last datetime tick of the second
    // day.
    s.date2 = QDate(2024, 3, 8);
    s.ownOnly = true;
    s.userId = 5;
    EXPECT_TRUE(processing::JiagongListSql(s).contains(
        "(SalesOrderID>0)and(pproductor like '%LM''3%')and(a.CompanyName like '%O''N%') and (createtime between "
        "'2024-03-07' and '2024-03-08 23:59:59.997') and (AddUserID=5) ) tmp"));
}

}  // namespace
