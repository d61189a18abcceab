#pragma once
// Case and blanks of texts the programs compare as keys: names of tables,
// columns, settings, commands and files. Only ASCII letters fold; other bytes
// (UTF-8, the ANSI code page) stay as they are, whatever the locale.
#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

constexpr char AsciiLowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLowerChar);
    return out;
}

inline std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiUpperChar);
    return out;
}

inline bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLowerChar(x) == AsciiLowerChar(y); });
}

// The text without leading and trailing blanks and control characters.
constexpr std::string_view TrimBlank(std::string_view text) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace platform
