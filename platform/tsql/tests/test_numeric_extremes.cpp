// The numeric built-ins, operators and conversions at the edges of their
// types: every statement answers with a value its type can hold or with an
// error, and the engine goes on. A decimal with more decimals than the
// engine's 18 is refused as a declared one is.
#include "platform/tsql/decimal.h"
#include "platform/tsql/tests/engine_fixture.h"
#include "testing/numeric_extremes.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tsql::testing {
namespace {

// What a value of a result column of `type` may be: within the range of its
// integer type, a finite float, no more digits than its decimal has, a
// datetime of the type's years. "" when it is, else what is wrong.
std::string OutOfType(const Value& v, const SqlType& type) {
    if (v.IsNull()) return "";
    auto intRange = [&](std::int64_t lo, std::int64_t hi) {
        return v.integer >= lo && v.integer <= hi ? "" : "out of its integer type: " + v.ToString();
    };
    switch (type.id) {
        case TypeId::Bit:
            return intRange(0, 1);
        case TypeId::TinyInt:
            return intRange(0, 255);
        case TypeId::SmallInt:
            return intRange(-32768, 32767);
        case TypeId::Int:
            return intRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        case TypeId::Float:
        case TypeId::Real:
            return std::isfinite(v.real) ? "" : "not finite";
        case TypeId::Decimal:
            if (type.precision >= 1 && type.precision <= dec::kMaxScale) {
                const std::int64_t limit = dec::Pow10(type.precision);
                if (v.integer >= limit || v.integer <= -limit) return "more digits than its decimal: " + v.ToString();
            }
            return "";
        case TypeId::DateTime:
        case TypeId::SmallDateTime: {
            const int year = std::atoi(v.text.substr(0, v.text.find('-', 1)).c_str());
            return year >= 1753 && year <= 9999 && v.text.size() == 23 ? "" : "no datetime: " + v.text;
        }
        default:
            return "";
    }
}

class NumericExtremesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const auto& sql : numtest::ExtremesTableSql()) s->ExecuteBatch(sql);
    }
};

TEST_F(NumericExtremesTest, EveryBuiltInAndOperatorAnswersWithAValueOfItsTypeOrAnError) {
    int answered = 0, refused = 0;
    for (const auto& sql : numtest::NumericExtremeStatements()) {
        try {
            const ResultSet r = s->Query(sql);
            for (const auto& row : r.rows)
                for (size_t i = 0; i < row.size(); ++i) {
                    const std::string wrong = OutOfType(row[i], r.columns[i].type);
                    EXPECT_EQ(wrong, "") << sql << " as " << r.columns[i].type.Name();
                }
            ++answered;
        } catch (const Error&) {
            ++refused;
        }
    }
    // Both kinds of answer occur: the statements reach the edges from both sides.
    EXPECT_GT(answered, 0);
    EXPECT_GT(refused, 0);
    EXPECT_FALSE(s->InTransaction());
    EXPECT_EQ(One("select count(*) from NumericExtremes"), "3");
}

// SQL Server holds 38 decimals; the engine's decimals are 64-bit integers
// of at most 18. A literal or a type with more is refused in one message,
// never rounded to another value or divided by a power of ten that does not
// fit.
TEST_F(NumericExtremesTest, MoreThanEighteenDecimalsAreRefusedWhereverTheyAreWritten) {
    for (const char* sql : {
             "select floor(0.000000000000000000001)",
             "select ceiling(-0.000000000000000000001)",
             "select floor(32767 * 0.0000000000000000000000000000000000001)",
             "select floor((922337203685477.5807 - -1) * 0.0000000000000000000000000000000000001)",
             "select 0.1234567890123456789",
             "select 1.0000000000000000000000000000000000000000",
             "select cast(0.000000000000000000001 as float)",
             "select d from NumericExtremes where d > 0.000000000000000000001",
             "select cast(1 as decimal(38,20))",
             "select try_convert(numeric(19,19), 0.5)",
         })
        EXPECT_EQ(ErrorOf(sql), dec::kScaleTooLarge) << sql;
    // Eighteen still work, at the edge of what 64 bits hold.
    EXPECT_EQ(One("select floor(-0.000000000000000001), ceiling(0.000000000000000001)"), "-1");
    EXPECT_EQ(One("select ceiling(d18) from NumericExtremes where d18 > 0"), "1");
    EXPECT_EQ(One("select 0.999999999999999999 + 0.000000000000000001"), "1.000000000000000000");
}

