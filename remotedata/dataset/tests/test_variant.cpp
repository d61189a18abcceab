/*
 * Pins down the text forms, rounding and refusals of the dataset value types: decimals,
 * date-times, GUID texts and variants. Most tests walk a table of inputs and expected texts, and
 * the failing input is streamed into the message so that a broken row can be told from its
 * neighbours. Refusal shows in three ways: an empty optional, an empty string for GUIDs, or a
 * DataSetError. The tests share no state and can run in any order.
 */
#include "remotedata/dataset/variant.h"

#include <gtest/gtest.h>

namespace {

TEST(FloatToText, GeneralFormWithFifteenDigits) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {12.5, "12.5"},
        {-3, "-3"},
        {0.1 + 0.2, "0.3"},
        {1e15, "1E15"},
        {123456789012345, "123456789012345"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(rd::FloatToText(value), expected) << value;
}

TEST(Decimal, ParsesAndRoundsHalfAwayFromZero) {
    struct Case {
        const char* text;
        int scale;
        const char* fixed;
    };
    // The negative row shows that rounding goes away from zero, not upwards: -12.345 becomes
    // -12.35. "-0.4" at scale 0 gives "0" without a sign, because the sign comes from the rounded
    // units.
    const Case cases[] = {
        {"12.345", 2, "12.35"}, {"-12.345", 2, "-12.35"}, {"12.344", 2, "12.34"}, {"0.00005", 4, "0.0001"},
        {"7", 4, "7.0000"},     {" +3.10 ", 1, "3.1"},    {"-0.4", 0, "0"},       {".5", 0, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rd::Decimal::Parse(c.text).Rescaled(c.scale).ToFixedString(), c.fixed) << c.text;
    // The last text has 20 digits and is well formed; it is refused because its units do not fit
    // 64 bits.
    for (const char* bad : {"", "-", ".", "1.2.3", "1e3", "12a", "99999999999999999999"})
        EXPECT_FALSE(rd::Decimal::TryParse(bad).has_value()) << bad;
    // At scale 4 this value still fits 64 bits; the fifth decimal takes the units to about 9.2e19,
    // past the limit of about 9.22e18.
    EXPECT_THROW(rd::Decimal::Parse("922337203685477").Rescaled(5), rd::DataSetError);
}

TEST(Decimal, FromDoubleKeepsTheTypedCents) {
    EXPECT_EQ(rd::Decimal::FromDouble(0.1 + 0.2, 4).ToFixedString(), "0.3000");
    EXPECT_EQ(rd::Decimal::FromDouble(19.99 * 3, 2).ToFixedString(), "59.97");
    // The double nearest 1.005 lies slightly below it, so rounding the binary value would give
    // -1.00; going through 15 digits restores the typed 5.
    EXPECT_EQ(rd::Decimal::FromDouble(-1.005, 2).ToFixedString(), "-1.01");
    EXPECT_EQ(rd::Decimal::Parse("0.1").ToDouble(), 0.1);
    EXPECT_EQ(rd::Decimal::Parse("1.50"), rd::Decimal::Parse("1.5"));
}

TEST(DateTime, ParsesTheFormsThatReachTheClient) {
    struct Case {
        const char* text;
        const char* expected;  // nullptr: refused
    };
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
    // ToString leaves milliseconds out, so the fraction has to be checked through the parts.
    EXPECT_EQ(rd::DateTime::Parse("2024-03-05 13:04:05.123")->ToParts().millisecond, 123);
    // A day before 1970 has a negative count of milliseconds, which must still split into the
    // right date.
    EXPECT_EQ(rd::DateTime::FromParts(1899, 12, 30).ToString(), "1899-12-30");
}

TEST(Guid, NormalisedToBracesAndUpperCase) {
    EXPECT_EQ(rd::NormalizeGuidText("0f8fad5b-d9cb-469f-a165-70867728950e"), "{0F8FAD5B-D9CB-469F-A165-70867728950E}");
    EXPECT_EQ(rd::NormalizeGuidText("{0F8FAD5B-D9CB-469F-A165-70867728950E}"),
              "{0F8FAD5B-D9CB-469F-A165-70867728950E}");
    // In order: nothing, one digit short, a letter where a dash belongs, and a letter that is not
    // hexadecimal.
    for (const char* bad : {"", "{0F8FAD5B-D9CB-469F-A165-70867728950}", "0F8FAD5BXD9CB-469F-A165-70867728950E",
                            "{0G8FAD5B-D9CB-469F-A165-70867728950E}"})
        EXPECT_EQ(rd::NormalizeGuidText(bad), "") << bad;
}

TEST(Variant, IntegersOfAnyTypeKeepTheirValue) {
    // The value is above the 32-bit signed maximum, so storing it as Int32 would change it.
    EXPECT_EQ(rd::Variant(std::uint32_t{4000000000u}).ToInt64(), 4000000000LL);
    EXPECT_EQ(rd::Variant(-7LL).ToInt64(), -7);
    EXPECT_EQ(rd::Variant(std::size_t{12}).kind(), rd::Variant::Kind::Int64);
    EXPECT_EQ(rd::Variant(short{-3}).kind(), rd::Variant::Kind::Int32);
    EXPECT_EQ(rd::Variant(true).kind(), rd::Variant::Kind::Bool);
}

TEST(Variant, TextConversionsRefuseWhatIsNotANumber) {
    EXPECT_EQ(rd::Variant("  42 ").ToInt64(), 42);
    EXPECT_EQ(rd::Variant("1.5e3").ToDouble(), 1500.0);
    // An integer text may not have a decimal point, even when the fraction is zero.
    EXPECT_THROW(rd::Variant("12.0").ToInt64(), rd::DataSetError);
    EXPECT_THROW(rd::Variant("1,5").ToDouble(), rd::DataSetError);
    EXPECT_THROW(rd::Variant("maybe").ToBool(), rd::DataSetError);
    EXPECT_THROW(rd::Variant(1e300).ToInt64(), rd::DataSetError);
    EXPECT_TRUE(rd::Variant("Yes").ToBool());
}

}  // namespace
