/*
 * Turns numbers and date-times into text by a user's pattern. A number first becomes strings of
 * decimal digits with a separate sign; then a section of the pattern is chosen and parsed, and the
 * digits are rounded, padded and grouped to fit it. Rounding works on these digits, so double and
 * decimal values share one path after the conversion. Date patterns are handled in a single scan
 * from left to right that remembers whether an hour came just before.
 */
#include "remotedata/dataset/display_format.h"
#include "platform/text/ascii.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rd {

namespace {

// A number as exact decimal digits: magnitude intDigits.fracDigits.
struct Digits {
    // May still be set when the digits round to zero, so check IsZero before writing a minus.
    bool negative = false;
    std::string intDigits;   // no leading zeros; empty for 0
    std::string fracDigits;  // as many as known
};

// Splits the fixed text at its point: "-0.50" gives negative, no integer digits and "50".
Digits DigitsOf(const Decimal& value) {
    Digits d;
    std::string s = value.ToFixedString();
    if (!s.empty() && s.front() == '-') {
        d.negative = true;
        s.erase(0, 1);
    }
    const std::size_t point = s.find('.');
    d.intDigits = s.substr(0, point);
    if (point != std::string::npos) d.fracDigits = s.substr(point + 1);
    const std::size_t nz = d.intDigits.find_first_not_of('0');
    d.intDigits = nz == std::string::npos ? std::string() : d.intDigits.substr(nz);
    return d;
}

Digits DigitsOf(double value) {
    Digits d;
    // Infinities and NaN come out as zero here, so FormatFloat deals with them first.
    if (!std::isfinite(value) || value == 0) return d;
    d.negative = value < 0;
    char buf[64];
    // Fifteen digits hide the binary error: 1.005 is stored slightly too low but prints as
    // 1.00500000000000, so two decimals give 1.01.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));  // 15 significant digits
    std::string_view s(buf);
    const std::size_t e = s.find('e');
    std::string digits(1, s[0]);
    digits.append(s.substr(2, e - 2));
    // The exponent plus one is the number of integer digits. 12.5 prints as 1.25...e+01, giving 2
    // and a split into "12" and "5..."; 0.05 has exponent -2, giving -1, so one zero goes before
    // the 5 in the fraction.
    const int intCount = std::atoi(std::string(s.substr(e + 1)).c_str()) + 1;
    if (intCount <= 0) {
        d.fracDigits = std::string(static_cast<std::size_t>(-intCount), '0') + digits;
    } else if (static_cast<std::size_t>(intCount) >= digits.size()) {
        d.intDigits = digits + std::string(static_cast<std::size_t>(intCount) - digits.size(), '0');
    } else {
        d.intDigits = digits.substr(0, static_cast<std::size_t>(intCount));
        d.fracDigits = digits.substr(static_cast<std::size_t>(intCount));
    }
    return d;
}

// Keeps `decimals` fraction digits, rounding half away from zero.
void RoundTo(Digits& d, int decimals) {
    const std::size_t keep = static_cast<std::size_t>(decimals);
    // Too few digits are left alone; FormatDigits pads them later.
    if (d.fracDigits.size() <= keep) return;
    const bool up = d.fracDigits[keep] >= '5';
    d.fracDigits.resize(keep);
    if (!up) return;
    // Joined so that a carry can cross the point: 9.996 at 2 decimals keeps "999", which turns
    // into "000", gets a leading 1 and splits into "10" and "00".
    std::string all = d.intDigits + d.fracDigits;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
        if (all[static_cast<std::size_t>(i)] == '9') {
            all[static_cast<std::size_t>(i)] = '0';
        } else {
            ++all[static_cast<std::size_t>(i)];
            break;
        }
    }
    // Also reached when no digits are left at all: 0.7 at 0 decimals becomes "1".
    if (i < 0) all.insert(all.begin(), '1');
    const std::size_t intCount = all.size() - keep;
    d.intDigits = all.substr(0, intCount);
    d.fracDigits = all.substr(intCount);
    const std::size_t nz = d.intDigits.find_first_not_of('0');
    d.intDigits = nz == std::string::npos ? std::string() : d.intDigits.substr(nz);
}

