// Statements that SQL Server runs give its answer here too: signs next to
// operators, set operators, deep nesting, and what it refuses.
#include "platform/tsql/tests/engine_fixture.h"

#include <functional>

namespace tsql::testing {
namespace {

// Runs T-SQL text through the session s and compares the answer, as text, or the error with a
// fixed expectation. SetUp runs before each test and leaves t1 with a single row, x = 4, y = 'a'
// and d = 4.00, so an expression selected from t1 gives one value and a count over t1 is 1 exactly
// when the condition holds. Many expected values rest on that row, so changing it means working
// them out again. Larger inputs are built by loops, and the failing statement is streamed into the
// assertion message.
class FidelityTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        s->ExecuteBatch(
            "create table t1 (x int, y varchar(20), d decimal(10,2))\n"
            "insert into t1 values(4, 'a', 4.00)");
    }
};

// Every way of writing minus four on the right of every operator, beside
// every way of writing five on its left: the SQL handed to SQLite must never
// join two minus signs into a comment.
TEST_F(FidelityTest, OperatorsBesideSignsNeverFuse) {
    // lefts and leftValues are read by the same index, so they must stay in step. The entries with
    // x count on x = 4, which makes (x+1) equal 5.
    const std::vector<std::string> lefts = {"5", "-5", "- 5", "(5)", "(x+1)", "-(x+1)"};
    const std::vector<long long> leftValues = {5, -5, -5, 5, 5, -5};
    // Every spelling must come to -4, because one expected value serves them all. For example, -
    // (- (-4)) turns -4 into 4 and back into -4.
    const std::vector<std::string> minusFour = {"-4",
                                                "- 4",
                                                "-(4)",
                                                "- (- (-4))",
                                                "-(-(-4))",
                                                "cast(-4 as int)",
                                                "- cast(4 as int)",
                                                "- - cast(-4 as int)",
                                                "-x",
                                                "- x",
                                                "-(x)",
                                                "- -(-x)",
                                                "convert(int, '-4')",
                                                "- convert(int, '4')",
                                                "(-4)",
                                                "- + 4"};
    // C++ division truncates toward zero and the remainder takes the sign of the dividend, as in
    // T-SQL, so the lambdas can supply the answers: 5 / -4 is -1, 5 % -4 is 1 and -5 % -4 is -1.
    const std::vector<std::pair<std::string, std::function<long long(long long, long long)>>> ops = {
        {"+", [](long long a, long long b) { return a + b; }}, {"-", [](long long a, long long b) { return a - b; }},
        {"*", [](long long a, long long b) { return a * b; }}, {"/", [](long long a, long long b) { return a / b; }},
        {"%", [](long long a, long long b) { return a % b; }},
    };
    for (size_t l = 0; l < lefts.size(); ++l)
        for (const auto& [op, f] : ops)
            for (const auto& right : minusFour) {
                std::string want = std::to_string(f(leftValues[l], -4));
                std::string spaced = "select " + lefts[l] + " " + op + " " + right + " from t1";
                EXPECT_EQ(One(spaced), want) << spaced;
                // Only a minus directly before a leading minus is left out. Forms such as 5-(-4)
                // and 5-cast(-4 as int) still run without blanks.
                if (op == "-" && right[0] == '-') continue;  // "--" would be a comment in the statement too
                std::string tight = "select " + lefts[l] + op + right + " from t1";
                EXPECT_EQ(One(tight), want) << tight;
            }
}

TEST_F(FidelityTest, SignedDecimalsAndComparisons) {
    // The expected text also fixes the scale: 5 minus decimal(10,2) -9 prints 14.00, 2.5 - -1.5
    // keeps one decimal, and the float sum prints plain 3. The '--' inside a string literal must
    // stay data.
    struct Case {
        const char* sql;
        const char* want;
    } cases[] = {
        {"SELECT 1 - CAST(-4 AS INT)", "5"},
        {"SELECT 91 - - CAST(36 AS INTEGER)", "127"},
        {"SELECT 5 - CONVERT(decimal(10,2),'-9')", "14.00"},
        {"SELECT 1 - (-(-(-4)))", "5"},
        {"SELECT d - -d from t1", "8.00"},
        {"SELECT 2.5 - -1.5", "4.0"},
        {"SELECT count(*) from t1 where x - -1 = 5", "1"},
        {"SELECT count(*) from t1 where -x < - -3", "1"},
        {"SELECT 1e0 - -2e0", "3"},
        {"SELECT y + '--' + y from t1", "a--a"},
    };
    for (const auto& c : cases) EXPECT_EQ(One(c.sql), c.want) << c.sql;
}

