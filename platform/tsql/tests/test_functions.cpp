// The built-in functions the windows use, each against SQL Server's answer.
#include "platform/tsql/tests/engine_fixture.h"

#include <regex>

namespace tsql::testing {
namespace {

// Evaluates built-in functions in SELECT statements and compares the text of the answer, or the
// error number, with fixed values. Scalar functions run from tables of literals, one statement for
// each entry. The tests on GUIDs, aggregates and column text create a table of their own first,
// and the last two read the result cell by cell. A NULL compares as the text "NULL" through One,
// but has to be asked for with IsNull() on a cell.
class FunctionsTest : public EngineTest {};

TEST_F(FunctionsTest, ScalarFunctionsGiveSqlServersAnswers) {
    // Many entries are edge cases. len counts characters and drops trailing blanks, while
    // datalength counts bytes: two for each Chinese character and one for a, so 5. substring from
    // 0 for 3 covers positions 0 to 2, and position 0 holds nothing, so "ab" is left. round keeps
    // the scale of its argument, and a third argument of 1 truncates. datediff counts boundaries
    // crossed, not time elapsed: two minutes across midnight are one day. dateadd falls back to
    // the last day of a shorter month.
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"isnull(NULL, 'x')", "x"},
        {"isnull('a', 'x')", "a"},
        {"isnull(null, 0)", "0"},
        {"coalesce(NULL, NULL, 3)", "3"},
        {"nullif(1, 1)", "NULL"},
        {"len('abc  ')", "3"},
        {"len('运放')", "2"},
        {"len('')", "0"},
        {"datalength('运放a')", "5"},
        {"charindex('c', 'abcabc')", "3"},
        {"charindex('c', 'abcabc', 4)", "6"},
        {"charindex('z', 'abc')", "0"},
        {"'a'+char(13)+char(10)+'b'", "a\r\nb"},
        {"char(65)", "A"},
        {"char(256)", "NULL"},
        {"char(null)", "NULL"},
        {"substring('abcdef', 2, 3)", "bcd"},
        {"substring('abcdef', 0, 3)", "ab"},
        {"substring('运放芯片', 2, 2)", "放芯"},
        {"left('abcdef', 2)", "ab"},
        {"right('abcdef', 2)", "ef"},
        {"replace('a-b-c', '-', '')", "abc"},
        {"ltrim('  a ')", "a "},
        {"rtrim('  a  ')", "  a"},
        {"upper('abc')", "ABC"},
        {"lower('ABC')", "abc"},
        {"abs(-2.50)", "2.50"},
        {"abs(-3)", "3"},
        {"round(2.345, 2)", "2.350"},
        {"round(-2.345, 2)", "-2.350"},
        {"round(2.345, 2, 1)", "2.340"},
        {"round(1234, -2)", "1200"},
        {"ceiling(2.1)", "3"},
        {"floor(-2.1)", "-3"},
        {"year('2026-03-04')", "2026"},
        {"month('2026-03-04')", "3"},
        {"day('2026-03-04')", "4"},
        {"datediff(day, '2026-01-31 23:59', '2026-02-01 00:01')", "1"},
        {"datediff(month, '2025-12-31', '2026-01-01')", "1"},
        {"datediff(year, '2025-12-31', '2026-01-01')", "1"},
        {"datediff(hour, '2026-01-01 10:59', '2026-01-01 11:00')", "1"},
        {"datediff(dd, '2026-01-10', '2026-01-01')", "-9"},
        {"dateadd(day, 3, '2026-01-30')", "2026-02-02 00:00:00.000"},
        {"dateadd(month, 1, '2026-01-31')", "2026-02-28 00:00:00.000"},
        {"dateadd(yy, -1, '2024-02-29')", "2023-02-28 00:00:00.000"},
        {"dateadd(minute, 90, '2026-01-01')", "2026-01-01 01:30:00.000"},
        {"datepart(weekday, '2026-01-04')", "1"},
        {"datepart(quarter, '2026-05-01')", "2"},
        {"isnumeric('12.5')", "1"},
        {"isnumeric('abc')", "0"},
        {"case when 1=1 then 'y' else 'n' end", "y"},
        {"case 2 when 1 then 'a' when 2 then 'b' end", "b"},
        {"case when 1=0 then 1 end", "NULL"},
    };
    for (const auto& c : cases) EXPECT_EQ(One(std::string("select ") + c.expr), c.expected) << c.expr;
}

TEST_F(FunctionsTest, GetdateIsLocalTimeFixedWithinAStatement) {
    std::string now = One("select getdate()");
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d\d\d)"))) << now;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    EXPECT_EQ(now.substr(0, 10), today);
    // Both calls must give the same instant; a clock read for each call could differ by a
    // millisecond now and then.
    EXPECT_EQ(One("select case when getdate()=getdate() then 1 else 0 end"), "1");
}

