// The shapes of statements the windows compose: UPDATE and DELETE with
// joins, derived tables, unions with TOP per branch, subqueries.
#include "platform/tsql/tests/engine_fixture.h"

namespace tsql::testing {
namespace {

// Runs statements on two small tables and checks affected rows, values or error numbers against
// figures that can be worked out by hand. Stock row 1 has two moves (1 and 2), row 3 has one (4)
// and row 2 has none, so joins meet a repeated, a single and a missing match. The tests name rows
// by identity number, which follows the order of the inserts in SetUp. Changes stay in place
// within a test, so later expectations build on earlier statements.
class StatementsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        s->ExecuteBatch(
            "create table Stock (StockID int identity(1,1), Pmodel varchar(20), PQuantity decimal(18,2), CompanyCode "
            "varchar(10))\n"
            "create table Moves (ID int identity(1,1), StockID int, q decimal(18,2))\n"
            "insert into Stock(Pmodel,PQuantity,CompanyCode) values('LM358',5,'A')\n"
            "insert into Stock(Pmodel,PQuantity,CompanyCode) values('lm358',3,'B')\n"
            "insert into Stock(Pmodel,PQuantity,CompanyCode) values('NE555',7,'A')\n"
            "insert into Moves(StockID,q) values(1,1) insert into Moves(StockID,q) values(1,2) insert into "
            "Moves(StockID,q) values(3,4)");
    }
    // The order by ties each place in the text to a row; before any change it reads
    // "5.00;3.00;7.00;".
    std::string Quantities() {
        ResultSet r = s->Query("select PQuantity from Stock order by StockID");
        std::string out;
        for (const auto& row : r.rows) out += row[0].ToString() + ";";
        return out;
    }
};

TEST_F(StatementsTest, UpdateWithFromInEveryForm) {
    // The quantities carry over from case to case. The grouped sums set row 1 to 1+2=3 and row 3
    // to 4, while row 2 has no moves and keeps its 3. Then only the move of 4 passes m.q>3, giving
    // 4+4=8, and only the move of 2 passes b.q=2, giving 3*2=6. The last case clears row 3.
    struct Case {
        const char* sql;
        const char* quantities;
    } cases[] = {
        {"update stock set pquantity=cc.cq from (select sum(q) cq, StockID from Moves group by StockID) cc where "
         "stock.stockid=cc.stockid",
         "3.00;3.00;4.00;"},
        {"update a set a.PQuantity=a.PQuantity+m.q from Stock a inner join Moves m on m.StockID=a.StockID where m.q>3",
         "3.00;3.00;8.00;"},
        {"update Stock set PQuantity=Stock.PQuantity*2 from Stock inner join Moves b on Stock.StockID=b.StockID where "
         "b.q=2",
         "6.00;3.00;8.00;"},
        {"update Stock set PQuantity=0 where StockID in (select StockID from Moves where q=4)", "6.00;3.00;0.00;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(c.sql), "") << c.sql;
        EXPECT_EQ(Quantities(), c.quantities) << c.sql;
    }
}

TEST_F(StatementsTest, DeleteWithOrWithoutFrom) {
    // The target is named by its alias. This removes NE555, the only stock row with a move of 4.
    EXPECT_EQ(s->Execute("delete a from Stock a inner join Moves m on m.StockID=a.StockID where m.q=4"), 1);
    EXPECT_EQ(s->Execute("delete Stock where Pmodel='nothing'"), 0);
    // The first from names the table to delete from, the second a table to join. Stock row 3 is
    // already gone, so only the two moves of row 1 match and the move of 4 is left.
    EXPECT_EQ(s->Execute("delete from Moves from Stock where Stock.StockID=Moves.StockID and Stock.CompanyCode='A'"),
              2);
    EXPECT_EQ(One("select count(*) from Moves"), "1");
}

TEST_F(StatementsTest, UnionsKeepTopPerBranchAndSortTheWhole) {
    // The first branch matches LM358 in both spellings, and its own Top 1 keeps one of them. The
    // third finds nothing, so two rows remain, and the closing order by sorts the whole union: OD
    // 2 with StockID 3, then OD 1 with StockID 1.
    ResultSet r = s->Query(
        "select Top 1 1 AS OD,StockID From Stock where Pmodel='LM358' union all(select Top 1 2 AS OD,StockID From "
        "Stock where "
        "Pmodel='NE555') union all(select Top 1 3 AS OD,StockID From Stock where Pmodel='none') order by od desc");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][0].ToString() + r.rows[0][1].ToString(), "23");
    EXPECT_EQ(r.rows[1][0].ToString() + r.rows[1][1].ToString(), "11");
    // Row 1 is in both branches, but sord differs, so union keeps it twice: rows 1 and 2 with sord
    // 1, rows 1 and 3 with sord 2. After the four columns of Stock, sord is at index 4.
    r = s->Query(
        "select top 50 * from (select top 100 *,1 as sord from Stock where Pmodel like 'LM%' union "
        "select top 100 *,2 as sord from Stock where CompanyCode='A') as midtbl order by sord desc, StockID");
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows[0][4].ToString(), "2");
    // Union drops duplicates without regard to case, so LM358 and lm358 count as one beside NE555.
    EXPECT_EQ(One("select count(*) from (select Pmodel from Stock union select Pmodel from Stock) u"), "2");
}