bool IsZero(const Digits& d) {
    return d.intDigits.empty() && d.fracDigits.find_first_not_of('0') == std::string::npos;
}

// What one section asks for. "#,##0.0#" gives minInt 1, minFrac 1, maxFrac 2 and grouping.
struct NumberSection {
    std::string prefix, suffix;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool grouping = false;
};

// A semicolon inside quotes does not split. The quotes stay in the text, so a section of two
// quotes is not empty and can show zero as blank, while an empty section falls back to the first.
// The result has at least one section.
std::vector<std::string> SplitSections(std::string_view pattern) {
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : pattern) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

NumberSection ParseSection(std::string_view section) {
    NumberSection s;
    bool inNumber = false, afterPoint = false, seenZero = false;
    int fracPos = 0;
    char quote = 0;
    // Literal text goes to the prefix until the first digit place, then to the suffix.
    std::string* literal = &s.prefix;
    for (char c : section) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                *literal += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        const bool placeholder = c == '0' || c == '#' || c == '.' || c == ',';
        if (!placeholder) {
            *literal += c;
            continue;
        }
        if (!inNumber) {
            inNumber = true;
            literal = &s.suffix;
        } else if (!s.suffix.empty()) {
            s.suffix.clear();  // text between digit places is not kept
        }
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            if (!afterPoint) s.grouping = true;
        } else if (afterPoint) {
            ++fracPos;
            s.maxFrac = fracPos;
            // The last "0" sets the minimum, so a "#" before it is shown too: ".0#0" needs three
            // digits.
            if (c == '0') s.minFrac = fracPos;
        } else {
            if (c == '0') seenZero = true;
            // Places count from the first "0" on: "#000" gives 3, "###" gives 0.
            if (seenZero) ++s.minInt;
        }
    }
    return s;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Counts from the right: in "1234567" commas go before the 2 and the 5. The test on i
        // keeps "123" from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Takes its own copy of the digits, because rounding changes them.
std::string FormatDigits(std::string_view pattern, Digits d) {
    if (pattern.empty()) {
        // No pattern: the general form.
        std::string s = d.intDigits.empty() ? "0" : d.intDigits;
        std::string frac = d.fracDigits;
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        if (!frac.empty()) s += "." + frac;
        return (d.negative && !IsZero(d) ? "-" : "") + s;
    }
    const std::vector<std::string> sections = SplitSections(pattern);
    std::string_view chosen = sections[0];
    bool signFromPattern = false;
    // The section is chosen from the value before rounding. -5 gives "(5.00)" with "0.00;(0.00)",
    // where the pattern shows the sign, and "-5.00" with "0.00" alone.
    if (IsZero(d) && sections.size() >= 3 && !sections[2].empty()) {
        chosen = sections[2];
    } else if (d.negative && sections.size() >= 2 && !sections[1].empty()) {
        chosen = sections[1];
        signFromPattern = true;
    }
    const NumberSection s = ParseSection(chosen);
    // Must come before padding and grouping, since a carry can add an integer digit.
    RoundTo(d, s.maxFrac);
    std::string intPart = d.intDigits;
    if (intPart.size() < static_cast<std::size_t>(s.minInt))
        intPart.insert(0, static_cast<std::size_t>(s.minInt) - intPart.size(), '0');
    if (s.grouping) intPart = Grouped(intPart);
    std::string frac = d.fracDigits;
    // Filled to the maximum, then trimmed to the minimum: with "0.0##", 1.5 goes through "500" to
    // "1.5" and 2 through "000" to "2.0".
    frac.resize(static_cast<std::size_t>(s.maxFrac), '0');
    while (frac.size() > static_cast<std::size_t>(s.minFrac) && frac.back() == '0') frac.pop_back();
    std::string out;
    // Tested after rounding, so -0.001 with "0.00" gives "0.00" without a minus.
    if (d.negative && !signFromPattern && !IsZero(d)) out += '-';
    out += s.prefix;
    out += intPart;
    if (!frac.empty()) out += "." + frac;
    out += s.suffix;
    return out;
}

