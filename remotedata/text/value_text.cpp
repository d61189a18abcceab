#include "remotedata/text/value_text.h"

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
    if (!IsFloatSyntax(text)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> TryParseInt32(std::string_view text) {
    text = platform::TrimBlank(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        const int digit = base == 16 ? HexDigitValue(c) : (IsDigit(c) ? c - '0' : -1);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        if (magnitude > 0xFFFFFFFFull) return std::nullopt;
    }
    if (base == 16) {
        // Hexadecimal spells out the 32 bits, so 0xFFFFFFFF is -1.
        const auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<int>(negative ? 0u - bits : bits);
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace rd

bool IsFloatText(std::string_view text) {
    return rd::TryParseFloat(text).has_value();
}

bool IsPartialFloatText(std::string_view text) {
    const std::string_view trimmed = platform::TrimBlank(text);
    if (trimmed.empty() || trimmed == ".") return false;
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
    return rd::TryParseInt32(text).value_or(0);
}

double StrToFloatOrZero(std::string_view text) {
    return rd::TryParseFloat(text).value_or(0.0);
}

rd::DateTime StrToDateTimeOrDefault(std::string_view text, rd::DateTime defaultValue) {
    return rd::ParseDateTimeText(text).value_or(defaultValue);
}
