#pragma once
// Local date-times as the programs read and write them in logs, settings and
// typed-in texts: "yyyy-mm-dd" and "HH:mm:ss", the time left out at midnight
// (rd::DateTime::ToString).
#include <optional>
#include <string>
#include <string_view>

#include "remotedata/dataset/variant.h"

namespace rd {

// The machine's wall-clock time, to the millisecond.
DateTime LocalNow();

// "yyyy-mm-dd"
std::string FormatDateText(DateTime value);

// A date alone; nothing when the text is no valid date.
std::optional<DateTime> ParseDateText(std::string_view text);
// A date, a date and a time, or a time alone (on day zero, 1899-12-30, as the
// desktop platform counts dates).
std::optional<DateTime> ParseDateTimeText(std::string_view text);

}  // namespace rd
