// The stock query's statements as a table: a search state in, the exact
// WHERE text out, and the rows the real data service returns for it on a
// fixture stock of real part numbers. Then the open order quantities and
// the supplier join, which only the service can show.
#include "CorvaClient/trade/stock/tests/stock_fixture.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/trade/stock/stock_qry_sql.h"

#include <QDate>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using namespace stock;
using stocktest::Row;

// Adds nothing to the base form; it lends its QuerySql so a statement can be run without opening
// the stock window.
class ProbeForm : public Tbaseform {};

// Keeps a copy of every stock row it inserts, together with its id. A test can then describe a
// search twice, as a StockSearch for the service and as a predicate over the copies, and compare
// the two sets of ids.
class StockQrySqlTest : public stocktest::StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        const auto parts = stocktest::LoadParts(300);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            Row r{parts[i].model, parts[i].brand, parts[i].package};
            // Every tenth part is out of stock and the others hold their index plus one: index 9
            // gives 10, index 10 gives 0, index 11 gives 12. The range 10 to 20.5 therefore finds
            // 10 and 12 to 20, but no 11.
            r.quantity = i % 10 == 0 ? 0 : double(i + 1);
            // The remainders 5, 7, 3 and 4 spread the values independently of each other, so
            // conditions on two fields together still find some rows. Costs run 0, 0.5, 1, 1.5, 2
            // and start again.
            r.cost = double(i % 5) * 0.5;
            r.price = 2.5;
            r.code = "GY" + std::to_string(i % 7);
            r.location = "A" + std::to_string(i % 3);
            r.dateCode = std::to_string(2020 + i % 4);
            Add(r);
        }
        Row quote{"O'NEIL-1", "TI", "SOP8", 5};
        Add(quote);
        Row old{"OLD-PART", "TI", "SOP8", 7};
        // Forty days back lies outside the thirty-day range of the date case, so this is the row
        // that case must leave out.
        old.updateTime = QDate::currentDate().addDays(-40).toString("yyyy-MM-dd").toStdString() + " 10:00:00";
        Add(old);
        Row lastSecond{"LATE-PART", "TI", "SOP8", 7};
        // Half a second before midnight is later than 23:59:59. The row is found only if the upper
        // bound is the start of the next day.
        lastSecond.updateTime = QDate::currentDate().toString("yyyy-MM-dd").toStdString() + " 23:59:59.500";
        Add(lastSecond);
    }
    // The id AddStock returns is compared with the Stockid column of the results. Rows inserted
    // without this method would be missing from Expected.
    void Add(const Row& r) { rows_.push_back({AddStock(r), r}); }
    // Runs the predicate over the copies in memory, so the expected ids do not depend on any SQL.
    std::set<int> Expected(const std::function<bool(const Row&)>& keep) const {
        std::set<int> ids;
        for (const auto& [id, row] : rows_)
            if (keep(row)) ids.insert(id);
        return ids;
    }
    // The ids of the rows found. Their order is checked against the same
    // statement with TOP, which the engine may read in the order of the
    // update-time index: row for row the same update time and model.
    std::set<int> Returned(const StockSearch& s) {
        ProbeForm form;
        TClientDataSet ds, limited;
        const QString sql = StockQuerySql(s);
        form.QuerySql(sql, &ds);
        // Cuts off the seven characters of "select " and puts the same word with TOP in their
        // place. The statement must begin with exactly that text.
        form.QuerySql(QStringLiteral("select top 100000 ") + sql.mid(7), &limited);
        // These positions hold only for the field list set in
        // SearchStatesGiveTheirConditionsAndRows, where PModel is the first field and UpdateTime
        // the fifth. Changing that list means changing them too.
        const int model = 1, time = 5;  // Stockid first, then the fields of the search
        EXPECT_EQ(ds.RecordCount(), limited.RecordCount());
        std::set<int> ids;
        for (int r = 0; r < ds.RecordCount(); ++r) {
            ids.insert(int(ds.CellValue(r, 0).ToInt64()));
            // A differing row count is reported above but does not stop the test, so this keeps
            // the loop from reading past the end of the shorter result.
            if (r < limited.RecordCount()) {
                EXPECT_EQ(ds.CellValue(r, time).ToString(), limited.CellValue(r, time).ToString()) << r;
                EXPECT_EQ(ds.CellValue(r, model).ToString(), limited.CellValue(r, model).ToString()) << r;
            }
        }
        return ids;
    }
    std::vector<std::pair<int, Row>> rows_;
};

