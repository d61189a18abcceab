#pragma once
// Exact decimals as scaled 64-bit integers: 12.50 at scale 4 is 125000.
// Sums of such integers are exact, which is what money needs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tsql::dec {

// The most decimals a scaled 64-bit integer can carry: 10^18 still fits.
constexpr int kMaxScale = 18;
inline constexpr const char* kScaleTooLarge = "A scale above 18 is not supported by this database engine.";

// 10^n for 0 <= n <= kMaxScale; 0 outside, which no caller may divide by.
std::int64_t Pow10(int n);

// Parses decimal text ("-12.345", " 7 ", "1e-3" when allowExponent) and
// rounds half away from zero to `scale`. nullopt when it is no number or does
// not fit.
std::optional<std::int64_t> Parse(std::string_view text, int scale, bool allowExponent = true);
// Number of decimals written in a literal ("12.50" has 2).
int LiteralScale(std::string_view text);

std::string Format(std::int64_t unscaled, int scale);

// The whole part of a decimal, cut toward zero.
std::int64_t Whole(std::int64_t unscaled, int scale);
double ToDouble(std::int64_t unscaled, int scale);

// Changes the scale, rounding half away from zero; nullopt on overflow.
std::optional<std::int64_t> Rescale(std::int64_t v, int from, int to);
std::optional<std::int64_t> FromDouble(double v, int scale);

// Product and quotient of a (scale sa) and b (scale sb) at scale `to`, in
// 128-bit arithmetic; nullopt on overflow (or division by zero).
std::optional<std::int64_t> Mul(std::int64_t a, int sa, std::int64_t b, int sb, int to);
std::optional<std::int64_t> Div(std::int64_t a, int sa, std::int64_t b, int sb, int to);

}  // namespace tsql::dec
