/*
 * Tests the pattern formatter for numbers and dates through tables of pattern, value and expected
 * text. Doubles and decimals have separate tests because their digits come from different sources:
 * a double must first be read as the number that was typed, while a decimal already has exact
 * digits. Date patterns are checked against one fixed moment.
 */
#include "remotedata/dataset/display_format.h"

#include <gtest/gtest.h>

namespace {

struct FloatCase {
    const char* pattern;
    double value;
    const char* expected;
};

TEST(FormatFloat, PatternsOfTheGrids) {
    // Up to three sections split by semicolons serve positive, negative and zero values, and
    // quoted text is copied as it stands. "0" always shows a digit, while "#" drops an unneeded
    // one, so 0.5 with "#.##" gives ".5".
    const FloatCase cases[] = {
        {"###,##0", 1234567, "1,234,567"},
        {"###,##0", -1234.4, "-1,234"},
        {"###,##0", 0, "0"},
        {"###,##0.0000", 12.5, "12.5000"},
        {"###,##0.0000", 0.00005, "0.0001"},  // half away from zero
        {"###,##0.00", 1234.005, "1,234.01"},
        {"###,##0.00", 2.675, "2.68"},   // the typed number, not its binary neighbour
        {"###,##0.00", -0.004, "0.00"},  // no sign on a value that shows as zero
        {"###,###", 0, ""},              // "#" shows nothing for zero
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

TEST(FormatFloat, DecimalsAreFormattedFromTheirExactDigits) {
    // 12345678901234.5678 has more digits than a double keeps.
    const rd::Decimal big = rd::Decimal::Parse("12345678901234.5678");
    EXPECT_EQ(rd::FormatFloat("###,##0.0000", big), "12,345,678,901,234.5678");
    EXPECT_EQ(rd::FormatFloat("###,##0.00", rd::Decimal::Parse("0.005")), "0.01");
    // Rounding carries through the nines and works on the size of the number: 19.995 becomes 20.00
    // and then takes its sign.
    EXPECT_EQ(rd::FormatFloat("###,##0.00", rd::Decimal::Parse("-19.995")), "-20.00");
    EXPECT_EQ(rd::FormatFloat("0", rd::Decimal::Parse("9.5")), "10");
}

struct DateCase {
    const char* pattern;
    const char* expected;
};

TEST(FormatDateTime, Tokens) {
    // Month, day, hour, minute and second all differ, so a mixed-up token shows at once: "mm"
    // gives 03 as the month and 08 as minutes. The 45 milliseconds check that "zzz" pads to 045.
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
    for (const DateCase& c : cases) EXPECT_EQ(rd::FormatDateTime(c.pattern, t), c.expected) << c.pattern;
}

}  // namespace