TEST_F(FidelityTest, ExceptAndIntersectWithIntersectBindingTighter) {
    s->ExecuteBatch("create table n (v int)\ninsert into n values(1) insert into n values(2) insert into n values(3)");
    // Joins the first column in the order the rows arrive, so queries with several different
    // values need an ORDER BY. No rows give an empty string.
    auto values = [&](const std::string& sql) {
        std::string out;
        for (const auto& row : s->Query(sql).rows) out += (out.empty() ? "" : ",") + row[0].ToString();
        return out;
    };
    EXPECT_EQ(values("select v from n except select 2 order by 1"), "1,3");
    EXPECT_EQ(values("select v from n intersect select 2"), "2");
    // INTERSECT first: 1,2,3 except (2 intersect 3) keeps 1,2,3.
    EXPECT_EQ(values("select v from n except select 2 intersect select 3 order by 1"), "1,2,3");
    // Left to right otherwise: (1,2,3 except 2) union 2.
    EXPECT_EQ(values("select v from n except select 2 union select 2 order by 1"), "1,2,3");
    // 2 intersect 3 is empty and is worked out first, which leaves 1. Going left to right would
    // give an empty result instead.
    EXPECT_EQ(values("select 1 union select 2 intersect select 3 order by 1"), "1");
    EXPECT_EQ(values("select 5 intersect select 5 intersect select 6"), "");
    EXPECT_EQ(values("(select v from n intersect select 1) union all select 1"), "1,1");
    EXPECT_EQ(values("select count(*) from (select v from n except select v from n where v > 1) q"), "1");
    EXPECT_NE(ErrorOf("select v from n except select v, v from n").find("equal number of expressions"),
              std::string::npos);
    // v + 1 is not a column of the combined result, so it cannot be sorted by.
    EXPECT_NE(ErrorOf("select v from n intersect select 1 from n order by v + 1").find("ORDER BY items"),
              std::string::npos);
}

// Conditions nested thirty to forty levels, as generated filters are, run:
// the translation nests no deeper than the statement.
TEST_F(FidelityTest, DeeplyParenthesisedConditionsRun) {
    // Puts n copies of open before the leaf and n of close after it: n = 2 with "(", "x" and "+1)"
    // gives ((x+1)+1).
    auto nested = [](int n, const std::string& open, const std::string& leaf, const std::string& close) {
        std::string s;
        for (int i = 0; i < n; ++i) s += open;
        s += leaf;
        for (int i = 0; i < n; ++i) s += close;
        return s;
    };
    for (int n : {30, 40}) {
        // Each condition is true for the row of t1, so the count must be 1. With n = 30 the
        // additions reach 34 > 0 and the subtractions 4 - 30 = -26 < 0. An even number of nots
        // cancels out and needs the true leaf x=4, an odd number the false one.
        const std::vector<std::string> conditions = {
            nested(n, "(", "x=4", ")"),           nested(n, "(x=1 or ", "x=4", ")"),
            nested(n, "(x<9 and ", "x=4", ")"),   nested(n, "(", "x=4", " or x=1)"),
            nested(n, "(", "y='a'", " and x<9)"), nested(n, "(", "x", "+1)") + ">0",
            nested(n, "(", "d", "-1)") + "<0",    nested(n, "not (", n % 2 ? "x<>4" : "x=4", ")"),
        };
        for (const auto& c : conditions) {
            std::string sql = "select count(*) from t1 where " + c;
            EXPECT_EQ(One(sql), "1") << sql.substr(0, 120);
        }
    }
    // Long flat chains stay flat.
    std::string ors = "x=0", sum = "x";
    // Builds 800 comparisons, x=0 to x=799, of which only x=4 holds, and a sum of 800 terms, 800 *
    // 4 = 3200.
    for (int i = 1; i < 800; ++i) {
        ors += " or x=" + std::to_string(i);
        sum += "+x";
    }
    EXPECT_EQ(One("select count(*) from t1 where " + ors), "1");
    EXPECT_EQ(One("select " + sum + " from t1"), "3200");
}

TEST_F(FidelityTest, RefusesWhatSqlServerRefuses) {
    EXPECT_EQ(ErrorNumber("update t1 set x=3, x=4"), 264);
    // X and x name the same column, so the repeat must be found without regard to case and with
    // another column between.
    EXPECT_EQ(ErrorNumber("update t1 set X=3, y='b', x=4"), 264);
    // Neither refused update may have changed the row.
    EXPECT_EQ(One("select x from t1"), "4");
    EXPECT_NE(ErrorOf("create view v as select x from t1").find("not supported"), std::string::npos);
    EXPECT_NE(ErrorOf("drop view v").find("not supported"), std::string::npos);
}

}  // namespace
}  // namespace tsql::testing