// Ignores case, as the service's LIKE is expected to do. A case-sensitive test would leave out
// rows the service returns.
bool StartsWith(const std::string& text, const std::string& prefix) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), ::tolower);
        return s;
    };
    return lower(text).rfind(lower(prefix), 0) == 0;
}

bool Contains(const std::string& text, const std::string& part) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), ::tolower);
        return s;
    };
    return lower(text).find(lower(part)) != std::string::npos;
}

TEST_F(StockQrySqlTest, SearchStatesGiveTheirConditionsAndRows) {
    const auto parts = stocktest::LoadParts(300);
    // Loaded with the same count as in SetUp, so these models are among the rows in stock.
    const std::string a = parts[5].model, b = parts[17].model;
    const QString qa = QString::fromStdString(a), qb = QString::fromStdString(b);
    // Takes up to three letters from the first part that has a brand. An empty prefix would match
    // every row and test nothing.
    std::string brand;
    for (const auto& p : parts)
        if (!p.brand.empty()) {
            brand = p.brand.substr(0, 3);
            break;
        }
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyy-MM-dd");
    const QString monthAgo = QDate::currentDate().addDays(-30).toString("yyyy-MM-dd");

    // Each case sets up a search, gives the exact condition text it must produce, and gives a
    // predicate for the rows it must find. The text catches a changed statement, the rows a
    // statement that reads well but selects wrongly.
    const struct Case {
        const char* name;
        std::function<void(StockSearch&)> set;
        QString where;
        std::function<bool(const Row&)> keep;
    } cases[] = {
        {"nothing asked", [](StockSearch&) {}, " where (1=1)", [](const Row&) { return true; }},
        {"two prefix lines",
         [&](StockSearch& s) {
             s.keyLines = {qa, qb};
             s.match = KeyMatch::Prefix;
         },
         " where (1=1) and ( PModel like '" + qa + "%' Or ReplaceModel like '" + qa + "%' or  PModel like '" + qb +
             "%' Or ReplaceModel like '" + qb + "%')",
         [&](const Row& r) { return StartsWith(r.model, a) || StartsWith(r.model, b); }},
        {"contains, a blank line between",
         [&](StockSearch& s) {
             // Three characters from the second one on, so a prefix match would not be enough. The
             // line of spaces between the keys must add neither a condition nor an extra "or".
             s.keyLines = {qa.mid(1, 3), "  ", "NEIL"};
         },
         " where (1=1) and ( PModel like '%" + qa.mid(1, 3) + "%' Or ReplaceModel like '%" + qa.mid(1, 3) +
             "%' or  PModel like '%NEIL%' Or ReplaceModel like '%NEIL%')",
         [&](const Row& r) { return Contains(r.model, a.substr(1, 3)) || Contains(r.model, "NEIL"); }},
        {"exact",
         [&](StockSearch& s) {
             // The spaces around the key must be gone in the condition, since an equality test
             // would otherwise compare them as well.
             s.keyLines = {" " + qb + " "};
             s.match = KeyMatch::Exact;
         },
         " where (1=1) and ( PModel='" + qb + "' Or ReplaceModel ='" + qb + "')",
         [&](const Row& r) { return StartsWith(r.model, b) && r.model.size() == b.size(); }},
        {"a quote in the key", [](StockSearch& s) { s.keyLines = {"O'NEIL"}; },
         " where (1=1) and ( PModel like '%O''NEIL%' Or ReplaceModel like '%O''NEIL%')",
         [](const Row& r) { return r.model == "O'NEIL-1"; }},
        {"no empty stock", [](StockSearch& s) { s.hideEmpty = true; }, " where (1=1) and (PQuantity>0)",
         [](const Row& r) { return r.quantity > 0; }},
        {"brand prefix",
         [&](StockSearch& s) {
             s.brand = {0, QString::fromStdString(brand)};
         },
         " where (1=1) and (Pproductor like '" + QString::fromStdString(brand) + "%')",
         [&](const Row& r) { return StartsWith(r.brand, brand) && !r.brand.empty(); }},
        {"location and supplier code",
         [](StockSearch& s) {
             s.location = {0, "A1"};
             // The number beside the text picks the column: with 2 the package field searches
             // CompanyCode. Location A1 with code GY3 fits indexes 10, 31, 52 and so on, where i %
             // 3 is 1 and i % 7 is 3.
             s.package = {2, "GY3"};
         },
         " where (1=1) and (storelocation like 'A1%') and (CompanyCode like 'GY3%')",
         [](const Row& r) { return r.location == "A1" && r.code == "GY3"; }},
        {"quantity range, a zero bound adds nothing",
         [](StockSearch& s) {
             // With choice 2 the two price bounds apply to the quantity. The next case leaves the
             // choice alone, and its bounds apply to the cost.
             s.priceChoice = 2;
             s.price1 = "10";
             s.price2 = "20.5";
         },
         " where (1=1) and (Pquantity>=10) and (Pquantity<=20.5)",
         [](const Row& r) { return r.quantity >= 10 && r.quantity <= 20.5; }},
        {"cost from 0.5, upper bound 0",
         [](StockSearch& s) {
             s.price1 = "0.5";
             // A zero upper bound means no bound. Taken literally, it would ask for a cost of at
             // least 0.5 and at most 0 and find nothing.
             s.price2 = "0";
         },
         " where (1=1) and (Pcostprice>=0.5)", [](const Row& r) { return r.cost >= 0.5; }},
        {"updated within the dates, the last day whole",
         [](StockSearch& s) {
             s.byDate = true;
             s.date1 = QDate::currentDate().addDays(-30);
             // The last day is included by comparing with less than tomorrow, which is what brings
             // in LATE-PART.
             s.date2 = QDate::currentDate();
         },
         " where (1=1) and (UpdateTime>='" + monthAgo + "' and UpdateTime<'" + tomorrow + "')",
         [](const Row& r) { return r.model != "OLD-PART"; }},
    };
    (void)today;
    for (const Case& c : cases) {
        // A new search for each case, so no condition carries over from the case before. The
        // fields are set first because Returned reads its columns by position.
        StockSearch s;
        s.fields = {"PModel", "PQuantity", "TotalMoney", "PProductor", "UpdateTime"};
        c.set(s);
        QStringList keywords;
        EXPECT_EQ(StockWhere(s, &keywords), c.where) << c.name;
        EXPECT_EQ(Returned(s), Expected(c.keep)) << c.name;
    }
}