// The width is a minimum: 7 at width 2 gives "07", 12 at width 1 stays "12".
void AppendPadded(std::string& out, int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    out += buf;
}

// `word` must be lower case and `pos` not beyond the end of `s`, or the unsigned subtraction wraps
// around.
bool StartsWithNoCase(std::string_view s, std::size_t pos, std::string_view word) {
    if (s.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (platform::AsciiLowerChar(s[pos + i]) != word[i]) return false;
    }
    return true;
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value) {
    if (!std::isfinite(value)) return FloatToText(value);
    return FormatDigits(pattern, DigitsOf(value));
}

std::string FormatFloat(std::string_view pattern, const Decimal& value) {
    return FormatDigits(pattern, DigitsOf(value));
}

std::string FormatDateTime(std::string_view pattern, DateTime value) {
    const DateTime::Parts p = value.ToParts();
    std::string out;
    // Decides what "m" means. It survives a colon, a space and quoted text, so both "hh:mm" and
    // "hh 'x' mm" show minutes.
    bool lastWasHour = false;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = pattern.find(c, i + 1);
            out.append(pattern.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
            // Without a closing quote the rest of the pattern is copied as text.
            i = end == std::string_view::npos ? pattern.size() : end + 1;
            continue;
        }
        auto run = [&](char letter) {
            std::size_t n = 0;
            while (i + n < pattern.size() && (pattern[i + n] | 0x20) == letter) ++n;
            return n;
        };
        const char lower = static_cast<char>(c | 0x20);
        if (c == '/') {
            out += '-';
            ++i;
        } else if (lower == 'y') {
            const std::size_t n = run('y');
            // One or two letters give the year's last two digits (2024 as "24"), three or more
            // give four digits.
            if (n <= 2)
                AppendPadded(out, p.year % 100, 2);
            else
                AppendPadded(out, p.year, 4);
            i += n;
        } else if (lower == 'm' && !StartsWithNoCase(pattern, i, "am/pm")) {
            const std::size_t n = run('m');
            AppendPadded(out, lastWasHour ? p.minute : p.month, n >= 2 ? 2 : 1);
            lastWasHour = false;
            i += n;
        } else if (lower == 'd') {
            const std::size_t n = run('d');
            AppendPadded(out, p.day, n >= 2 ? 2 : 1);
            i += n;
        } else if (lower == 'h') {
            const std::size_t n = run('h');
            AppendPadded(out, p.hour, n >= 2 ? 2 : 1);
            lastWasHour = true;
            i += n;
            continue;
        } else if (lower == 'n') {
            const std::size_t n = run('n');
            AppendPadded(out, p.minute, n >= 2 ? 2 : 1);
            i += n;
        } else if (lower == 's') {
            const std::size_t n = run('s');
            AppendPadded(out, p.second, n >= 2 ? 2 : 1);
            i += n;
        } else if (lower == 'z') {
            const std::size_t n = run('z');
            // Only three or more letters pad: 7 ms is "007" with "zzz" and "7" with "zz".
            AppendPadded(out, p.millisecond, n >= 3 ? 3 : 1);
            i += n;
        } else {
            // A separator between hour and minutes keeps "hh:mm" meaning minutes.
            out += c;
            ++i;
            if (c == ':' || c == ' ') continue;
        }
        // Reached after the other pieces, which end the hour's effect: in "hh-mm" the "mm" is the
        // month.
        lastWasHour = lastWasHour && (c == ':' || c == ' ');
    }
    return out;
}

}  // namespace rd