TEST_F(FunctionsTest, NewidGivesDistinctGuids) {
    s->ExecuteBatch("create table G (g uniqueidentifier)");
    // Each insert is a statement of its own, so newid() has to give a new value across statements.
    for (int i = 0; i < 50; ++i) s->Execute("insert into G values(newid())");
    EXPECT_EQ(One("select count(distinct g) from G"), "50");
    EXPECT_TRUE(
        std::regex_match(One("select top 1 g from G"), std::regex(R"(\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\})")));
}

TEST_F(FunctionsTest, AggregatesKeepExactTypes) {
    // 'x' and 'X' are equal under the collation and form one group, so three rows give two groups.
    // The group of y has only a NULL in d.
    s->ExecuteBatch(
        "create table A (k varchar(10), n int, d decimal(18,2))\n"
        "insert into A values('x', 1, 1.10) insert into A values('X', 2, 2.20) insert into A values('y', 4, NULL)");
    ResultSet r = s->Query(
        "select k, count(*) c, count(d) cd, sum(n) sn, sum(d) sd, avg(n) an, avg(d) ad, min(d) mi, max(k) mk"
        " from A group by k order by k");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][1].ToString(), "2");
    EXPECT_EQ(r.rows[0][4].ToString(), "3.30");
    EXPECT_EQ(r.rows[0][5].ToString(), "1");  // avg of int truncates
    // 3.30 / 2 gives 1.650000: the average of a decimal(18,2) is returned with six decimals.
    EXPECT_EQ(r.rows[0][6].ToString(), "1.650000");
    EXPECT_EQ(r.rows[1][2].ToString(), "0");
    // A sum over nothing but NULLs is NULL, not 0, although count(d) for the same group is 0.
    EXPECT_TRUE(r.rows[1][4].IsNull());
    // Without GROUP BY an aggregate over no rows still returns one row.
    EXPECT_EQ(One("select sum(d) from A where 1=2"), "NULL");
    EXPECT_EQ(ErrorNumber("select sum(k) from A"), 8117);
}

// The answers themselves are corpus cases (builtins.cases); here the error
// numbers, and the values of a column run through the same functions.
TEST_F(FunctionsTest, FunctionsOutsideTheirDomainCarrySqlServersNumbers) {
    // A number of 0 stands for a statement that runs without error: the try_ functions give NULL
    // where a plain conversion would fail. 2026 is not a leap year, so 29 February is refused like
    // month 13.
    struct Case {
        const char* sql;
        int number;
    } cases[] = {
        {"select sqrt(-1)", 3623},
        {"select log(0)", 3623},
        {"select acos(2)", 3623},
        {"select power(0, -1)", 3623},
        {"select exp(1000)", 8115},
        {"select datefromparts(2026, 13, 1)", 289},
        {"select datetimefromparts(2026, 2, 29, 0, 0, 0, 0)", 289},
        {"select translate('abc', 'ab', 'x')", 9828},
        {"select try_convert(int, 'x'), try_cast('9999999999' as int), try_convert(datetime, '2026-02-30')", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorNumber(c.sql), c.number) << c.sql;
}

TEST_F(FunctionsTest, TextFunctionsWorkOnColumnsByCharacters) {
    s->ExecuteBatch("create table P (m varchar(50), n int)");
    s->ExecuteBatch("insert into P values('型号AB', 1) insert into P values(NULL, -3) insert into P values('12', 2)");
    // Ordering by n puts the row with the NULL model first (-3), then '型号AB' (1), then '12' (2);
    // the row indexes below depend on it.
    ResultSet r = s->Query(
        "select reverse(m), stuff(m, 2, 1, '-'), unicode(m), concat(m, n), sign(n), try_convert(int, m), "
        "patindex('%AB%', m), replicate(m, n) from P order by n");
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_TRUE(r.rows[0][0].IsNull());
    // concat treats the NULL model as an empty string, where + would make the whole result NULL.
    EXPECT_EQ(r.rows[0][3].ToString(), "-3");
    EXPECT_EQ(r.rows[0][4].ToString(), "-1");
    EXPECT_EQ(r.rows[1][0].ToString(), "BA号型");
    EXPECT_EQ(r.rows[1][1].ToString(), "型-AB");
    EXPECT_EQ(r.rows[1][2].ToString(), "22411");
    EXPECT_TRUE(r.rows[1][5].IsNull());
    // AB starts at the third character; counting bytes would give a higher position.
    EXPECT_EQ(r.rows[1][6].ToString(), "3");
    EXPECT_EQ(r.rows[1][7].ToString(), "型号AB");
    EXPECT_EQ(r.rows[2][5].ToString(), "12");
    EXPECT_EQ(r.rows[2][7].ToString(), "1212");
}

TEST_F(FunctionsTest, UnknownFunctionsAreNamed) {
    EXPECT_EQ(ErrorOf("select frobnicate(1)"), "'frobnicate' is not a recognized built-in function name.");
    // SQLite has a function of this name, but a statement must not reach it: it is refused as
    // unknown, like any other name.
    EXPECT_EQ(ErrorNumber("select load_extension('x')"), 195);
}

}  // namespace
}  // namespace tsql::testing
