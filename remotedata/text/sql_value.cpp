/*
 * Builds the pieces of SQL text that carry values: numbers printed through std::to_chars, which
 * ignores the locale, and strings quoted as literals. The number routines share one helper that
 * removes the sign from zero, and the existence tests and the one-line form all build their
 * literals with SqlQuoted, so the quoting rule sits in one place.
 */
#include "remotedata/text/sql_value.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace rd {

namespace {

std::string ToChars(double value, std::chars_format format, int precision = -1) {
    char buffer[400];
    auto result = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, format)
                                : std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    std::string text(buffer, result.ptr);
    // Text made up of only '-', '0' and '.' is a zero, possibly one that rounding produced:
    // "-0.00" becomes "0.00" and "-0" becomes "0".
    if (text.find_first_not_of("-0.") == std::string::npos)
        return text.find('.') == std::string::npos ? "0" : text.substr(text[0] == '-' ? 1 : 0);
    return text;
}

}  // namespace

std::string SqlNumber(double value) {
    if (!std::isfinite(value)) return "0";
    // Round to 15 significant digits first, then print that value in its
    // shortest positional form.
    char buffer[64];
    auto rounded = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    // Starts as value because from_chars leaves its target unchanged when the rounded text does
    // not fit a double. Normally 0.1 + 0.2 is rounded to "0.3", read back as 0.3 and printed
    // without the binary tail.
    double shortest = value;
    std::from_chars(buffer, rounded.ptr, shortest);
    return ToChars(shortest, std::chars_format::fixed);
}

std::string SqlFixed(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    return ToChars(value, std::chars_format::fixed, decimals);
}

std::string SqlQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

std::string SqlTableExists(std::string_view table) {
    return "exists (select * from sysobjects where name=N" + SqlQuoted(table) +
           " and OBJECTPROPERTY(id, N'IsUserTable') = 1)";
}

std::string SqlColumnExists(std::string_view table, std::string_view column) {
    return "exists (select * from syscolumns where id=object_id(N" + SqlQuoted(table) + ") and name=N" +
           SqlQuoted(column) + ")";
}

std::string SqlQuotedOneLine(std::string_view text) {
    if (text.find_first_of("\r\n") == std::string_view::npos) return SqlQuoted(text);
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out += SqlQuoted(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "+char(13)+char(10)+";
            // CR LF counts as one break, so the LF is skipped here and start then lands behind it.
            // A break at the very end leaves an empty last literal, ''.
            ++i;
        } else {
            out += text[i] == '\r' ? "+char(13)+" : "+char(10)+";
        }
        start = i + 1;
    }
    out += SqlQuoted(text.substr(start));
    return out;
}

}  // namespace rd
