#pragma once
// Display and edit formats of dataset fields: the number patterns ("###,##0.00",
// "0.####;-0.####;''") and date patterns ("yyyy-mm-dd hh:nn") that the grids
// and the users' column settings use.
#include <string>
#include <string_view>

#include "remotedata/dataset/variant.h"

namespace rd {

// Number pattern: up to three sections "positive;negative;zero"; in a section
// "0" is a digit always shown, "#" a digit shown when significant, the first
// "." the decimal point, any "," before it turns on grouping by thousands;
// text between quotes and other characters are copied. Rounds half away from
// zero. A decimal value is formatted from its exact digits.
std::string FormatFloat(std::string_view pattern, double value);
std::string FormatFloat(std::string_view pattern, const Decimal& value);

// Date pattern: yyyy, yy, m, mm, d, dd, h, hh, n, nn, s, ss, z, zzz ("m" right
// after an hour is minutes), "/" gives the date separator "-", ":" the time
// separator, quoted text is copied.
std::string FormatDateTime(std::string_view pattern, DateTime value);

}  // namespace rd
