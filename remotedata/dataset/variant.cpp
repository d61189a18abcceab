/*
 * Converts, parses, prints and compares the values a dataset holds: scaled-integer decimals, civil
 * date-times, GUID texts and the Variant that wraps them. Conversions on a Variant switch on its
 * kind and pass the work to the type concerned, so decimals are rounded in Decimal::Rescaled and
 * doubles are printed by FloatToText. Parsers that return an optional report bad text as an empty
 * result, and the throwing forms turn that into a DataSetError quoting the text. No state is kept
 * between calls.
 */
#include "remotedata/dataset/variant.h"

#include "platform/common/civil_date.h"
#include "remotedata/text/date_time_text.h"
#include "platform/text/ascii.h"
#include "platform/text/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <limits>

namespace rd {

namespace {

// Indexed by the difference of two scales, which stays within 0 to 18 as long as both scales do.
constexpr const auto& kPow10 = platform::kPowersOfTen;

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Has to run before a requested scale is used to index kPow10; Rescaled and FromDouble both start
// with it.
void CheckScale(int scale) {
    if (scale < 0 || scale > Decimal::kMaxScale)
        throw DataSetError("decimal scale " + std::to_string(scale) + " is out of range 0 to 18");
}

using platform::CivilFromDays;
using platform::DaysFromCivil;

// The month must be 1 to 12, since it indexes the table. Century years are leap only when
// divisible by 400: 2000 has a 29 February, 1900 does not.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

constexpr std::int64_t kMsPerDay = 86'400'000;

// Rounds towards minus infinity, where plain division rounds towards zero. For -1 ms and a day's
// length, a / b is 0 and the correction makes it -1, so times before 1970 fall on the preceding
// day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Reads a run of 1..maxDigits digits at pos; false when there is none.
bool ReadNumber(std::string_view s, std::size_t& pos, int maxDigits, int& out) {
    // Reading stops after maxDigits even if more digits follow; the caller then meets a digit
    // where it wants a separator and refuses the text. The small limits used here (at most 4) also
    // keep the sum within an int.
    const std::size_t start = pos;
    out = 0;
    while (pos < s.size() && pos - start < static_cast<std::size_t>(maxDigits) && s[pos] >= '0' && s[pos] <= '9')
        out = out * 10 + (s[pos++] - '0');
    return pos > start;
}

// Compares as unsigned bytes, so the bytes of non-ASCII UTF-8 characters sort after all ASCII ones
// whether or not char is signed.
bool AsciiLessNoCase(unsigned char a, unsigned char b) {
    return static_cast<unsigned char>(platform::AsciiLowerChar(static_cast<char>(a))) <
           static_cast<unsigned char>(platform::AsciiLowerChar(static_cast<char>(b)));
}

// Tests "less" in both directions; if neither holds, the texts are equal apart from ASCII case. A
// text that is a prefix of the other comes first.
int CompareTextNoCase(const std::string& a, const std::string& b) {
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                     [](char x, char y) { return AsciiLessNoCase(x, y); }))
        return -1;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                     [](char x, char y) { return AsciiLessNoCase(x, y); }))
        return 1;
    return 0;
}

}  // namespace

// ---- Decimal ---------------------------------------------------------------

