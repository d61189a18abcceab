/*
 * Checks how numbers, dates and GUIDs are turned into display text and read back. Most tests run a
 * table of inputs and expected texts through one function and print the input on failure, so a new
 * case is one more line. The common rule for numbers is rounding half away from zero on the
 * decimal digits a user typed, not on the binary value. Decimal and DateTime are also tested for
 * what they refuse, because texts from outside reach them.
 */
#include "display_format.h"
#include "variant.h"

#include <gtest/gtest.h>

namespace {

struct FloatCase {
    const char* pattern;
    double value;
    const char* expected;
};

TEST(FormatFloat, PatternsOfTheGrids)
{
    // "0" forces a digit, "#" shows one only if needed, and a comma groups by thousands.
    // Semicolons separate the patterns for positive, negative and zero; the negative one supplies
    // its own sign, so -3.5 becomes (3.50). Rounding comes before grouping: 999999.6 turns into
    // 1000000 and gains a second comma.
    const FloatCase cases[] = {
        {"###,##0", 1234567, "1,234,567"},
        {"###,##0", -1234.4, "-1,234"},
        {"###,##0", 0, "0"},
        {"###,##0.0000", 12.5, "12.5000"},
        {"###,##0.0000", 0.00005, "0.0001"},  // half away from zero
        {"###,##0.00", 1234.005, "1,234.01"},
        {"###,##0.00", 2.675, "2.68"},      // the typed number, not its binary neighbour
        {"###,##0.00", -0.004, "0.00"},     // no sign on a value that shows as zero
        {"###,###", 0, ""},                 // "#" shows nothing for zero
        {"###,###", 999999.6, "1,000,000"},
        {"0.##", 1, "1"},
        {"0.##", 1.5, "1.5"},
        {"#.##", 0.5, ".5"},
        {"000", 7, "007"},
        {"0.00;(0.00)", -3.5, "(3.50)"},
        {"0.00;-0.00;'zero'", 0, "zero"},
        {"'¥'#,##0.00", 1234.5, "¥1,234.50"},
        {"#,##0.00元", 88, "88.00元"},
        {"", 12.5, "12.5"},
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(rd::FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

TEST(FormatFloat, DecimalsAreFormattedFromTheirExactDigits)
{
    // 12345678901234.5678 has more digits than a double keeps.
    const rd::Decimal big = rd::Decimal::Parse("12345678901234.5678");
    // Eighteen significant digits; a detour through double, good for 15 to 17, would spoil the
    // last decimals.
    EXPECT_EQ(rd::FormatFloat("###,##0.0000", big), "12,345,678,901,234.5678");
    EXPECT_EQ(rd::FormatFloat("###,##0.00", rd::Decimal::Parse("0.005")), "0.01");
    // The carry runs through the nines: 19.995 becomes 20.00, as 9.5 below becomes 10 and gains a
    // digit.
    EXPECT_EQ(rd::FormatFloat("###,##0.00", rd::Decimal::Parse("-19.995")), "-20.00");
    EXPECT_EQ(rd::FormatFloat("0", rd::Decimal::Parse("9.5")), "10");
}

struct DateCase {
    const char* pattern;
    const char* expected;
};

TEST(FormatDateTime, Tokens)
{
    // Month, day and time parts are single digits and differ from each other, so padding and
    // mix-ups of month 3 with minute 8 show. The 45 milliseconds must print as 045.
    const rd::DateTime t = rd::DateTime::FromParts(2024, 3, 5, 7, 8, 9, 45);
    const DateCase cases[] = {
        {"yyyy-mm-dd", "2024-03-05"},
        {"yyyy-mm-dd hh:nn:ss", "2024-03-05 07:08:09"},
        {"yyyy-mm-dd hh:mm", "2024-03-05 07:08"},  // "mm" after an hour means minutes
        {"yy/m/d", "24-3-5"},                      // "/" is the date separator "-"
        {"h:n:s.zzz", "7:8:9.045"},
        {"yyyy'年'm'月'd'日'", "2024年3月5日"},
        {"yyyymmdd", "20240305"},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(rd::FormatDateTime(c.pattern, t), c.expected) << c.pattern;
}

TEST(FloatToText, GeneralFormWithFifteenDigits)
{
    // Fifteen digits hide the binary remainder of 0.1 + 0.2. The exponent form starts where the
    // integer part would need 16 digits, at 1E15, and below 0.00001.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},          {12.5, "12.5"},   {-3, "-3"},
        {0.1 + 0.2, "0.3"}, {1e15, "1E15"},  {123456789012345, "123456789012345"},
        {0.00001, "0.00001"}, {0.000001, "1E-6"}, {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(rd::FloatToText(value), expected) << value;
}

TEST(Decimal, ParsesAndRoundsHalfAwayFromZero)
{
    struct Case {
        const char* text;
        int scale;
        const char* fixed;
    };
    // Rescaling pads as well as rounds: 7 at scale 4 is 7.0000. Surrounding blanks and a plus sign
    // are accepted, and -0.4 at scale 0 loses its sign with its value.
    const Case cases[] = {
        {"12.345", 2, "12.35"},   {"-12.345", 2, "-12.35"}, {"12.344", 2, "12.34"},
        {"0.00005", 4, "0.0001"}, {"7", 4, "7.0000"},       {" +3.10 ", 1, "3.1"},
        {"-0.4", 0, "0"},         {".5", 0, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rd::Decimal::Parse(c.text).Rescaled(c.scale).ToFixedString(), c.fixed) << c.text;
    // TryParse reports a refusal as an empty result and does not throw. Exponents are refused, and
    // so are twenty nines, which exceed a signed 64-bit integer.
    for (const char* bad : {"", "-", ".", "1.2.3", "1e3", "12a", "99999999999999999999"})
        EXPECT_FALSE(rd::Decimal::TryParse(bad).has_value()) << bad;
    // At scale 5 the digits would be 92233720368547700000, past the signed 64-bit limit of about
    // 9.22E18; at scale 4 they would still fit. Overflow raises instead of wrapping.
    EXPECT_THROW(rd::Decimal::Parse("922337203685477").Rescaled(5), rd::DataSetError);
}

TEST(Decimal, FromDoubleKeepsTheTypedCents)
{
    EXPECT_EQ(rd::Decimal::FromDouble(0.1 + 0.2, 4).ToFixedString(), "0.3000");
    EXPECT_EQ(rd::Decimal::FromDouble(19.99 * 3, 2).ToFixedString(), "59.97");
    // The double nearest to -1.005 is slightly closer to zero, so rounding its binary value would
    // give -1.00.
    EXPECT_EQ(rd::Decimal::FromDouble(-1.005, 2).ToFixedString(), "-1.01");
    EXPECT_EQ(rd::Decimal::Parse("0.1").ToDouble(), 0.1);
    // Equality compares values, so a different number of decimals does not matter.
    EXPECT_EQ(rd::Decimal::Parse("1.50"), rd::Decimal::Parse("1.5"));
}

TEST(DateTime, ParsesTheFormsThatReachTheClient)
{
    struct Case {
        const char* text;
        const char* expected;  // nullptr: refused
    };
    // A time of midnight is left out of the text, and missing seconds count as zero. Impossible
    // dates, hour 24, day-first order and trailing characters are refused rather than adjusted.
    const Case cases[] = {
        {"2024-03-05", "2024-03-05"},
        {"2024-03-05 13:04:05", "2024-03-05 13:04:05"},
        {"2024-03-05 13:04:05.123", "2024-03-05 13:04:05"},
        {"2024/3/5 1:02", "2024-03-05 01:02:00"},
        {"2024-03-05T00:00:00", "2024-03-05"},
        {"1900-01-01", "1900-01-01"},
        {"2024-02-29", "2024-02-29"},
        {"2023-02-29", nullptr},
        {"2024-13-01", nullptr},
        {"2024-03-05 24:00", nullptr},
        {"05-03-2024", nullptr},
        {"2024-03-05x", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto t = rd::DateTime::Parse(c.text);
        if (c.expected == nullptr)
            EXPECT_FALSE(t.has_value()) << c.text;
        else
            EXPECT_EQ(t.has_value() ? t->ToString() : "<refused>", c.expected) << c.text;
    }
    // ToString drops the milliseconds, but the value keeps them.
    EXPECT_EQ(rd::DateTime::Parse("2024-03-05 13:04:05.123")->ToParts().millisecond, 123);
    EXPECT_EQ(rd::DateTime::FromParts(1899, 12, 30).ToString(), "1899-12-30");
}

TEST(Guid, NormalisedToBracesAndUpperCase)
{
    EXPECT_EQ(rd::NormalizeGuidText("0f8fad5b-d9cb-469f-a165-70867728950e"),
              "{0F8FAD5B-D9CB-469F-A165-70867728950E}");
    EXPECT_EQ(rd::NormalizeGuidText("{0F8FAD5B-D9CB-469F-A165-70867728950E}"),
              "{0F8FAD5B-D9CB-469F-A165-70867728950E}");
    // One digit short, a letter in place of a hyphen, and G, which is no hexadecimal digit. A
    // refusal gives an empty text, not an exception.
    for (const char* bad : {"", "{0F8FAD5B-D9CB-469F-A165-70867728950}", "0F8FAD5BXD9CB-469F-A165-70867728950E",
                            "{0G8FAD5B-D9CB-469F-A165-70867728950E}"})
        EXPECT_EQ(rd::NormalizeGuidText(bad), "") << bad;
}

}  // namespace
