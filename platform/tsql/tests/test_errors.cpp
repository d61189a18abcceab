// Bad statements get SQL Server's error, naming what failed, and never crash
// the engine or leave half a statement behind.
#include "platform/tsql/tests/engine_fixture.h"

namespace tsql::testing {
namespace {

// Sends faulty, oversized and cut-off SQL to the engine and checks the error raised, then often
// queries Stock to see what survived. SetUp gives the tests a Stock table with one row and an
// empty Customer table, and the expected counts build on that. Statements that should fail throw
// Error, which the tests either catch themselves or check through the fixture's helpers.
class ErrorsTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up must come first because the next statement already uses s.
        EngineTest::SetUp();
        // Both tables have a Pmodel column so that an unqualified reference can be ambiguous, and
        // CompanyCode is NOT NULL without a default so that omitting it fails. The Stock row gives
        // per-row expressions such as PQuantity/0 something to evaluate.
        s->ExecuteBatch(
            "create table Stock (StockID int identity(1,1), Pmodel varchar(20), PQuantity decimal(18,2), Updatetime "
            "datetime)\n"
            "create table Customer (CustomerID int identity(1,1), CompanyCode varchar(30) not null, Pmodel "
            "varchar(20))\n"
            "insert into Stock(Pmodel,PQuantity) values('LM358', 5)");
    }
};

TEST_F(ErrorsTest, MessagesNameWhatFailed) {
    struct Case {
        const char* sql;
        int number;
        // Matched as a substring of the message, so a case pins only the wording it lists.
        const char* fragment;
    } cases[] = {
        {"select * from Stok", 208, "Invalid object name 'Stok'."},
        {"select Pmodle from Stock", 207, "Invalid column name 'Pmodle'."},
        {"select Pmodel from Stock, Customer", 209, "Ambiguous column name 'Pmodel'."},
        {"select x.Pmodel from Stock", 4104, "\"x.Pmodel\" could not be bound"},
        {"select * fromm Stock", 102, "Incorrect syntax near 'fromm'."},
        {"select 'abc", 105, "Unclosed quotation mark"},
        {"insert into Stock(Pmodel) values('a', 1)", 110, "fewer columns in the INSERT statement"},
        {"insert into Stock(Pmodel, PQuantity) values('a')", 109, "more columns in the INSERT statement"},
        {"insert into Customer(Pmodel) values('a')", 515, "Cannot insert the value NULL into column 'CompanyCode'"},
        {"select 1/0", 8134, "Divide by zero error encountered."},
        {"select PQuantity/0 from Stock", 8134, "Divide by zero error encountered."},
        {"exec sp_who", 2812, "Could not find stored procedure 'sp_who'."},
        {"select * from otherdb..Stock", 911, "Database 'otherdb' does not exist."},
        {"update Stock set Updatetime='soon'", 241, "Conversion failed when converting date and/or time"},
        {"select Pmodel from Stock union select Pmodel, PQuantity from Stock", 205, "equal number of expressions"},
        {"select * from Stock where Pmodel", 4145, "non-boolean type"},
        {"select getdate() + getdate()", 402, "incompatible in the add operator"},
    };
    for (const auto& c : cases) {
        try {
            s->ExecuteBatch(c.sql);
            // Reached only when the statement did not throw. ADD_FAILURE records it and lets the
            // remaining cases run.
            ADD_FAILURE() << c.sql << " ran";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << c.sql << ": " << e.what();
            if (c.number) EXPECT_EQ(e.Number(), c.number) << c.sql;
        }
    }
}

TEST_F(ErrorsTest, AFailingStatementChangesNothing) {
    // The third row overflows the column after two rows were written.
    s->ExecuteBatch(
        "insert into Stock(Pmodel,PQuantity) values('B', 1) insert into Stock(Pmodel,PQuantity) "
        "values('CCCCCCCCCCCCCCCCCC', 1)");
    // 'LM358' grows to nine characters and 'B' to five, both within varchar(20), but the long C
    // value no longer fits. The count of zero below shows that the rows that did fit were not kept
    // either.
    EXPECT_THROW(s->Execute("update Stock set Pmodel=Pmodel+'XXXX'"), Error);
    EXPECT_EQ(One("select count(*) from Stock where Pmodel like '%XXXX'"), "0");
    // The same overflow in an INSERT that reads its own target table. Three rows remain: one from
    // SetUp and two from this test.
    EXPECT_THROW(s->Execute("insert into Stock(Pmodel) select Pmodel+'XXXX' from Stock"), Error);
    EXPECT_EQ(One("select count(*) from Stock"), "3");
}

