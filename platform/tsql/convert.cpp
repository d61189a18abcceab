/*
 * Parses varchar text into integers, bits, floats, datetimes and GUIDs, and formats floats and
 * GUIDs back into text. Each parser ignores surrounding white space when it decides whether the
 * text is empty or valid, and reports text it cannot convert as nullopt instead of throwing. The
 * error messages are built separately, so a caller that gets nullopt chooses the wording by type
 * name.
 */
#include "platform/tsql/convert.h"

#include "platform/tsql/datetime.h"
#include "platform/text/ascii.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace tsql::conv {

// Returns a view into the caller's text, so it must not outlive that text.
static std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::optional<std::int64_t> TextToInt(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.empty()) return 0;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        ++i;
    }
    // A sign alone is not a number, though empty text is 0. A blank between sign and digits fails
    // in the loop below.
    if (i == s.size()) return std::nullopt;
    // The magnitude of the smallest bigint is one past the largest.
    const unsigned long long limit = neg ? 9223372036854775808ULL : 9223372036854775807ULL;
    unsigned long long v = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
        v = v * 10 + static_cast<unsigned>(s[i] - '0');
        if (v > limit) return std::nullopt;
    }
    // Negates while still unsigned, because the magnitude 9223372036854775808 has no positive
    // signed counterpart.
    return neg ? static_cast<std::int64_t>(0ULL - v) : static_cast<std::int64_t>(v);
}

std::optional<std::int64_t> TextToBit(std::string_view text) {
    std::string_view s = Trim(text);
    const std::string l = platform::AsciiLower(s);
    if (l == "true") return 1;
    if (l == "false") return 0;
    // Empty text becomes 0 here through TextToInt, and any nonzero integer, such as "-5", becomes
    // 1.
    auto v = TextToInt(s);
    if (!v) return std::nullopt;
    return *v != 0 ? 1 : 0;
}

std::optional<double> TextToFloat(std::string_view text) {
    // Copied because strtod needs a terminating zero, which a view does not guarantee.
    std::string s(Trim(text));
    if (s.empty()) return 0.0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The whole text must be consumed, so "1.5x" fails, and "1e999" fails because it overflows to
    // infinity.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    if (s.find_first_of("xXnN") != std::string::npos) return std::nullopt;  // hex, inf, nan
    return v;
}

std::optional<std::string> TextToDateTime(std::string_view text, bool small) {
    if (Trim(text).empty()) return std::string("1900-01-01 00:00:00.000");
    return dt::Normalize(text, small);
}

std::optional<std::string> TextToGuid(std::string_view text) {
    std::string_view s = Trim(text);
    // Braces are removed only as a pair; with just one the length is 37 and the text is refused.
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36) return std::nullopt;
    // Filled with dashes beforehand, so the loop only checks the four separators and writes the
    // hex digits.
    std::string out(36, '-');
    for (size_t i = 0; i < 36; ++i) {
        char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return std::nullopt;
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        out[i] = platform::AsciiUpperChar(c);
    }
    return out;
}

std::string GuidForDisplay(std::string_view stored) {
    std::string out;
    GuidForDisplay(stored, out);
    return out;
}

void GuidForDisplay(std::string_view stored, std::string& out) {
    // `stored` must not point into `out`, whose content is discarded here before it is read.
    out.clear();
    out.reserve(stored.size() + 2);
    out += '{';
    out += stored;
    out += '}';
}

std::string FloatToText(double v) {
    char buf[40];
    // Six significant digits: 1234567.0 becomes "1.23457e+06" and 0.5 stays "0.5".
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string NewGuid() {
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::uint64_t a = rng(), b = rng();
    // Sets the version digit to 4, which starts the third group; the next line sets the top two
    // bits of the fourth group to 10, so it starts with 8, 9, A or B.
    a = (a & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;
    b = (b & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return buf;
}

std::string ConversionFailed(std::string_view value, std::string_view typeName) {
    // Type names are compared exactly, in lower case. Only the last message quotes the value; the
    // others name at most the type.
    if (typeName == "datetime" || typeName == "smalldatetime")
        return "Conversion failed when converting date and/or time from character string.";
    if (typeName == "uniqueidentifier")
        return "Conversion failed when converting from a character string to uniqueidentifier.";
    if (typeName == "numeric" || typeName == "decimal" || typeName == "money" || typeName == "float")
        return "Error converting data type varchar to " + std::string(typeName) + ".";
    return "Conversion failed when converting the varchar value '" + std::string(value) + "' to data type " +
           std::string(typeName) + ".";
}

std::string IntTextOverflowed(std::string_view value, std::string_view typeName) {
    return "The conversion of the varchar value '" + std::string(value) + "' overflowed an " + std::string(typeName) +
           " column.";
}

}  // namespace tsql::conv
