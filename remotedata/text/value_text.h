#pragma once
// Tests and tolerant conversions of texts that users type into numbers and
// dates. None of them raises: a text that does not convert is reported as
// such or gives the stated fallback.
#include <optional>
#include <string>
#include <string_view>

#include "remotedata/text/date_time_text.h"

namespace rd {

bool IsBlank(std::string_view text);

// "." as decimal separator, optional sign and exponent, blanks around allowed.
std::optional<double> TryParseFloat(std::string_view text);
// Decimal, or hexadecimal after "0x", "0X" or "$"; optional sign; 32 bits.
std::optional<int> TryParseInt32(std::string_view text);

}  // namespace rd

bool IsFloatText(std::string_view text);
// For checking a number while it is typed: "12." and "-" pass, "." and
// "1.2.3" do not.
bool IsPartialFloatText(std::string_view text);
bool IsIntegerText(std::string_view text);
bool IsDateText(std::string_view text);
bool IsDateTimeText(std::string_view text);

int StrToIntOrZero(std::string_view text);
double StrToFloatOrZero(std::string_view text);
rd::DateTime StrToDateTimeOrDefault(std::string_view text, rd::DateTime defaultValue);