TEST_F(ErrorsTest, ABatchStopsAtItsFirstError) {
    // The second statement fails on converting 'x' to int when it runs, so the first has already
    // finished. Its row stays, because undoing a failed statement does not undo earlier ones in
    // the batch, and the third is never reached.
    EXPECT_THROW(s->ExecuteBatch("insert into Stock(Pmodel) values('one')\n"
                                 "insert into Stock(Pmodel) values(convert(int,'x'))\n"
                                 "insert into Stock(Pmodel) values('three')"),
                 Error);
    EXPECT_EQ(One("select count(*) from Stock where Pmodel='one'"), "1");
    EXPECT_EQ(One("select count(*) from Stock where Pmodel='three'"), "0");
}

TEST_F(ErrorsTest, DeepNestingAndHostilePatternsAreRefusedOrBounded) {
    EXPECT_EQ(ErrorNumber("select " + std::string(100000, '(') + "1" + std::string(100000, ')')), 191);
    EXPECT_EQ(ErrorNumber("select " + std::string(100000, '~') + "1"), 191);
    std::string nestedIf;
    // Each IF is the body of the one before it, so this nests 5000 levels deep without a single
    // bracket.
    for (int i = 0; i < 5000; ++i) nestedIf += "if 1=1 ";
    EXPECT_EQ(ErrorNumber(nestedIf + "select 1"), 191);
    std::string chain = "select count(*) from Stock where StockID=0";
    // The chain looks flat, but 100000 comparisons joined by OR must meet the same nesting error
    // as the brackets above. The sum below does the same for addition.
    for (int i = 1; i < 100000; ++i) chain += " or StockID=" + std::to_string(i);
    EXPECT_EQ(ErrorNumber(chain), 191);
    std::string sum = "select 1";
    for (int i = 0; i < 100000; ++i) sum += "+1";
    EXPECT_EQ(ErrorNumber(sum), 191);
    // A pattern that takes exponential time with naive backtracking.
    std::string pattern;
    for (int i = 0; i < 40; ++i) pattern += "%a";
    // Twenty letters fill varchar(20) exactly, and SetUp left a single row to update.
    s->Execute("update Stock set Pmodel='" + std::string(20, 'a') + "'");
    // The pattern needs forty a's and a final b, while the value has twenty a's and no b. The
    // answer is therefore zero, and the matcher must reach it without trying every way to split
    // the text.
    EXPECT_EQ(One("select count(*) from Stock where Pmodel like '" + pattern + "b'"), "0");
    // Three a's are enough here, so bounding the work must not lose real matches.
    EXPECT_EQ(One("select count(*) from Stock where Pmodel like '%a%a%a%'"), "1");
}

TEST_F(ErrorsTest, TruncatedAndGarbledTextsNeverCrash) {
    const std::vector<std::string> texts = {
        "select top 10 OrderCode,NeedPay-Payed From Stock where PQuantity<=0 or Pmodel like '%a[b]%' order by StockID "
        "desc",
        "update stock set pquantity=cc.cq from (select sum(PQuantity) cq, max(StockID) stockid from Stock group by "
        "Pmodel) cc "
        "where stock.stockid=cc.stockid",
        "if not exists (select * from syscolumns where id=object_id('Stock') and name='W') begin alter table Stock add "
        "W "
        "decimal(18,4); alter table Stock with nocheck add constraint DF_S_W default (0) for W end",
        "insert into Customer(CompanyCode,Pmodel) values(N'客户''一', case when 1=1 then 'x' else null end)",
        "select distinct(Pmodel) from (select top 5 *, 1 as sord from Stock union all (select top 1 *, 2 from Stock)) "
        "t order by 1",
    };
    for (const auto& text : texts) {
        // Runs from the empty string to the full text. The cut counts bytes, so it can also fall
        // inside one of the Chinese characters.
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            std::string piece = text.substr(0, cut);
            try {
                // A prefix may be valid SQL and really run, so changes pile up from piece to
                // piece. Success and Error are both accepted.
                s->ExecuteBatch(piece);
            } catch (const Error&) {
            } catch (const std::exception& e) {
                // Error is caught first, so just other standard exceptions arrive here and count
                // as failures.
                ADD_FAILURE() << "non-engine exception for \"" << piece << "\": " << e.what();
            }
            // A piece that leaves a transaction open must not carry it into the next one.
            if (s->InTransaction()) s->Rollback();
        }
    }
    // None of the texts deletes from Stock or changes its Pmodel, so the SetUp row must still be
    // there exactly once.
    EXPECT_EQ(One("select count(*) from Stock where Pmodel='LM358'"), "1");
}

}  // namespace
}  // namespace tsql::testing
