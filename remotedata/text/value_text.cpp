/*
 * Conversion happens in the Try and Parse functions, which return an empty optional on failure;
 * the global Is... tests only ask whether a value came back, and the ...OrZero and ...OrDefault
 * functions replace a missing one. A test and its conversion therefore accept the same texts.
 * Floats pass a syntax check before the library converts them.
 */
#include "remotedata/text/value_text.h"

#include "platform/text/numbers.h"

#include <charconv>
#include <cstdint>

#include "remotedata/text/hex_text.h"
#include "platform/text/ascii.h"

namespace rd {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// [sign] digits [. digits] [exponent], with at least one mantissa digit on
// either side of the point.
bool IsFloatSyntax(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // Rejects "", "-" and "." but lets "5." and ".5" through.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

bool IsBlank(std::string_view text) {
    return platform::TrimBlank(text).empty();
}

std::optional<double> TryParseFloat(std::string_view text) {
    text = platform::TrimBlank(text);
    // std::from_chars alone would also take "inf" and "nan", and would stop quietly at trailing
    // characters.
    if (!IsFloatSyntax(text)) return std::nullopt;
    // std::from_chars accepts no leading plus. The syntax check guarantees a non-empty text with a
    // single sign, so front() is valid.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A well-formed number can still be out of range: "1e999" gives no value.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> TryParseInt32(std::string_view text) {
    return platform::ParseInt32(platform::TrimBlank(text));
}

}  // namespace rd

bool IsFloatText(std::string_view text) {
    return rd::TryParseFloat(text).has_value();
}

bool IsPartialFloatText(std::string_view text) {
    const std::string_view trimmed = platform::TrimBlank(text);
    if (trimmed.empty() || trimmed == ".") return false;
    // The added zero completes an unfinished number: "12." becomes "12.0", "-" becomes "-0" and
    // "1e" becomes "1e0". Empty text and "." would pass this way too, hence the test above.
    return rd::TryParseFloat(std::string(trimmed) + "0").has_value();
}

bool IsIntegerText(std::string_view text) {
    return rd::TryParseInt32(text).has_value();
}

bool IsDateText(std::string_view text) {
    return rd::ParseDateText(text).has_value();
}

bool IsDateTimeText(std::string_view text) {
    return rd::ParseDateTimeText(text).has_value();
}

int StrToIntOrZero(std::string_view text) {
    // A result of 0 may be a typed zero or a failed conversion; IsIntegerText tells them apart.
    return rd::TryParseInt32(text).value_or(0);
}

double StrToFloatOrZero(std::string_view text) {
    return rd::TryParseFloat(text).value_or(0.0);
}

rd::DateTime StrToDateTimeOrDefault(std::string_view text, rd::DateTime defaultValue) {
    return rd::ParseDateTimeText(text).value_or(defaultValue);
}