TEST_F(StockQrySqlTest, ColumnsAndKeywords) {
    // Stockid is put in front without being asked for, and the other tests rely on it as column 0.
    // The field in lower case is replaced by the product of cost and quantity, while the second
    // spelling stays a plain name.
    EXPECT_EQ(StockColumnList({"PModel", "totalmoney", "TotalMoney"}),
              "Stockid,PModel,PCostPrice*PQuantity as TotalMoney,TotalMoney");
    QStringList keywords;
    // The blank key is left out of the keywords as well as the condition. With nothing but blank
    // keys there is no condition at all, not an empty pair of brackets.
    StockKeyCondition({"A", "B", " "}, KeyMatch::Contains, &keywords);
    EXPECT_EQ(keywords, (QStringList{"A", "B"}));
    EXPECT_EQ(StockKeyCondition({" ", ""}, KeyMatch::Prefix), QString());
}

TEST_F(StockQrySqlTest, DetailStatements) {
    // The third argument is empty and adds no condition, so three of the four values appear.
    const QString where = StockDetailWhere("LM358", "TI", "", "SOP8");
    EXPECT_EQ(where, " where (Pmodel='LM358')and(PProductor='TI')and(PPackage='SOP8')");
    // With false the statement is limited to the rows added by the given user, here 7. With true
    // that limit is left out and the order follows the stock conditions directly.
    EXPECT_TRUE(SalesDetailSql(where, false, 7).endsWith(" and (a.AddUserID=7) Order by Createtime Desc "));
    EXPECT_TRUE(QuoteDetailSql(where, true, 7).endsWith("and(PPackage='SOP8') Order by Createtime Desc "));
    ProbeForm form;
    TClientDataSet ds;
    // The checks above compare text only. Running both statements shows that the service accepts
    // their tables and columns.
    EXPECT_NO_THROW(form.QuerySql(SalesDetailSql(where, false, 7), &ds));
    EXPECT_NO_THROW(form.QuerySql(QuoteDetailSql(where, false, 7), &ds));
}

