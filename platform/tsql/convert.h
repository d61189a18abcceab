#pragma once
// Conversions between SQL Server types on the stored forms, shared by the
// translator (literals are converted once, when a statement is bound) and
// the SQLite functions (values converted row by row).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tsql::conv {

// varchar to int: blanks around digits allowed, "" is 0 as SQL Server has it.
std::optional<std::int64_t> TextToInt(std::string_view text);
// varchar to bit: 0/1 and other integers, "true"/"false".
std::optional<std::int64_t> TextToBit(std::string_view text);
std::optional<double> TextToFloat(std::string_view text);
// varchar to datetime: "" is 1900-01-01 as SQL Server has it.
std::optional<std::string> TextToDateTime(std::string_view text, bool small);
// varchar to uniqueidentifier: with or without braces, any case; the stored
// form is upper case without braces.
std::optional<std::string> TextToGuid(std::string_view text);
std::string GuidForDisplay(std::string_view stored);  // "{...}"
// The same into `out` (replacing its content, keeping its memory).
void GuidForDisplay(std::string_view stored, std::string& out);
std::string FloatToText(double v);  // as CONVERT(varchar, float) writes it
std::string NewGuid();

// Messages of failed conversions, as SQL Server words them.
std::string ConversionFailed(std::string_view value, std::string_view typeName);
// A text holding a whole number that the integer type cannot hold.
std::string IntTextOverflowed(std::string_view value, std::string_view typeName);

}  // namespace tsql::conv