// Sums and products of stored decimals and money beyond 64 bits stop with
// the overflow error of their type instead of carrying on in a real that
// reads back as another amount; values in range keep their exact digits.
TEST_F(NumericExtremesTest, StoredAmountsBeyondSixtyFourBitsStopInsteadOfWrapping) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"select m + 1 from NumericExtremes where m > 0", "data type money"},
        {"select m - 1 from NumericExtremes where m < 0", "data type money"},
        {"select m * 2 from NumericExtremes where m > 0", "data type money"},
        {"select - m from NumericExtremes where m < 0", "data type money"},
        {"select m + d from NumericExtremes where m > 0", "data type numeric"},
        {"select d0 * 10 + d0 from NumericExtremes where d0 > 0", "data type numeric"},
        {"select b + 0.5 from NumericExtremes where b > 0", "data type numeric"},
        {"select cast(b as decimal(38,2)) from NumericExtremes where b < 0", "data type numeric"},
        {"select cast(d as decimal(5,2)) from NumericExtremes where d > 0", "converting numeric to data type numeric"},
        {"select round(d, -14) from NumericExtremes where d > 0", "Arithmetic overflow"},
        {"select round(i, -1) from NumericExtremes where i > 0", "data type int"},
        {"select getdate() + f from NumericExtremes where f > 0", "data type datetime"},
        {"select dateadd(day, b, '2026-01-31') from NumericExtremes where b > 0", "overflow"},
        {"select dateadd(ms, b, '2026-01-31') from NumericExtremes where b < 0", "overflow"},
        {"select sum(f) from (select f from NumericExtremes union all select f from NumericExtremes) x where f > 0",
         "data type float"},
        {"select avg(f) from (select f from NumericExtremes union all select f from NumericExtremes) x where f < 0",
         "data type float"},
    };
    for (const auto& [sql, fragment] : cases) {
        const std::string error = ErrorOf(sql);
        EXPECT_NE(error.find(fragment), std::string::npos) << sql << ": " << error;
    }
    // In range the same shapes keep every digit.
    EXPECT_EQ(One("select m - 1 from NumericExtremes where m > 0"), "922337203685476.5807");
    EXPECT_EQ(One("select d + d from NumericExtremes where d > 0"), "199999999999999.9998");
    EXPECT_EQ(One("select d0 * 9 from NumericExtremes where d0 > 0"), "8999999999999999991");
    EXPECT_EQ(One("select - m from NumericExtremes where m > 0"), "-922337203685477.5807");
}

// The 128-bit steps of the decimal arithmetic: a result past 64 bits is
// none, a scale past what a power of ten holds rounds everything to 0.
TEST(DecimalArithmetic, ResultsPastSixtyFourBitsAreNoneAndTinyOnesRoundToZero) {
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(dec::Div(max, 0, 1, 18, 6), std::nullopt);
    EXPECT_EQ(dec::Div(1, 18, max, 0, 6), 0);
    EXPECT_EQ(dec::Div(1, 0, 1, 0, 40), std::nullopt);
    EXPECT_EQ(dec::Div(7, 2, 2, 0, 2), 3);
    EXPECT_EQ(dec::Mul(max, 0, max, 0, 0), std::nullopt);
    EXPECT_EQ(dec::Mul(min, 18, min, 18, 60), std::nullopt);
    EXPECT_EQ(dec::Mul(min, 18, min, 18, 0), 85);
    EXPECT_EQ(dec::Rescale(1, 0, 40), std::nullopt);
    EXPECT_EQ(dec::Rescale(0, 0, 40), 0);
    EXPECT_EQ(dec::Rescale(max, 40, 0), 0);
    EXPECT_EQ(dec::Rescale(min, 19, 0), -1);
    EXPECT_EQ(dec::Parse("1e400", 0), std::nullopt);
    EXPECT_EQ(dec::Parse("99999999999999999999999999999999999.5e36", 0), std::nullopt);
    EXPECT_EQ(dec::Parse("0.5e-300", 2), 0);
    EXPECT_EQ(dec::Parse("-9223372036854775808", 0), min);
    EXPECT_EQ(dec::Whole(max, 40), 0);
    EXPECT_EQ(dec::Whole(-1234567, 4), -123);
}

}  // namespace
}  // namespace tsql::testing
