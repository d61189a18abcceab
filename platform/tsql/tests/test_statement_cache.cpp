// Texts that differ only in their literals share one translation; every
// text must still get the answer of its own literals.
#include "platform/tsql/tests/engine_fixture.h"

namespace tsql::testing {
namespace {

// Runs statements one after another on a single session and compares each answer, or each error
// number, with the one its own literals call for. The columns of Stock differ in type, so a
// literal is converted or refused by the column it meets. Texts of one shape come close together
// with different literals, so an answer carried over from an earlier text would show. Rows stay
// for the rest of a test, which makes the order of its statements count.
class StatementCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        s->ExecuteBatch(
            "create table Stock (StockID int identity(1,1), StockGUID uniqueidentifier, Pmodel varchar(6),"
            " PQuantity decimal(18,2), Small tinyint, UpdateTime datetime)");
    }
};

TEST_F(StatementCacheTest, EachTextOfAShapeGetsItsOwnLiterals) {
    // Later cases read what earlier ones wrote: the inserts take StockID 1 to 3, then the updates
    // make 10-1.5=8.50 and -2+2.25=0.25. With 3.00 in the third row, two rows are above 0.3 and
    // one is above 8.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"insert into Stock(StockGUID,Pmodel,PQuantity,Small,UpdateTime) "
         "values('{5a1b2c3d-1111-2222-3333-444455556666}','LM358',10,1,'2026-01-05')",
         ""},
        {"insert into Stock(StockGUID,Pmodel,PQuantity,Small,UpdateTime) "
         "values('6A1B2C3D-1111-2222-3333-444455556666','NE555 ',-2,2,'2026-1-6 8:00')",
         ""},
        {"insert into Stock(StockGUID,Pmodel,PQuantity,Small,UpdateTime) "
         "values('{7a1b2c3d-1111-2222-3333-444455556666}','运放',3,3,'20260107')",
         ""},
        {"select PQuantity from Stock where StockID=1", "10.00"},
        {"select PQuantity from Stock where StockID=2", "-2.00"},
        {"select PQuantity from Stock where StockID=3", "3.00"},
        {"select Pmodel from Stock where StockGUID='{6a1b2c3d-1111-2222-3333-444455556666}'", "NE555 "},
        {"select Pmodel from Stock where StockGUID='7A1B2C3D-1111-2222-3333-444455556666'", "运放"},
        {"select UpdateTime from Stock where Pmodel='ne555'", "2026-01-06 08:00:00.000"},
        {"select UpdateTime from Stock where Pmodel='LM358   '", "2026-01-05 00:00:00.000"},
        {"select count(*) from Stock where UpdateTime>'2026-01-05 12:00'", "2"},
        {"select count(*) from Stock where UpdateTime>'2026-01-06 12:00'", "1"},
        {"update Stock set PQuantity=PQuantity+-1.5 where StockID=1", ""},
        {"update Stock set PQuantity=PQuantity+2.25 where StockID=2", ""},
        {"select PQuantity from Stock where StockID=1", "8.50"},
        {"select PQuantity from Stock where StockID=2", "0.25"},
        {"select top 1 StockID from Stock order by StockID desc", "3"},
        {"select top 2 StockID from Stock order by StockID desc", "3"},
        {"select count(*) from Stock where PQuantity>0.3", "2"},
        {"select count(*) from Stock where PQuantity>8", "1"},
    };
    for (const auto& c : cases) {
        // An empty expectation marks a statement run for its effect, where only the absence of an
        // error is checked.
        if (*c.expected)
            EXPECT_EQ(One(c.sql), c.expected) << c.sql;
        else
            EXPECT_EQ(ErrorOf(c.sql), "") << c.sql;
    }
}

TEST_F(StatementCacheTest, ChecksRunForEveryTextOfAShape) {
    // This row goes in first, so the refused inserts below follow a text of their shape that
    // succeeded.
    s->Execute("insert into Stock(Pmodel,Small,UpdateTime) values('a',1,'2026-01-01')");
    // A number of 0 stands for success. 255 is the top of tinyint and 256 overflows it (220); 30
    // February is no date (241).
    struct Case {
        const char* sql;
        int number;
    } cases[] = {
        {"insert into Stock(Pmodel,Small,UpdateTime) values('b',255,'2026-01-01')", 0},
        {"insert into Stock(Pmodel,Small,UpdateTime) values('c',256,'2026-01-01')", 220},
        {"insert into Stock(Pmodel,Small,UpdateTime) values('TOOLONG',2,'2026-01-01')", 8152},
        {"insert into Stock(Pmodel,Small,UpdateTime) values('d',2,'2026-02-30')", 241},
        {"insert into Stock(Pmodel,Small,UpdateTime) values('abcdef   ',3,'2026-01-01')", 0},
        {"select count(*) from Stock where StockGUID='x'", 8169},
        {"select count(*) from Stock where Small='q'", 245},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorNumber(c.sql), c.number) << c.sql;
    EXPECT_EQ(One("select count(*) from Stock"), "3");
    // The bar shows where the value ends: blanks beyond the six characters are cut off, not
    // refused with 8152.
    EXPECT_EQ(One("select Pmodel+'|' from Stock where Small=3"), "abcdef|");
}

TEST_F(StatementCacheTest, LiteralsThatShapeTheTranslationAreNotShared) {
    s->ExecuteBatch("insert into Stock(Pmodel) values('LM358') insert into Stock(Pmodel) values('NE555')");
    EXPECT_EQ(One("select count(*) from Stock where Pmodel like 'LM%'"), "1");
    EXPECT_EQ(One("select count(*) from Stock where Pmodel like 'NE%'"), "1");
    EXPECT_EQ(One("select count(*) from Stock where Pmodel like 'X%'"), "0");
    // Here 1 names the first output column; bound as a parameter it would be a constant that sorts
    // nothing.
    EXPECT_EQ(One("select Pmodel from Stock order by 1"), "LM358");
    // Style 120 cut to ten characters is the date; style 108 is the time alone, eight characters
    // as in 08:00:00.
    EXPECT_EQ(One("select convert(varchar(10), getdate(), 120)").size(), 10u);
    EXPECT_EQ(One("select convert(varchar(10), getdate(), 108)").size(), 8u);
    EXPECT_EQ(One("select 'a'+'b'"), "ab");
    EXPECT_EQ(One("select 'c'+'d'"), "cd");
}

TEST_F(StatementCacheTest, AStatementWithMoreLiteralsThanSqliteTakesParametersStillRuns) {
    std::string sql = "insert into Stock(Pmodel,PQuantity) values('m0',0)";
    // Two literals in each of 20000 rows make 40000, above SQLite's default limit of 32766
    // parameters. The remainder keeps models within varchar(6), 'm999' at the longest.
    for (int i = 1; i < 20000; ++i) sql += ",('m" + std::to_string(i % 1000) + "'," + std::to_string(i) + ")";
    EXPECT_EQ(s->Execute(sql), 20000);
    // The numbers 0 to 19999 add up to 19999*20000/2, so a lost row with a quantity would show.
    EXPECT_EQ(One("select sum(PQuantity) from Stock"), "199990000.00");
}

}  // namespace
}  // namespace tsql::testing