TEST_F(StatementsTest, DerivedTablesJoinsAndSubqueries) {
    // Only row 2 has no moves, so the left join leaves its payed null.
    EXPECT_EQ(One("select count(*) from Stock s left join (select sum(q)payed,StockID from Moves group by StockID) m "
                  "on m.StockID=s.StockID where m.payed is null"),
              "1");
    EXPECT_EQ(One("select max(sord) from (select top 100 Pmodel,1 as sord from Stock union all select Pmodel,2 from "
                  "Stock) t"),
              "2");
    EXPECT_EQ(One("select (select count(*) from Moves m where m.StockID=s.StockID) from Stock s where s.StockID=1"),
              "2");
    EXPECT_EQ(
        One("select count(*) from Stock where not exists (select 1 from Moves where Moves.StockID=Stock.StockID)"),
        "1");
    EXPECT_EQ(One("select distinct(CompanyCode) from Stock where CompanyCode not in ('A')"), "B");
    EXPECT_EQ(One("select sum(PQuantity)cq from Stock where isnull(CompanyCode,'')=isnull('A','')"), "12.00");
}

TEST_F(StatementsTest, InsertSelectConvertsAndFillsDefaults) {
    s->ExecuteBatch("create table Copy (ID int identity(1,1), Model varchar(5), Amount money, Flag bit default 1)");
    // LM358 just fits varchar(5). The amounts are 5*2+3*2=16, shown with the four decimals of
    // money; the sum below finds them only if Flag, left out here, took its default of 1.
    EXPECT_EQ(s->Execute("insert into Copy(Model,Amount) select Pmodel, PQuantity*2 from Stock where StockID<3"), 2);
    EXPECT_EQ(One("select sum(Amount) from Copy where Flag=1"), "16.0000");
    EXPECT_EQ(ErrorNumber("insert into Copy(Model) select Pmodel+'XX' from Stock"), 8152);  // 'LM358XX' is 7 bytes
}

TEST_F(StatementsTest, NamedParameterCarriesABinaryValue) {
    // The binary column update the service runs for a posted picture.
    s->ExecuteBatch("create table Pics (ID int identity(1,1), Pic image) insert into Pics(Pic) values(NULL)");
    // The length is passed because the value begins with a zero byte, at which a plain C string
    // would end. The quotes and semicolon would upset the statement if they were pasted into its
    // text.
    std::string bytes("\x00\x01\xFF'\"; x", 7);
    EXPECT_EQ(s->Execute("update Pics set Pic=:Pbob where ID=1", {{"Pbob", Value::Bytes(bytes)}}), 1);
    ResultSet r = s->Query("select Pic from Pics");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], Value::Bytes(bytes));
    // The same text has just run with a value, which must not linger for this call.
    EXPECT_EQ(ErrorNumber("update Pics set Pic=:Pbob where ID=1"), 137);  // no value given
}

}  // namespace
}  // namespace tsql::testing
