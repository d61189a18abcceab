// RAISERROR lets a batch stop itself with a message of its own: the guards of
// the client's document batches depend on the message reaching the user and
// on the whole batch rolling back.
#include "platform/tsql/tests/engine_fixture.h"
#include "platform/tsql/raiserror.h"

namespace tsql::testing {
namespace {

// Most tests here send T-SQL through the fixture's session and read the outcome back as an error
// text, an error number or a query value, while the formatting test calls FormatRaiserrorMessage
// directly and needs no database. Each fixture test starts from one seeded row, StockID 1 with
// quantity 100, so the row counts and sums below are measured against it. ErrorOf gives an empty
// string when the batch ran through, which is how the tests tell a notice or a quiet guard from a
// stop.
class RaiserrorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        s->ExecuteBatch(
            "create table Stock (StockID int identity(1,1), Pmodel varchar(20), PQuantity decimal(18,2))\n"
            "insert into Stock(Pmodel,PQuantity) values('LM358', 100)");
    }
};

// Arguments arrive as text even for numeric placeholders. A width counts the sign, so -42 under
// %05d becomes -0042, with the zeros after the minus. %% uses up no argument, and a placeholder
// with none left prints (null).
TEST(RaiserrorFormat, PlaceholdersTakeTheArgumentsInTurn) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {"库存已被删除", {}, "库存已被删除"},
        {"单据 %s 已被占用", {"XS-0001"}, "单据 XS-0001 已被占用"},
        {"%d of %i left, %u", {"3", "-7", "9"}, "3 of -7 left, 9"},
        {"100%% done", {}, "100% done"},
        {"[%5d][%-5d][%05d]", {"42", "42", "-42"}, "[   42][42   ][-0042]"},
        {"[%.3s][%6s]", {"abcdef", "ab"}, "[abc][    ab]"},
        {"%x %X %#x %o", {"255", "255", "255", "8"}, "ff FF 0xff 10"},
        {"%+d %ld %I64d", {"5", "6", "7"}, "+5 6 7"},
        {"missing %s and %d", {"one"}, "missing one and (null)"},
        {"no placeholder %q stays", {"x"}, "no placeholder %q stays"},
        {"trailing %", {}, "trailing %"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatRaiserrorMessage(c.format, c.args), c.expected) << c.format;
}

TEST_F(RaiserrorTest, AnErrorSeverityStopsTheBatchWithItsMessage) {
    EXPECT_EQ(ErrorOf("RAISERROR('库存已被删除',16,1)"), "库存已被删除");
    EXPECT_EQ(ErrorNumber("RAISERROR('库存已被删除',16,1)"), 50000);
    EXPECT_EQ(ErrorOf("raiserror(N'单据 %s 已被占用', 11, 2, 'XS-1') with nowait"), "单据 XS-1 已被占用");
    // Statements after it never run.
    EXPECT_NE(ErrorOf("RAISERROR('stop',16,1) insert into Stock(Pmodel,PQuantity) values('X',1)"), "");
    // Only the seeded row is counted, so the insert behind the RAISERROR did not run.
    EXPECT_EQ(One("select count(*) from Stock"), "1");
}

// Severity 10 is a notice, while 11 already stops the batch in the test above.
TEST_F(RaiserrorTest, ANoticeSeverityLetsTheBatchGoOn) {
    EXPECT_EQ(ErrorOf("RAISERROR('just so you know',10,1) insert into Stock(Pmodel,PQuantity) values('X',1)"), "");
    EXPECT_EQ(One("select count(*) from Stock"), "2");
}

TEST_F(RaiserrorTest, GuardsRollTheWholeTransactionBack) {
    // The lowering finds its row: the guard stays quiet and both changes stay.
    s->RunInTransaction([](Session& t) {
        // @@ROWCOUNT belongs to the statement just before it, so the guard must directly follow
        // its update. Here 100 - 40 = 60 stays on row 1 and the new row brings 40, which makes the
        // sum 100.00 again.
        t.ExecuteBatch(
            "update Stock set PQuantity=PQuantity-40 where StockID=1\n"
            "IF @@ROWCOUNT=0 RAISERROR('库存已被删除',16,1)\n"
            "insert into Stock(Pmodel,PQuantity) values('LM358', 40)");
    });
    EXPECT_EQ(One("select sum(PQuantity) from Stock"), "100.00");
    // The row is gone: the guard stops the batch and nothing of it stays.
    try {
        s->RunInTransaction([](Session& t) {
            // The insert comes first so that the rollback has a finished change to undo. No row
            // has StockID 99, so the update touches nothing and the guard fires.
            t.ExecuteBatch(
                "insert into Stock(Pmodel,PQuantity) values('NE555', 1)\n"
                "update Stock set PQuantity=PQuantity-1 where StockID=99\n"
                "IF @@ROWCOUNT=0 RAISERROR('库存已被删除',16,1)");
        });
        ADD_FAILURE() << "the guard let the batch through";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "库存已被删除");
    }
    EXPECT_EQ(One("select count(*) from Stock where Pmodel='NE555'"), "0");
    EXPECT_EQ(ErrorOf("IF EXISTS(SELECT 1 FROM Stock WHERE Pmodel='LM358') RAISERROR('单据号已被占用',16,1)"),
              "单据号已被占用");
    EXPECT_EQ(ErrorOf("IF EXISTS(SELECT 1 FROM Stock WHERE Pmodel='none') RAISERROR('单据号已被占用',16,1)"), "");
}

// Calls that break the grammar give 102, a column name as an argument among them. A message number
// parses, but 50001 has no stored text, which is error 18054.
TEST_F(RaiserrorTest, MalformedCallsAreRefusedClearly) {
    struct Case {
        const char* sql;
        int number;
    } cases[] = {
        {"RAISERROR('x')", 102},          {"RAISERROR('x',16)", 102},
        {"RAISERROR 'x', 16, 1", 102},    {"RAISERROR('x',16,1) with sometimes", 102},
        {"RAISERROR('x','high',1)", 102}, {"RAISERROR('x',16,1,Pmodel)", 102},
        {"RAISERROR(50001,16,1)", 18054},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorNumber(c.sql), c.number) << c.sql;
}

}  // namespace
}  // namespace tsql::testing
