#pragma once
// Number texts and scales that the engine, the datasets and the report
// library read alike: the powers of ten of 64-bit decimals and integers
// written in decimal or in hexadecimal ("$1F", "0x1F").
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// 10^n for 0 <= n <= 18, the powers a 64-bit decimal scales by.
inline constexpr std::array<std::int64_t, 19> kPowersOfTen = {1LL,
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

// A 32-bit integer: [sign] decimal digits, or [sign] "$" or "0x" and
// hexadecimal digits spelling out the 32 bits (so "$FFFFFFFF" is -1). Only
// ASCII digits; no blanks; nullopt for anything else or out of range.
constexpr std::optional<int> ParseInt32(std::string_view text) {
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
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        if (magnitude > 0xFFFFFFFFull) return std::nullopt;
    }
    if (base == 16) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<int>(negative ? 0u - bits : bits);
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace platform
