#pragma once
// Local date-times as the programs write them in logs, settings and
// statements: "yyyy-mm-dd" and "HH:mm:ss", the time left out at midnight.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rd {

// A wall-clock time of the machine, without time zone, to the millisecond.
using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

DateTime LocalNow();

DateTime MakeDateTime(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);

// "yyyy-mm-dd"
std::string FormatDateText(DateTime value);
// "yyyy-mm-dd HH:mm:ss"; only the date when the time is exactly midnight.
std::string FormatDateTimeText(DateTime value);

// Reads "yyyy-m-d" (blanks around allowed); nothing when it is not a valid date.
std::optional<DateTime> ParseDateText(std::string_view text);
// Reads a date, a date followed by a time "H:mm[:ss[.zzz]]", or a time alone
// (on day zero, 1899-12-30, as the desktop platform counts dates).
std::optional<DateTime> ParseDateTimeText(std::string_view text);

}  // namespace rd
