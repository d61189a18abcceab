// Values written into statements: numbers keep "." whatever the locale,
// texts keep their quotes doubled and their line breaks out of the line.
#include "remotedata/text/sql_value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace {

// One value with its expected text from SqlNumber and from SqlFixed with 2 and 4 decimals.
struct NumberCase {
    double value;
    const char* shortest;
    const char* twoDecimals;
    const char* fourDecimals;
};

// The rows cover binary tails (0.1 + 0.2), values that would otherwise print with an exponent
// (1e-5), and negative zero. -0.001 loses its sign at two decimals, where it rounds to zero, but
// keeps it at four. The last row shows the difference between the forms: SqlNumber stops at 15
// significant digits, while SqlFixed prints the double's full whole part.
const NumberCase kNumbers[] = {
    {12.5, "12.5", "12.50", "12.5000"},
    {1.006, "1.006", "1.01", "1.0060"},
    {0.1 + 0.2, "0.3", "0.30", "0.3000"},
    {1e-5, "0.00001", "0.00", "0.0000"},
    {100000, "100000", "100000.00", "100000.0000"},
    {-0.0, "0", "0.00", "0.0000"},
    {-0.001, "-0.001", "0.00", "-0.0010"},
    {1234.56789, "1234.56789", "1234.57", "1234.5679"},
    {123456789012345678.0, "123456789012346000", "123456789012345680.00", "123456789012345680.0000"},
};

class SqlNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SqlNumberTest, HasItsFixedForms) {
    EXPECT_EQ(rd::SqlNumber(GetParam().value), GetParam().shortest);
    EXPECT_EQ(rd::SqlFixed(GetParam().value, 2), GetParam().twoDecimals);
    EXPECT_EQ(rd::SqlFixed(GetParam().value, 4), GetParam().fourDecimals);
}

INSTANTIATE_TEST_SUITE_P(Values, SqlNumberTest, ::testing::ValuesIn(kNumbers));

// The locale is switched for the whole process, since a formatter that consulted it would print
// "2,5" here.
TEST(SqlNumber, IgnoresACommaLocale) {
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!set) set = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    if (!set) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    EXPECT_EQ(rd::SqlNumber(2.5), "2.5");
    EXPECT_EQ(rd::SqlFixed(2.5, 2), "2.50");
    // Puts the default locale back for the tests that follow. The EXPECT checks above do not leave
    // the function when they fail, so this line is still reached.
    std::setlocale(LC_ALL, "C");
}

struct TextCase {
    const char* text;
    const char* quoted;
    const char* oneLine;
};

// In the quoted column line breaks stay inside the literal; in the oneLine column each becomes a
// char() term. The last row ends in a break and therefore in an empty literal.
const TextCase kTexts[] = {
    {"", "''", "''"},
    {"O'Neil", "'O''Neil'", "'O''Neil'"},
    {"50%", "'50%'", "'50%'"},
    {"一楼\r\n二楼", "'一楼\r\n二楼'", "'一楼'+char(13)+char(10)+'二楼'"},
    {"a\nb\rc", "'a\nb\rc'", "'a'+char(10)+'b'+char(13)+'c'"},
    {"it's\r\n", "'it''s\r\n'", "'it''s'+char(13)+char(10)+''"},
};

class SqlTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SqlTextTest, IsQuoted) {
    EXPECT_EQ(rd::SqlQuoted(GetParam().text), GetParam().quoted);
    EXPECT_EQ(rd::SqlQuotedOneLine(GetParam().text), GetParam().oneLine);
}

INSTANTIATE_TEST_SUITE_P(Texts, SqlTextTest, ::testing::ValuesIn(kTexts));

// The names reach the statement as N'' literals, so even an odd name cannot
// end the test early.
TEST(SqlExistsTest, NamesTheTableAndColumnAsLiterals) {
    EXPECT_EQ(rd::SqlTableExists("LeaveMsg"),
              "exists (select * from sysobjects where name=N'LeaveMsg' and OBJECTPROPERTY(id, N'IsUserTable') = 1)");
    EXPECT_EQ(rd::SqlColumnExists("Stock", "Weight"),
              "exists (select * from syscolumns where id=object_id(N'Stock') and name=N'Weight')");
    // A quote inside a name must come out doubled, or it would close the literal early.
    EXPECT_EQ(rd::SqlColumnExists("a'b", "c"),
              "exists (select * from syscolumns where id=object_id(N'a''b') and name=N'c')");
}

}  // namespace
