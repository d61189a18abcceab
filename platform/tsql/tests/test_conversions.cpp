// Implicit conversions by SQL Server's type precedence and the explicit ones
// of CONVERT and CAST with the date styles the windows use.
#include "platform/tsql/tests/engine_fixture.h"

namespace tsql::testing {
namespace {

class ConversionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The number 6 goes into a varchar column and is kept as text. Row 1 of Ord has the
        // current time and row 2 a fixed one with nulls beside it; the tests below pick them by
        // id.
        s->ExecuteBatch(
            "create table printset (setname varchar(50), setvalue varchar(50))\n"
            "insert into printset values('sellprintrows', 6)\n"
            "insert into printset values('OrderSellSign', 'XS')\n"
            "create table Ord (id int identity(1,1), createtime datetime, Amount decimal(18,2), Payed money, Code "
            "varchar(20))\n"
            "insert into Ord(createtime,Amount,Payed,Code) values(getdate(), 10.5, 3, '7')\n"
            "insert into Ord(createtime,Amount,Payed,Code) values('2020-03-04 05:06:07', NULL, 1.25, NULL)");
    }
};

TEST_F(ConversionsTest, TextComparedWithNumberComparesAsNumber) {
    // The comparison with 6 turns setvalue into int, so the row with 'XS' has to go before the
    // queries can run.
    s->ExecuteBatch("delete printset where setname='OrderSellSign'");
    EXPECT_EQ(One("select setvalue from printset where setvalue=6"), "6");
    // The text '7' meets a decimal and is compared as a number; as texts, '7' and '7.0' would
    // differ.
    EXPECT_EQ(One("select count(*) from Ord where Code=7.0"), "1");
    EXPECT_EQ(One("select count(*) from Ord where convert(varchar, year(createtime))=year(getdate())"), "1");
    EXPECT_EQ(One("select count(*) from Ord where convert(smallint, month(createtime))=3"), "1");
    // A text that is no number fails as SQL Server fails it.
    s->ExecuteBatch("insert into printset values('OrderSellSign', 'XS')");
    // ErrorOf gives "" when the text runs, and the search in it then fails the test. The message
    // has to name the value and both types.
    EXPECT_NE(ErrorOf("select count(*) from printset where setvalue=6 or setvalue=1")
                  .find("Conversion failed when converting the varchar value 'XS' to data type int"),
              std::string::npos);
}

TEST_F(ConversionsTest, PlusConcatenatesTextAndPropagatesNull) {
    EXPECT_EQ(One("select 'a'+'b'+'c'"), "abc");
    // Code is null in row 2, and a null operand makes the whole sum null.
    EXPECT_EQ(One("select Code+'x' from Ord where id=2"), "NULL");
    // int ranks above varchar, so the text becomes a number and the plus adds.
    EXPECT_EQ(One("select '1'+1"), "2");
    // Without the convert, int would win here too, and 'No.' would have to be read as a number.
    EXPECT_EQ(One("select 'No.'+convert(varchar, id) from Ord where id=2"), "No.2");
}

// The answers are compared as text, so their scale is checked along with their value. Row 1 holds
// 10.50 and 3: the last case is (31.50 - 3) * 100 / 31.50, that is 2850 / 31.50 = 90.476190. 7/2
// stays whole, while 7/2.0 keeps decimals.
TEST_F(ConversionsTest, ArithmeticFollowsPrecedence) {
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"Amount+1", "11.50"},
        {"Amount-Payed", "7.5000"},
        {"Amount*2", "21.00"},
        {"Payed*Payed", "9.0000"},
        {"7/2", "3"},
        {"7/2.0", "3.500000"},
        {"-1*Amount-Payed", "-13.5000"},
        {"Amount*-1", "-10.50"},
        {"(Amount*3-Payed)*100/(Amount*3)", "90.476190"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(One(std::string("select ") + c.expr + " from Ord where id=1"), c.expected) << c.expr;
}

