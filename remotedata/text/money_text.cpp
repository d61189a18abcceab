/*
 * Turns an amount into Chinese capital numerals in two stages: it first becomes a string of digits
 * counting whole fen, then one pass from the highest digit down writes numerals, units and the
 * zeros between them. The digit string carries no sign, so the sign is written separately. Amounts
 * out of range are refused before any text is built.
 */
#include "remotedata/text/money_text.h"

#include <charconv>
#include <cmath>

namespace {

const char* const kDigits[10] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
const char* const kSmallUnits[3] = {"分", "角", "元"};
const char* const kLargeUnits[8] = {"拾", "佰", "仟", "万", "拾", "佰", "仟", "亿"};
constexpr const char* kTooLarge = "数值过大!";

// The decimal digits of the amount's whole fen, without sign. The shortest
// decimal text that reads back as the same double is the amount the user
// typed, so 19.99 counts 1999 fen where 19.99 * 100 in binary would not.
std::string FenDigits(double amount) {
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(amount), std::chars_format::fixed);
    if (ec != std::errc()) throw std::overflow_error(kTooLarge);
    const std::string text(buffer, end);
    const std::size_t point = text.find('.');
    std::string digits = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Pads or cuts to two places, which truncates instead of rounding: 0.5 gives "50" and 1.239
    // gives "23".
    fraction.resize(2, '0');
    digits += fraction;
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

}  // namespace

std::string MoneyToChineseCapital(double amount) {
    if (!std::isfinite(amount)) throw std::overflow_error(kTooLarge);
    if (amount == 0) return kDigits[0];
    const std::string s = FenDigits(amount);
    if (s.size() > 18) throw std::overflow_error(kTooLarge);

    std::string result = amount < 0 ? "负" : "";
    std::size_t characters = amount < 0 ? 1 : 0;
    auto append = [&](const char* piece) {
        result += piece;
        ++characters;
    };
    const int length = static_cast<int>(s.size());
    const bool lastIsZero = s.back() == '0';
    int zeros = 0;
    for (int i = 0; i < length; ++i) {
        const int d = s[i] - '0';
        const int p = length - 1 - i;  // power of ten in fen
        if (d == 0) {
            // A zero at a group boundary still closes its group, but 万 is left out when the three
            // digits above it are zero too: 100005000 reaches p = 6 with zeros = 3 and goes from 亿
            // straight to 零伍仟.
            if ((p == 6 || p == 10 || p == 14 || p == 18) && (p >= 8 || zeros < 3)) append(kLargeUnits[(p - 3) % 8]);
            ++zeros;
            if (p == 1 && length > 1 && !lastIsZero) append(kDigits[0]);
        } else {
            // A run of zeros gives one 零 before the next digit, unless that digit leads a group
            // and the run is shorter than four: 1005000 reads 壹佰万伍仟. Jiao and fen are excluded
            // because the p == 1 case above writes their 零.
            if (zeros > 0 && p >= 2 && ((p - 1) % 4 != 0 || zeros >= 4)) append(kDigits[0]);
            append(kDigits[d]);
            zeros = 0;
        }
        if (d > 0 || p == 2) append(p < 3 ? kSmallUnits[p] : kLargeUnits[(p - 3) % 8]);
    }
    const std::size_t written = characters - (amount < 0 ? 1 : 0);
    if (written == 0) {
        // Less than one fen.
        result += kDigits[0];
        result += kSmallUnits[2];
        result += "整";
    } else if (lastIsZero) {
        result += "整";
    }
    return result;
}
