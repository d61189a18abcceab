// Types as SQL Server keeps them: identity, GUIDs, bits, exact money and
// decimals, datetimes from the texts clients write, varchar limits in GBK bytes.
#include "platform/tsql/tests/engine_fixture.h"

namespace tsql::testing {
namespace {

// The fixture's session s runs the SQL. As the tests use them, One gives a query's single value as
// text, ErrorNumber gives 0 and ErrorOf an empty text when the statement succeeds.
class TypesTest : public EngineTest {};

// Plan1 has its identity leading a composite key and Ding has it outside the key. Both count from
// 1 by 1, so the second row of each table reads 2.
TEST_F(TypesTest, IdentityAnywhereBesideCompositeOrGuidKeys) {
    s->ExecuteBatch(
        "create table Plan1 (id int IDENTITY(1,1) not null, Creator varchar(50) not null, Title varchar(50),"
        " constraint PK_Plan1 primary key clustered (id, Creator))\n"
        "create table Ding (DingGUID uniqueidentifier not null, ID int identity(1,1) not null, Code varchar(10),"
        " constraint PK_Ding primary key clustered (DingGUID))");
    s->ExecuteBatch(
        "insert into Plan1(Creator,Title) values('a','x') insert into Plan1(Creator,Title) values('b','y')");
    // The keys come from newid() and follow no order, so the checks below find their rows by Code.
    s->ExecuteBatch(
        "insert into Ding(DingGUID,Code) values(newid(),'d1') insert into Ding(DingGUID,Code) values(newid(),'d2')");
    EXPECT_EQ(One("select max(id) from Plan1"), "2");
    EXPECT_EQ(One("select ID from Ding where Code='d2'"), "2");
    // A deleted identity is not handed out again.
    s->ExecuteBatch("delete Ding where ID=2 insert into Ding(DingGUID,Code) values(newid(),'d3')");
    // ID 2 was the highest when it was deleted. Numbering from max(ID)+1 would hand out 2 again; 3
    // shows that the counter does not depend on the rows left.
    EXPECT_EQ(One("select ID from Ding where Code='d3'"), "3");
    ResultSet r = s->Query("select * from Ding");
    // ASSERT ends the test here on a wrong count, since the lines below index columns 1 and 2.
    ASSERT_EQ(r.columns.size(), 3u);
    EXPECT_TRUE(r.columns[1].identity);
    EXPECT_TRUE(r.columns[1].readOnly);
    EXPECT_FALSE(r.columns[2].readOnly);
}

TEST_F(TypesTest, IdentityRejectsExplicitValuesAndUpdates) {
    s->ExecuteBatch("create table T (ID int identity(1,1) not null, v int)");
    // 544 is SQL Server's error for an explicit value in an identity column, 8102 the one for
    // updating it.
    EXPECT_EQ(ErrorNumber("insert into T(ID,v) values(5,1)"), 544);
    s->ExecuteBatch("insert into T(v) values(1)");
    EXPECT_EQ(ErrorNumber("update T set ID=9"), 8102);
}

TEST_F(TypesTest, GuidTextsWithOrWithoutBracesInAnyCaseAreOneValue) {
    s->ExecuteBatch("create table G (g uniqueidentifier not null, n int)");
    // Stored from lower case with braces, the value must match all three spellings below and read
    // back in upper case with braces.
    s->ExecuteBatch("insert into G values('{5a1b2c3d-1111-2222-3333-444455556666}', 1)");
    struct Case {
        const char* literal;
    } cases[] = {
        {"'{5A1B2C3D-1111-2222-3333-444455556666}'"},
        {"'5a1b2c3d-1111-2222-3333-444455556666'"},
        {"'{5A1b2C3d-1111-2222-3333-444455556666}'"},
    };
    for (const auto& c : cases) EXPECT_EQ(One(std::string("select n from G where g=") + c.literal), "1") << c.literal;
    EXPECT_EQ(One("select g from G"), "{5A1B2C3D-1111-2222-3333-444455556666}");
    EXPECT_EQ(ErrorNumber("insert into G values('not a guid', 2)"), 8169);
}

TEST_F(TypesTest, BitStoresEveryNonZeroAsOne) {
    s->ExecuteBatch("create table B (b bit)");
    s->ExecuteBatch(
        "insert into B values(-1) insert into B values(0) insert into B values(7) insert into B values('true')");
    // -1, 7 and 'true' become the three ones; only 0 stays zero.
    EXPECT_EQ(One("select count(*) from B where b=1"), "3");
    EXPECT_EQ(One("select count(*) from B where b=0"), "1");
}

TEST_F(TypesTest, SmallIntegerRangesAreChecked) {
    s->ExecuteBatch("create table I (t tinyint, s smallint)");
    // tinyint runs from 0 to 255 and smallint from -32768 to 32767, so 256 is the first value too
    // large.
    EXPECT_EQ(ErrorNumber("insert into I(t) values(256)"), 220);
    EXPECT_EQ(ErrorNumber("insert into I(s) values(40000)"), 220);
    // Both limits themselves must be accepted; 0 means that no error was raised.
    EXPECT_EQ(ErrorNumber("insert into I(t,s) values(255,-32768)"), 0);
}

// The numbers behind the messages: an int literal folded into a narrower
// type is 220, a text 248, every other value that leaves the type of the
// column it is written to, or of a conversion, 8115; so is a float overflow.
TEST_F(TypesTest, OverflowsCarrySqlServersErrorNumbers) {
    s->ExecuteBatch("create table R (i int, s smallint, b bigint, f float) create table Src (v int)");
    // The lowest int has no positive counterpart: abs(v), -v and v / -1 all come to 2147483648,
    // one more than an int holds. The bigint case that expects 0 starts one above the lowest
    // bigint, so its quotient 9223372036854775807 still fits.
    s->ExecuteBatch("insert into Src values(-2147483648)");
    struct Case {
        const char* sql;
        int number;
    } cases[] = {
        {"insert into R(s) values(40000)", 220},
        {"insert into R(i) values('2147483648')", 248},
        {"select cast('99999' as smallint)", 248},
        {"insert into R(i) values(abs(-2147483648))", 8115},
        {"insert into R(i) values(2147483648)", 8115},
        {"insert into R(i) select -v from Src", 8115},
        {"update Src set v = abs(v)", 8115},
        {"insert into R(b) values(1e19)", 8115},
        {"insert into R(f) values(1e308 * 10)", 8115},
        {"select 1e308 * 10", 8115},
        {"select -1e308 - 1e308", 8115},
        {"select 1e308 / 1e-10", 8115},
        {"select cast(2147483648.0 as int)", 8115},
        {"select cast(f as int) from (select 3e9 f) x", 8115},
        {"select convert(smallint, v) from Src", 8115},
        // a result the type cannot hold is refused by the read as well
        {"select abs(v) from Src", 8115},
        {"select -v from Src", 8115},
        {"select v / -1 from Src", 8115},
        {"select sum(v) from (select 2147483647 v union all select 1) x", 8115},
        {"select cast(-9223372036854775807 as bigint) / -1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorNumber(c.sql), c.number) << c.sql;
    // Each insert into R above was refused, so a row here would mean that a failing statement had
    // stored something. The next check shows the same for the failed update of Src.
    EXPECT_EQ(One("select count(*) from R"), "0");
    EXPECT_EQ(One("select v from Src"), "-2147483648");
    // Within range the same roads store, a real losing its fraction.
    s->ExecuteBatch("insert into R(i, s, b, f) values(abs(-2147483647), cast(-32768.9 as smallint), 9e18, 1e308)");
    // Dropping the fraction of -32768.9 leaves -32768, the lowest smallint. Rounding would give
    // -32769 and overflow.
    EXPECT_EQ(One("select s from R"), "-32768");
    // Conversion cuts toward zero: -2.5 becomes -2, where rounding down would give -3.
    EXPECT_EQ(One("select cast(f as bigint) from (select -2.5e0 f) x"), "-2");
}

TEST_F(TypesTest, MoneyAndDecimalKeepTheirScale) {
    s->ExecuteBatch("create table M (m money, d2 decimal(18,2), d4 decimal(18,4))");
    // At four places 12.34567 becomes 12.3457 and 1.23456 becomes 1.2346; at two places 0.015
    // becomes 0.02.
    s->ExecuteBatch("insert into M values(12.34567, 0.015, 1.23456)");
    ResultSet r = s->Query("select m, d2, d4 from M");
    ASSERT_EQ(r.rows.size(), 1u);
    // Dec takes the unscaled integer and the number of decimals, so Dec(123457, 4) is 12.3457.
    EXPECT_EQ(r.rows[0][0], Value::Dec(123457, 4));
    EXPECT_EQ(r.rows[0][1], Value::Dec(2, 2));  // rounded half away from zero
    EXPECT_EQ(r.rows[0][2], Value::Dec(12346, 4));
    EXPECT_EQ(r.columns[1].type.Name(), "decimal(18,2)");
    // decimal(18,2) leaves 16 digits before the point, and this literal has 17.
    EXPECT_EQ(ErrorNumber("insert into M(d2) values(12345678901234567.5)"), 8115);
}

TEST_F(TypesTest, AMillionCentsSumToExactlyTenThousand) {
    s->ExecuteBatch("create table Cents (v money) create table Big (v money)");
    std::string values = "insert into Cents values(0.01)";
    // The text already holds one row, so the loop starts at 1 and ends with 1000 rows.
    for (int i = 1; i < 1000; ++i) values += ",(0.01)";
    s->ExecuteBatch(values);
    // The join has no condition: 1000 x 1000 rows make the million. 0.01 has no exact binary form,
    // so a sum kept in doubles could drift, while units of 0.0001 add up to exactly 100000000.
    s->ExecuteBatch("insert into Big(v) select a.v from Cents a, Cents b");
    EXPECT_EQ(One("select count(*) from Big"), "1000000");
    EXPECT_EQ(One("select sum(v) from Big"), "10000.0000");
}

TEST_F(TypesTest, RepeatedPaymentsNeverDrift) {
    s->ExecuteBatch("create table Need (id int identity(1,1), Payed decimal(18,4))");
    s->ExecuteBatch("insert into Need(Payed) values(0)");
    // 1000 steps of 0.1 make 100. Each update reads what the one before stored, so an error in one
    // step would be carried into the next.
    for (int i = 0; i < 1000; ++i) s->Execute("update Need set Payed=payed+0.1 where id=1");
    // 1e-05 is a float literal. 100.00001 rounds to 100.0000 on each write, so nothing builds up
    // over the three updates.
    for (int i = 0; i < 3; ++i) s->Execute("update Need set Payed=payed+1e-05 where id=1");
    EXPECT_EQ(One("select Payed from Need"), "100.0000");
}

// A client adds a difference worked out in doubles, written with many
// digits: the amount keeps its value to the four places it stores, whatever
// the number of decimals the literal brings.
TEST_F(TypesTest, AnAmountPlusALiteralOfManyDecimalsKeepsItsValue) {
    s->ExecuteBatch("create table A (d decimal(18,4), m money, n decimal(12,2))");
    struct Case {
        const char* added;
        const char* d;
        const char* m;
        const char* n;
    } cases[] = {
        {"0.000000000000028421", "217.9100", "217.9100", "217.91"},
        {"-0.000000000000028421", "217.9100", "217.9100", "217.91"},
        {"0.00005", "217.9101", "217.9101", "217.91"},
        {"12.3456789012345", "230.2557", "230.2557", "230.26"},
    };
    for (const Case& c : cases) {
        // Every case starts again from one row of 217.91, so no result depends on the case before
        // it.
        s->ExecuteBatch("delete from A insert into A values(217.91,217.91,217.91)");
        // The literal follows the plus sign directly, so the negative case also covers
        // "d+-0.000000000000028421". Adding 0.00005 gives 217.91005, stored as 217.9101 at four
        // places and as 217.91 at two.
        s->ExecuteBatch(std::string("update A set d=d+") + c.added + ",m=m+" + c.added + ",n=n+" + c.added);
        EXPECT_EQ(One("select d from A"), c.d) << c.added;
        EXPECT_EQ(One("select m from A"), c.m) << c.added;
        EXPECT_EQ(One("select n from A"), c.n) << c.added;
    }
    // Sums of stored amounts keep every decimal they had.
    s->ExecuteBatch("create table W (a decimal(38,10), b decimal(38,10))");
    s->ExecuteBatch("insert into W values(1.0000000001, 2.0000000002)");
    // The sum differs from 3 only in its tenth decimal, so a result type with fewer places would
    // lose it.
    EXPECT_EQ(One("select a+b from W"), "3.0000000003");
}

TEST_F(TypesTest, DateTimeLiteralsConvertAndCompareInTimeOrder) {
    s->ExecuteBatch("create table D (n int, t datetime, sd smalldatetime)");
    // datetime keeps steps of 1/300 second, shown as endings in 0, 3 and 7: .002 moves to .003,
    // and .999 moves up into the next second.
    struct Case {
        const char* literal;
        const char* stored;
    } cases[] = {
        {"2026-01-05", "2026-01-05 00:00:00.000"},
        {"2026-01-05 23:59:00 ", "2026-01-05 23:59:00.000"},
        {"2026-1-5 0:00:00", "2026-01-05 00:00:00.000"},
        {"2026-01-05 08:30:15.999", "2026-01-05 08:30:16.000"},
        {"2026-01-05 08:30:15.002", "2026-01-05 08:30:15.003"},
        {"20260105", "2026-01-05 00:00:00.000"},
        {"", "1900-01-01 00:00:00.000"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The number is raised before use, so the rows count from 1 and the next line reads back
        // the row just written. Several cases store the same time, so the time could not identify
        // them.
        s->Execute("insert into D(n,t) values(" + std::to_string(++n) + ",'" + c.literal + "')");
        EXPECT_EQ(One("select t from D where n=" + std::to_string(n)), c.stored) << c.literal;
    }
    // All rows but the one of 1900 fall on this day. The row at 23:59:00 equals the upper bound,
    // which BETWEEN includes.
    EXPECT_EQ(One("select count(*) from D where t between '2026-01-05' and '2026-01-05 23:59:00 '"), "6");
    // Counted are 23:59:00, 08:30:16.000 and 08:30:15.003. Compared as raw text, '2026-1-5' would
    // sort after '2026-01-05' and no row would count.
    EXPECT_EQ(One("select count(*) from D where t > '2026-1-5 8:30'"), "3");
    s->ExecuteBatch("insert into D(n,sd) values(99,'2026-01-05 10:20:30')");
    // smalldatetime keeps whole minutes, and 30 seconds round up: 10:20:30 becomes 10:21.
    EXPECT_EQ(One("select sd from D where n=99"), "2026-01-05 10:21:00.000");
    // A day missing from the calendar and a text that is no date fail with the same number.
    EXPECT_EQ(ErrorNumber("insert into D(t) values('2026-02-30')"), 241);
    EXPECT_EQ(ErrorNumber("insert into D(t) values('yesterday')"), 241);
}

// A Chinese character takes two bytes in GBK: "运放" fills varchar(4) exactly, and one more letter
// makes five. "ab" with four blanks is six bytes long yet fits, because only blanks go beyond the
// limit.
TEST_F(TypesTest, VarcharLengthCountsGbkBytes) {
    s->ExecuteBatch("create table V (v varchar(4))");
    struct Case {
        const char* value;
        bool fits;
    } cases[] = {
        {"abcd", true}, {"运放", true}, {"运放a", false}, {"abcde", false}, {"ab    ", true},
    };
    for (const auto& c : cases) {
        std::string err = ErrorOf(std::string("insert into V values('") + c.value + "')");
        if (c.fits)
            EXPECT_EQ(err, "") << c.value;
        else
            EXPECT_NE(err.find("would be truncated in table 'V', column 'v'"), std::string::npos)
                << c.value << ": " << err;
    }
    // The check holds for values computed while the statement runs, too.
    EXPECT_NE(ErrorOf("update V set v=v+v+'x'").find("would be truncated"), std::string::npos);
    // Trailing blanks do not count in a comparison, so the padded row still equals 'ab'. It also
    // shows that the refused update left that row alone.
    EXPECT_EQ(One("select count(*) from V where v='ab'"), "1");
    // nvarchar(n) counts characters.
    s->ExecuteBatch("create table NV (v nvarchar(2))");
    // These two characters are four GBK bytes, so a limit counted in bytes would refuse them.
    EXPECT_EQ(ErrorOf("insert into NV values(N'运放')"), "");
    EXPECT_NE(ErrorOf("insert into NV values(N'运放a')").find("would be truncated"), std::string::npos);
    EXPECT_NE(ErrorOf("update NV set v=v+N'x'").find("would be truncated"), std::string::npos);
}

}  // namespace
}  // namespace tsql::testing
