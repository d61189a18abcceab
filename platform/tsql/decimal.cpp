#include "platform/tsql/decimal.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tsql::dec {

using i128 = __int128;

std::int64_t Pow10(int n) {
    static const std::int64_t table[] = {1LL,
                                         10LL,
                                         100LL,
                                         1000LL,
                                         10000LL,
                                         100000LL,
                                         1000000LL,
                                         10000000LL,
                                         100000000LL,
                                         1000000000LL,
                                         10000000000LL,
                                         100000000000LL,
                                         1000000000000LL,
                                         10000000000000LL,
                                         100000000000000LL,
                                         1000000000000000LL,
                                         10000000000000000LL,
                                         100000000000000000LL,
                                         1000000000000000000LL};
    return n >= 0 && n <= 18 ? table[n] : 0;
}

// 10^n in 128 bits, for 0 <= n <= kWideDigits.
constexpr int kWideDigits = 38;
static i128 Pow10Wide(int n) {
    i128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// v * 10^n, or nullopt when it leaves 128 bits.
static std::optional<i128> ScaleUpWide(i128 v, int n) {
    if (v == 0) return v;
    if (n > kWideDigits) return std::nullopt;
    i128 r;
    if (__builtin_mul_overflow(v, Pow10Wide(n), &r)) return std::nullopt;
    return r;
}

// v / 10^n rounded half away from zero; beyond 10^38 every 64-bit-sized
// value rounds to 0.
static i128 ScaleDownWide(i128 v, int n);

static bool Fits(i128 v) {
    return v <= std::numeric_limits<std::int64_t>::max() && v >= std::numeric_limits<std::int64_t>::min();
}

// Divides rounding half away from zero.
static i128 RoundDiv(i128 num, i128 den) {
    bool neg = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    i128 q = num / den;
    if ((num % den) * 2 >= den) ++q;
    return neg ? -q : q;
}

static i128 ScaleDownWide(i128 v, int n) {
    if (n > kWideDigits) return 0;
    return RoundDiv(v, Pow10Wide(n));
}

std::optional<std::int64_t> Parse(std::string_view s, int scale, bool allowExponent) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t end = s.size();
    while (end > i && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
    s = s.substr(i, end - i);
    if (s.empty()) return std::nullopt;
    i = 0;
    bool neg = false;
    if (s[i] == '+' || s[i] == '-') {
        neg = s[i] == '-';
        ++i;
    }
    i128 mant = 0;
    int digits = 0, fracDigits = 0;
    bool seenPoint = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (mant < Pow10Wide(36)) {
                mant = mant * 10 + (c - '0');
                if (seenPoint) ++fracDigits;
            } else if (!seenPoint) {
                return std::nullopt;
            }
            ++digits;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    int exponent = 0;
    if (i < s.size()) {
        if (!allowExponent || (s[i] != 'e' && s[i] != 'E')) return std::nullopt;
        ++i;
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        int e = 0, ed = 0;
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++ed) {
            e = e * 10 + (s[i] - '0');
            if (e > 400) return std::nullopt;
        }
        if (ed == 0 || i != s.size()) return std::nullopt;
        exponent = eneg ? -e : e;
    }
    int shift = scale - fracDigits + exponent;  // value = mant * 10^(shift - scale)
    i128 v;
    if (shift >= 0) {
        auto up = ScaleUpWide(mant, shift);
        if (!up) return std::nullopt;
        v = *up;
    } else {
        v = ScaleDownWide(mant, -shift);
    }
    if (neg) v = -v;
    if (!Fits(v)) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

int LiteralScale(std::string_view text) {
    auto dot = text.find('.');
    if (dot == std::string_view::npos) return 0;
    int n = 0;
    for (size_t i = dot + 1; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++n;
    return n;
}

std::string Format(std::int64_t v, int scale) {
    bool neg = v < 0;
    unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(mag);
    if (scale > 0) {
        if (static_cast<int>(digits.size()) <= scale) digits.insert(0, scale - digits.size() + 1, '0');
        digits.insert(digits.size() - scale, ".");
    }
    return neg ? "-" + digits : digits;
}

std::int64_t Whole(std::int64_t v, int scale) {
    if (scale <= 0) return v;
    // Beyond 10^18 no 64-bit value has a whole part.
    return scale > kMaxScale ? 0 : v / Pow10(scale);
}

double ToDouble(std::int64_t v, int scale) {
    const double unit = scale >= 0 && scale <= kMaxScale ? static_cast<double>(Pow10(scale)) : std::pow(10.0, scale);
    return static_cast<double>(v) / unit;
}

// A 128-bit result as a 64-bit one; nullopt when it does not fit.
static std::optional<std::int64_t> Narrow(std::optional<i128> v) {
    if (!v || !Fits(*v)) return std::nullopt;
    return static_cast<std::int64_t>(*v);
}

std::optional<std::int64_t> Rescale(std::int64_t v, int from, int to) {
    if (to == from) return v;
    return Narrow(to > from ? ScaleUpWide(v, to - from) : ScaleDownWide(v, from - to));
}

std::optional<std::int64_t> FromDouble(double v, int scale) {
    if (!std::isfinite(v)) return std::nullopt;
    char buf[64];
    // 15 significant digits is what a double holds reliably; it keeps 0.1+0.2
    // from becoming 0.30000000000000004 before rounding to the scale.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return Parse(buf, scale);
}

// The scales come from the statement's types (0 to kMaxScale), so their
// sums and differences stay far from int's limits; the 128-bit products are
// checked all the same, as a product past 128 bits cannot fit 64 either.
std::optional<std::int64_t> Mul(std::int64_t a, int sa, std::int64_t b, int sb, int to) {
    const i128 p = static_cast<i128>(a) * b;  // below 2^126: no overflow
    const int s = sa + sb;
    return Narrow(to >= s ? ScaleUpWide(p, to - s) : std::optional<i128>(ScaleDownWide(p, s - to)));
}

std::optional<std::int64_t> Div(std::int64_t a, int sa, std::int64_t b, int sb, int to) {
    if (b == 0) return std::nullopt;
    // a/10^sa / (b/10^sb) * 10^to = a * 10^(sb + to - sa) / b
    const int e = sb + to - sa;
    i128 num = static_cast<i128>(a);
    i128 den = static_cast<i128>(b);
    if (e >= 0) {
        // A numerator past 128 bits over a 64-bit divisor leaves 64 bits.
        auto up = ScaleUpWide(num, e);
        if (!up) return std::nullopt;
        num = *up;
    } else {
        // A divisor past 128 bits leaves nothing of a 64-bit numerator.
        auto up = ScaleUpWide(den, -e);
        if (!up) return 0;
        den = *up;
    }
    // SQL Server truncates a decimal quotient at the result scale.
    return Narrow(num / den);
}

}  // namespace tsql::dec