// Does not build on StockQrySqlTest, whose SetUp would add hundreds of rows. Here the stock holds
// just the two rows the test inserts.
class OpenQuantityTest : public stocktest::StockTest {};

TEST_F(OpenQuantityTest, OpenLinesCountEvenWithoutReceiptsOrBrand) {
    const int withBrand = AddStock({"LM358", "TI", "", 10});
    // The brand is empty here and null on the order line. In SQL null equals nothing, so a plain
    // comparison of brands would lose the 7 ordered for this part.
    const int noBrand = AddStock({"NE555", "", "", 10});
    Exec(
        "insert into DingBuyOrder(DingGUID,Audited,Finished,IsCanceled) "
        "values('{B0000000-0000-0000-0000-000000000001}',1,0,null)");
    Exec("insert into DingBuyOrder(DingGUID,Audited,Finished) values('{B0000000-0000-0000-0000-000000000002}',1,1)");
    Exec("insert into DingBuyOrder(DingGUID,Audited) values('{B0000000-0000-0000-0000-000000000003}',0)");
    // Brand and received quantity go into the statement as they are, so a caller passes either
    // null or a value with its own quotes. The received quantity comes before the ordered one here
    // but after it in the statement.
    auto line = [&](const char* head, const char* model, const char* brand, const char* recv, const char* qty) {
        Exec(std::string("insert into DingBuyOrderDetail(DetailGUID,DingGUID,PModel,PProductor,PQuantity,PPrice,"
                         "RecvQuantity) values(newid(),'") +
             head + "','" + model + "'," + brand + "," + qty + ",1," + recv + ")");
    };
    const char* open = "{B0000000-0000-0000-0000-000000000001}";
    line(open, "LM358", "'TI'", "null", "100");                                    // nothing received yet
    // Together with the line above this makes 100 + (50 - 30) = 120. A null received quantity has
    // to count as zero, because subtracting null would lose the 100.
    line(open, "LM358", "'TI'", "30", "50");                                       // 20 still open
    line(open, "NE555", "null", "null", "7");                                      // no brand on either side
    line("{B0000000-0000-0000-0000-000000000002}", "LM358", "'TI'", "0", "1000");  // finished
    line("{B0000000-0000-0000-0000-000000000003}", "LM358", "'TI'", "0", "1000");  // not audited
    Exec("insert into DingSellOrder(DingGUID,Audited) values('{C0000000-0000-0000-0000-000000000001}',1)");
    // Ordered 9 and sent 4 leaves 5 still to deliver.
    Exec(
        "insert into DingSellOrderDetail(DetailGUID,DingGUID,PModel,PProductor,PQuantity,PPrice,SendQuantity) "
        "values(newid(),'{C0000000-0000-0000-0000-000000000001}','LM358','TI',9,1,4)");
    // The supplier is also a customer: its stock is listed once.
    Exec("insert into Customer(CompanyCode,CompanyName,Phone,CustomerType) values('GY1','甲','111',1)");
    Exec("insert into Customer(CompanyCode,CompanyName,Phone,CustomerType) values('GY1','甲','111',2)");
    // Runs after both stock rows exist, so both get the supplier that is entered twice.
    Exec("update Stock set CompanyCode='GY1'");

    StockSearch s;
    s.fields = {"PModel", "DingBuyQuantity", "DingSellQuantity", "phone"};
    ProbeForm form;
    TClientDataSet ds;
    form.QuerySql(StockQuerySql(s), &ds);
    // Two customers share the code GY1, so a plain join would return four rows. It is an ASSERT
    // because the loop reads rows 0 and 1.
    ASSERT_EQ(ds.RecordCount(), 2);
    for (int r = 0; r < 2; ++r) {
        const int id = int(ds.CellValue(r, 0).ToInt64());
        // Rows are told apart by id, as their order is not what is tested. With Stockid in column
        // 0, the four fields are columns 1 to 4: model, open purchases, open sales, phone.
        if (id == withBrand) {
            EXPECT_EQ(ds.CellValue(r, 2).ToDouble(), 120);
            EXPECT_EQ(ds.CellValue(r, 3).ToDouble(), 5);
        } else {
            EXPECT_EQ(id, noBrand);
            EXPECT_EQ(ds.CellValue(r, 2).ToDouble(), 7);
        }
        EXPECT_EQ(ds.CellValue(r, 4).ToString(), "111");
    }
}

}  // namespace
