/*
 * Checks which typed texts count as numbers, integers and dates, and what the converting routines
 * return for them. Each row pairs the validity test with the conversion, so the two cannot drift
 * apart: a number text that is refused must convert to zero, and a date text that is refused must
 * give the caller's fallback.
 */
#include "remotedata/text/value_text.h"

#include <gtest/gtest.h>

namespace {

// isPartialFloat marks texts that are numbers already or could become one with more typing, such
// as "-" or "1e".
struct NumberCase {
    const char* text;
    bool isFloat;
    bool isPartialFloat;
    double value;  // StrToFloatOrZero
};

// A partial text still converts to 0. Surrounding blanks are allowed, but a decimal comma,
// hexadecimal, "inf" and a value too large for a double are refused.
TEST(FloatText, Cases) {
    const NumberCase cases[] = {
        {"12.5", true, true, 12.5},    {" -3 ", true, true, -3},   {"+4", true, true, 4},    {"1e3", true, true, 1000},
        {"1.5E-2", true, true, 0.015}, {".5", true, true, 0.5},    {"12.", true, true, 12},  {"-", false, true, 0},
        {"+", false, true, 0},         {"1e", false, true, 0},     {".", false, false, 0},   {"", false, false, 0},
        {"   ", false, false, 0},      {"1.2.3", false, false, 0}, {"1,5", false, false, 0}, {"abc", false, false, 0},
        {"12a", false, false, 0},      {"0x10", false, false, 0},  {"inf", false, false, 0}, {"1e999", false, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFloatText(c.text), c.isFloat) << c.text;
        EXPECT_EQ(IsPartialFloatText(c.text), c.isPartialFloat) << c.text;
        EXPECT_DOUBLE_EQ(StrToFloatOrZero(c.text), c.value) << c.text;
    }
}

// Decimal texts must fit 32 signed bits, so 2147483648 is refused. Hexadecimal, written with 0x or
// $, may fill all 32 bits and wraps into the sign: 0xFFFFFFFF gives -1.
TEST(IntegerText, Cases) {
    const struct {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"42", true, 42},
        {" -17 ", true, -17},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"0x1F", true, 31},
        {"0XFF", true, 255},
        {"$10", true, 16},
        {"0xFFFFFFFF", true, -1},
        {"1.0", false, 0},
        {"", false, 0},
        {"12abc", false, 0},
        {"0x", false, 0},
        {"-", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIntegerText(c.text), c.valid) << c.text;
        EXPECT_EQ(StrToIntOrZero(c.text), c.value) << c.text;
    }
}

// IsDateText takes a date alone; IsDateTimeText also takes a time alone or both together. The
// calendar is checked, so 29 February passes in 2024 but not in 2023, and hour 24 is refused.
TEST(DateText, Cases) {
    const struct {
        const char* text;
        bool isDate;
        bool isDateTime;
    } cases[] = {
        {"2024-03-05", true, true},
        {"2024-3-5", true, true},
        {" 2024-03-05 ", true, true},
        {"2024-02-29", true, true},
        {"2023-02-29", false, false},
        {"2024-13-01", false, false},
        {"2024-03-05 14:03:07", false, true},
        {"2024-03-05 14:03", false, true},
        {"2024-03-05 14:03:07.250", false, true},
        {"2024-03-05 24:00:00", false, false},
        {"14:03:07", false, true},
        {"2024/03/05", true, true},
        {"20240305", false, false},
        {"", false, false},
        {"明天", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDateText(c.text), c.isDate) << c.text;
        EXPECT_EQ(IsDateTimeText(c.text), c.isDateTime) << c.text;
    }
}

// The fallback comes back for an empty text as well as for an impossible date.
TEST(DateText, ConversionAndFormatRoundTrip) {
    const rd::DateTime fallback = rd::DateTime::FromParts(2000, 1, 1);
    EXPECT_EQ(StrToDateTimeOrDefault("2024-03-05 14:03:07", fallback), rd::DateTime::FromParts(2024, 3, 5, 14, 3, 7));
    EXPECT_EQ(StrToDateTimeOrDefault("", fallback), fallback);
    EXPECT_EQ(StrToDateTimeOrDefault("2024-02-30", fallback), fallback);

    EXPECT_EQ(rd::DateTime::FromParts(2024, 3, 5, 14, 3, 7).ToString(), "2024-03-05 14:03:07");
    EXPECT_EQ(rd::DateTime::FromParts(2024, 3, 5).ToString(), "2024-03-05");  // midnight: date only
    EXPECT_EQ(rd::DateTime::FromParts(2024, 3, 5, 0, 0, 1).ToString(), "2024-03-05 00:00:01");
    EXPECT_EQ(rd::FormatDateText(rd::DateTime::FromParts(1999, 12, 31, 23, 59, 59)), "1999-12-31");
    // Single-digit parts check that the zero padding written by ToString is read back as the same
    // moment.
    const rd::DateTime t = rd::DateTime::FromParts(2031, 11, 9, 8, 7, 6);
    EXPECT_EQ(rd::ParseDateTimeText(t.ToString()), t);
}

}  // namespace