std::optional<Decimal> Decimal::TryParse(std::string_view text) {
    // Collects all digits into units and counts those after the point in scale: "-0.05" ends as
    // units -5, scale 2. Trailing zeros are kept, so "1.50" has scale 2.
    std::string_view s = Trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    Decimal d;
    bool seenPoint = false;
    bool seenDigit = false;
    // Wider than the result, so that one more digit can be added before the range check. The check
    // runs after each digit, which keeps the sum far from overflowing 128 bits however long the
    // text is.
    unsigned __int128 units = 0;
    for (char c : s) {
        if (c == '.') {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        seenDigit = true;
        if (seenPoint) {
            if (d.scale == kMaxScale) {
                // Digits beyond the widest scale can only be zeros we keep.
                if (c != '0') return std::nullopt;
                continue;
            }
            ++d.scale;
        }
        units = units * 10 + static_cast<unsigned>(c - '0');
        // The limit applies to the magnitude, for both signs, so the negation below cannot
        // overflow.
        if (units > static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    }
    // Refuses a text with a point but no digits, such as "." or "-.".
    if (!seenDigit) return std::nullopt;
    d.units = negative ? -static_cast<std::int64_t>(units) : static_cast<std::int64_t>(units);
    return d;
}

Decimal Decimal::Parse(std::string_view text) {
    if (auto d = TryParse(text)) return *d;
    throw DataSetError("'" + std::string(text) + "' is not a valid decimal value");
}

Decimal Decimal::FromDouble(double value, int scale) {
    CheckScale(scale);
    if (!std::isfinite(value)) throw DataSetError("a number that is not finite cannot be a decimal value");
    // 15 significant digits is what a double keeps of a typed number.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string_view text(buf);
    // TryParse refuses exponents, and %g writes one for values such as 0.00001 ("1e-05") or from
    // 1e15 up. A huge value may be cut off at the end of buf, but what remains has over 40 integer
    // digits, so TryParse still refuses it.
    if (text.find('e') != std::string_view::npos) {
        // Very large or very small: fixed notation with enough decimals.
        std::snprintf(buf, sizeof buf, "%.*f", std::min(scale + 1, 18), value);
        text = buf;
    }
    auto parsed = TryParse(text);
    if (!parsed) throw DataSetError("the number " + FloatToText(value) + " does not fit a decimal value");
    return parsed->Rescaled(scale);
}

// Changes the scale while keeping the value: growing multiplies the units exactly or throws,
// shrinking divides and rounds. The other decimal conversions rely on this for their rounding.
Decimal Decimal::Rescaled(int newScale) const {
    CheckScale(newScale);
    if (newScale == scale) return *this;
    Decimal r;
    r.scale = newScale;
    if (newScale > scale) {
        // 64-bit units times at most 10^18 fit in 128 bits, so the range can be tested after
        // multiplying.
        const __int128 v = static_cast<__int128>(units) * kPow10[newScale - scale];
        if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
            throw DataSetError("the value " + ToString() + " does not fit " + std::to_string(newScale) + " decimals");
        r.units = static_cast<std::int64_t>(v);
        return r;
    }
    const std::int64_t div = kPow10[scale - newScale];
    std::int64_t q = units / div;
    const std::int64_t rem = units % div;
    // Division truncates towards zero, so a remainder of half the divisor or more moves q one step
    // outwards: -12345 at scale 3 to scale 2 gives q -1234, rem -5, and then -1235. The direction
    // comes from units because q may be 0 and carry no sign, as when -0.5 goes to scale 0.
    if (rem != 0 && (rem < 0 ? -rem : rem) * 2 >= div) q += units < 0 ? -1 : 1;
    r.units = q;
    return r;
}

double Decimal::ToDouble() const {
    // Through text so that 0.1 stays the double nearest 0.1.
    double v = 0;
    const std::string s = ToFixedString();
    // from_chars expects "." as the decimal point whatever the locale, which matches what
    // ToFixedString writes.
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::string Decimal::ToFixedString() const {
    const bool negative = units < 0;
    // Negated as an unsigned number because the smallest 64-bit integer has no positive
    // counterpart.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
    std::string digits = std::to_string(magnitude);
    if (scale > 0) {
        // Pads with zeros until one digit stands before the point: units 5 at scale 2 go from "5"
        // to "005" and then to "0.05".
        if (digits.size() <= static_cast<std::size_t>(scale))
            digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

std::string Decimal::ToString() const {
    std::string s = ToFixedString();
    // Only zeros after a point may go; without this test the whole number 100 would become "1".
    // The point itself stops the loop.
    if (scale > 0) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// Brings both sides to the larger scale, so 1.50 (150, scale 2) and 1.5 (15, scale 1) both count
// 150 and are equal. The 128-bit products cannot overflow where Rescaled might throw.
int Decimal::Compare(const Decimal& a, const Decimal& b) {
    const int common = std::max(a.scale, b.scale);
    const __int128 x = static_cast<__int128>(a.units) * kPow10[common - a.scale];
    const __int128 y = static_cast<__int128>(b.units) * kPow10[common - b.scale];
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- DateTime --------------------------------------------------------------

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // The parts are not checked here; Parse validates them before it calls, and other callers must
    // pass a real date and time themselves.
    DateTime t;
    t.ms = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kMsPerDay +
           ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    return t;
}

DateTime::Parts DateTime::ToParts() const {
    Parts p;
    // Floor division keeps the rest between 0 and one day less a millisecond, even before 1970: -1
    // ms is day -1 with rest 86399999, that is 1969-12-31 23:59:59.999.
    const std::int64_t days = FloorDiv(ms, kMsPerDay);
    std::int64_t rest = ms - days * kMsPerDay;
    CivilFromDays(days, p.year, p.month, p.day);
    p.millisecond = static_cast<int>(rest % 1000);
    rest /= 1000;
    p.second = static_cast<int>(rest % 60);
    rest /= 60;
    p.minute = static_cast<int>(rest % 60);
    p.hour = static_cast<int>(rest / 60);
    return p;
}

// Reads from left to right with one shared position: a date, then optionally hour and minute, then
// optional seconds and fraction. The syntax is settled first and the ranges are tested once at the
// end.
std::optional<DateTime> DateTime::Parse(std::string_view text) {
    const std::string_view s = Trimmed(text);
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, msec = 0;
    // Steps over one character if it is among the allowed ones, otherwise leaves the position
    // alone, so it serves for required and optional separators alike.
    auto separator = [&](std::string_view allowed) {
        if (pos < s.size() && allowed.find(s[pos]) != std::string_view::npos) {
            ++pos;
            return true;
        }
        return false;
    };
    if (!ReadNumber(s, pos, 4, y) || !separator("-/") || !ReadNumber(s, pos, 2, mo) || !separator("-/") ||
        !ReadNumber(s, pos, 2, d))
        return std::nullopt;
    if (pos < s.size()) {
        if (!separator(" T")) return std::nullopt;
        while (pos < s.size() && s[pos] == ' ') ++pos;
        if (!ReadNumber(s, pos, 2, h) || !separator(":") || !ReadNumber(s, pos, 2, mi)) return std::nullopt;
        if (separator(":")) {
            if (!ReadNumber(s, pos, 2, sec)) return std::nullopt;
            if (separator(".")) {
                const std::size_t start = pos;
                if (!ReadNumber(s, pos, 3, msec)) return std::nullopt;
                // Scales a short fraction up to milliseconds: ".5" reads as 5 and becomes 500,
                // ".12" becomes 120.
                for (std::size_t n = pos - start; n < 3; ++n) msec *= 10;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;  // finer than a millisecond is dropped
            }
        }
        // Anything left over, such as a zone suffix, makes the whole text invalid.
        if (pos != s.size()) return std::nullopt;
    }
    // The month must be tested before DaysInMonth is called, because it is used there as an index;
    // the short-circuit order ensures this.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    return FromParts(y, mo, d, h, mi, sec, msec);
}

bool DateTime::HasTime() const {
    // Milliseconds count as time here, whereas ToString looks only at hour, minute and second.
    return ms - FloorDiv(ms, kMsPerDay) * kMsPerDay != 0;
}

std::string DateTime::ToString() const {
    const Parts p = ToParts();
    char buf[40];
    if (p.hour == 0 && p.minute == 0 && p.second == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                      p.second);
    return buf;
}

// ---- GUID ------------------------------------------------------------------

std::string NormalizeGuidText(std::string_view text) {
    std::string_view s = Trimmed(text);
    // Braces are removed only as a pair; with just one of them the length is not 36 and the text
    // is refused.
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36) return {};
    // Filling with "{" puts the opening brace in place; the loop overwrites positions 1 to 36, one
    // to the right of their source.
    std::string out(38, '{');
    out[37] = '}';
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        const bool dashPlace = i == 8 || i == 13 || i == 18 || i == 23;
        // Dashes are required at the four group borders and hexadecimal digits everywhere else.
        if (dashPlace ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return {};
        out[i + 1] = platform::AsciiUpperChar(c);
    }
    return out;
}

// ---- Variant ---------------------------------------------------------------

std::int64_t Variant::ToInt64() const {
    switch (kind()) {
        case Kind::Null:
            return 0;
        case Kind::Int32:
            return int32();
        case Kind::Int64:
            return int64();
        case Kind::Double: {
            // Halves round away from zero, as they do for decimals: 2.5 gives 3 and -2.5 gives -3.
            const double r = std::round(dbl());
            // Casting a double outside the 64-bit range is undefined, so the bounds sit just
            // inside it. Written as a negated range test, it also refuses NaN, for which every
            // comparison is false.
            if (!(r >= -9.2e18 && r <= 9.2e18))
                throw DataSetError("the number " + FloatToText(dbl()) + " is out of the integer range");
            return static_cast<std::int64_t>(r);
        }
        case Kind::Decimal:
            // At scale 0 the units are the whole number itself.
            return decimal().Rescaled(0).units;
        case Kind::Bool:
            return boolean() ? 1 : 0;
        case Kind::Text: {
            if (auto v = ParseInt64(text())) return *v;
            throw DataSetError("'" + text() + "' is not a valid integer value");
        }
        // Date-times, GUIDs and blobs end here.
        default:
            throw DataSetError("the value cannot be read as an integer");
    }
}

double Variant::ToDouble() const {
    switch (kind()) {
        case Kind::Null:
            return 0;
        case Kind::Int32:
            return int32();
        case Kind::Int64:
            return static_cast<double>(int64());
        case Kind::Double:
            return dbl();
        case Kind::Decimal:
            return decimal().ToDouble();
        case Kind::Bool:
            return boolean() ? 1 : 0;
        case Kind::Text: {
            if (auto v = ParseDouble(text())) return *v;
            throw DataSetError("'" + text() + "' is not a valid floating point value");
        }
        default:
            throw DataSetError("the value cannot be read as a number");
    }
}

// Every non-null source ends in Rescaled, so extra decimals are rounded and a value too large for
// the scale throws. For example, the text "12.345" at scale 2 becomes 12.35.
Decimal Variant::ToDecimal(int scale) const {
    switch (kind()) {
        case Kind::Null:
            return Decimal{0, scale};
        case Kind::Int32:
            return Decimal{int32(), 0}.Rescaled(scale);
        case Kind::Int64:
            return Decimal{int64(), 0}.Rescaled(scale);
        case Kind::Double:
            return Decimal::FromDouble(dbl(), scale);
        case Kind::Decimal:
            return decimal().Rescaled(scale);
        case Kind::Bool:
            return Decimal{boolean() ? 1 : 0, 0}.Rescaled(scale);
        case Kind::Text:
            return Decimal::Parse(text()).Rescaled(scale);
        default:
            throw DataSetError("the value cannot be read as a decimal number");
    }
}

bool Variant::ToBool() const {
    switch (kind()) {
        case Kind::Null:
            return false;
        case Kind::Bool:
            return boolean();
        case Kind::Int32:
            return int32() != 0;
        case Kind::Int64:
            return int64() != 0;
        case Kind::Double:
            return dbl() != 0;
        case Kind::Decimal:
            return decimal().units != 0;
        case Kind::Text: {
            const std::string_view t = Trimmed(text());
            auto is = [&](std::string_view word) {
                return t.size() == word.size() && CompareTextNoCase(std::string(t), std::string(word)) == 0;
            };
            // Words are tried before numbers. After them any whole number is accepted, non-zero
            // meaning true, while a text such as "1.5" throws.
            if (is("true") || is("yes") || is("t") || is("y")) return true;
            if (is("false") || is("no") || is("f") || is("n")) return false;
            if (auto v = ParseInt64(t)) return *v != 0;
            throw DataSetError("'" + text() + "' is not a valid boolean value");
        }
        default:
            throw DataSetError("the value cannot be read as a boolean");
    }
}

DateTime Variant::ToDateTime() const {
    switch (kind()) {
        case Kind::Null:
            // Null gives zero milliseconds, which is 1970-01-01, not the 1899-12-30 used for a
            // time alone.
            return DateTime{};
        case Kind::DateTime:
            return dateTime();
        case Kind::Text: {
            // A time alone ("08:30") is that time on day zero, 1899-12-30.
            if (auto v = ParseDateTimeText(text())) return *v;
            throw DataSetError("'" + text() + "' is not a valid date and time");
        }
        default:
            throw DataSetError("the value cannot be read as a date and time");
    }
}

std::string Variant::ToString() const {
    // Handles every kind, so this conversion has no refusing default branch as the others do.
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Int32:
            return std::to_string(int32());
        case Kind::Int64:
            return std::to_string(int64());
        case Kind::Double:
            return FloatToText(dbl());
        case Kind::Decimal:
            return decimal().ToString();
        case Kind::Bool:
            return boolean() ? "True" : "False";
        case Kind::DateTime:
            return dateTime().ToString();
        case Kind::Text:
            return text();
        case Kind::Guid:
            return guid();
        case Kind::Blob:
            return blob();
    }
    return {};
}

// ---- numbers as text ---------------------------------------------------------

std::string FloatToText(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Also catches negative zero, which would otherwise print with a minus sign.
    if (value == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // 15 significant digits
    // buf: [-]d.dddddddddddddde[+-]xx
    std::string_view s(buf);
    const bool negative = s.front() == '-';
    if (negative) s.remove_prefix(1);
    const std::size_t e = s.find('e');
    std::string digits;
    digits += s[0];
    // Skips the point at index 1, so digits holds only the significant digits: 12.5 prints as
    // 1.25000000000000e+01 and leaves "125" once the zeros are stripped.
    digits.append(s.substr(2, e - 2));
    // Taken from the printed text, so a carry from rounding is included: 999999999999999.9 prints
    // as 1.00000000000000e+15 and has exponent 15.
    const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    // The number of digits before the point: 2 for 12.5, and zero or less for values below 0.1 or
    // 1, where only zeros lead.
    const int intDigits = exponent + 1;
    // 123456789012345 has 15 integer digits and stays plain, while 1e15 has 16 and becomes "1E15".
    // At the small end 0.00001 is still plain and 0.000001 becomes "1E-6".
    if (intDigits > 15 || value == 0 || std::fabs(value) < 0.00001) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (intDigits <= 0) {
        out += "0.";
        // For 0.00001 the exponent is -5 and intDigits -4, so four zeros go between the point and
        // the 1.
        out.append(static_cast<std::size_t>(-intDigits), '0');
        out += digits;
    } else if (static_cast<std::size_t>(intDigits) >= digits.size()) {
        out += digits;
        // Puts back zeros stripped from a whole number: 1200 has digits "12" and intDigits 4, so
        // two are added.
        out.append(static_cast<std::size_t>(intDigits) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(intDigits));
        out += '.';
        out.append(digits, static_cast<std::size_t>(intDigits));
    }
    return out;
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    std::string_view s = Trimmed(text);
    // from_chars accepts a leading minus but no plus, so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end must be reached, since from_chars stops quietly at the first foreign character:
    // "12.0" would otherwise read as 12. Overflow is reported in ec.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> ParseDouble(std::string_view text) {
    std::string_view s = Trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars also accepts texts such as "inf" and "nan"; the finite test keeps them out.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

int CompareValues(const Variant& a, const Variant& b) {
    using K = Variant::Kind;
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    const K ka = a.kind(), kb = b.kind();
    auto numeric = [](K k) {
        return k == K::Int32 || k == K::Int64 || k == K::Double || k == K::Decimal || k == K::Bool;
    };
    if (numeric(ka) && numeric(kb)) {
        if (ka == K::Decimal && kb == K::Decimal) return Decimal::Compare(a.decimal(), b.decimal());
        // Integers are compared as integers because a double cannot tell all values above 2^53
        // apart: 9007199254740993 and 9007199254740992 would come out equal.
        if ((ka == K::Int32 || ka == K::Int64) && (kb == K::Int32 || kb == K::Int64)) {
            const std::int64_t x = a.ToInt64(), y = b.ToInt64();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // Mixed numeric kinds meet as doubles, with booleans counting as 0 and 1.
        const double x = a.ToDouble(), y = b.ToDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ka == K::DateTime && kb == K::DateTime)
        return a.dateTime().ms < b.dateTime().ms ? -1 : (a.dateTime().ms > b.dateTime().ms ? 1 : 0);
    // All other pairs are compared by their text, even a number with a text: the number 10 sorts
    // before the text "9" because "1" is less than "9".
    return CompareTextNoCase(a.ToString(), b.ToString());
}

}  // namespace rd