TEST_F(ConversionsTest, DatetimePlusOrMinusNumbersMovesDays) {
    EXPECT_EQ(One("select createtime-3 from Ord where id=2"), "2020-03-01 05:06:07.000");
    // Half a day is twelve hours, so 05:06:07 becomes 17:06:07.
    EXPECT_EQ(One("select createtime+0.5 from Ord where id=2"), "2020-03-04 17:06:07.000");
    // Row 1 was made moments ago, so only the row of 2020 is older than three days.
    EXPECT_EQ(One("select count(*) from Ord where createtime<getdate()-3"), "1");
}

// The day (4) and the month (3) differ, so styles that put the month first (101, 110) and the one
// that puts the day first (103) cannot be confused. Style 0 fills a one-digit day and hour with a
// blank.
TEST_F(ConversionsTest, ConvertWritesTheDateStyles) {
    struct Case {
        int style;
        const char* expected;
    } cases[] = {
        {110, "03-04-2020"},
        {120, "2020-03-04 05:06:07"},
        {112, "20200304"},
        {111, "2020/03/04"},
        {101, "03/04/2020"},
        {108, "05:06:07"},
        {121, "2020-03-04 05:06:07.000"},
        {23, "2020-03-04"},
        {102, "2020.03.04"},
        {103, "04/03/2020"},
        {0, "Mar  4 2020  5:06AM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(One("select convert(varchar(30), createtime, " + std::to_string(c.style) + ") from Ord where id=2"),
                  c.expected)
            << c.style;
    // The length cuts the 19 characters of style 120 after the date.
    EXPECT_EQ(One("select convert(varchar(10), createtime, 120) from Ord where id=2"), "2020-03-04");
    // Both sides keep only the day, so row 1 equals today whatever its time.
    EXPECT_EQ(One("select count(*) from Ord where CONVERT(VARCHAR(10), createtime, 110)=CONVERT(VARCHAR(10), "
                  "getdate(), 110)"),
              "1");
    // An unknown style is refused instead of falling back to a default form.
    EXPECT_EQ(ErrorNumber("select convert(varchar, getdate(), 999)"), 281);
}

// Fractions are cut toward zero on the way to int: 2.9 gives 2 and -2.9 gives -2. Money shows four
// places as a value but two as varchar. A number cast to datetime counts days from 1900-01-01, so
// 1 is the second of January. A GUID comes back in capitals and braces.
TEST_F(ConversionsTest, ConvertAndCastBetweenTypes) {
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"convert(int, '42')", "42"},
        {"convert(int, 2.9)", "2"},
        {"cast(-2.9 as int)", "-2"},
        {"convert(decimal(18,2), '3.14159')", "3.14"},
        {"cast('12' as money)", "12.0000"},
        {"convert(varchar, 12.50)", "12.50"},
        {"convert(varchar, cast(3 as money))", "3.00"},
        {"convert(datetime, '2026-1-5')", "2026-01-05 00:00:00.000"},
        {"cast(1 as datetime)", "1900-01-02 00:00:00.000"},
        {"convert(float, '1.5')", "1.5"},
        {"convert(varchar(3), 'abcdef')", "abc"},
        {"convert(bit, 5)", "1"},
        {"cast(null as int)", "NULL"},
        {"convert(uniqueidentifier, '{5a1b2c3d-1111-2222-3333-444455556666}')",
         "{5A1B2C3D-1111-2222-3333-444455556666}"},
    };
    for (const auto& c : cases) EXPECT_EQ(One(std::string("select ") + c.expr), c.expected) << c.expr;
}

// The number depends on the target type: text that is no number gives 245 for int but 8114 for
// decimal. The date is well formed but has a thirteenth month.
TEST_F(ConversionsTest, FailedConversionsSayWhat) {
    struct Case {
        const char* sql;
        int number;
    } cases[] = {
        {"select convert(int, 'x1')", 245},
        {"select convert(datetime, '2026-13-01')", 241},
        {"select convert(decimal(10,2), 'abc')", 8114},
        {"select cast('zz' as uniqueidentifier)", 8169},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorNumber(c.sql), c.number) << c.sql;
}

}  // namespace
}  // namespace tsql::testing
