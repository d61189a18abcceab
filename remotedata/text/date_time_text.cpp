/*
 * Reads the local clock and converts dates to and from text, leaving the actual parsing to
 * DateTime::Parse and adding rules on which forms are accepted.
 */
#include "remotedata/text/date_time_text.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "remotedata/text/value_text.h"
#include "platform/text/ascii.h"

namespace rd {

DateTime LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024. Before 1970 the
    // remainder is negative: -1 becomes 999.
    return DateTime::FromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                               static_cast<int>(millis < 0 ? millis + 1000 : millis));
}

std::string FormatDateText(DateTime value) {
    const DateTime::Parts p = value.ToParts();
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", p.year, p.month, p.day);
    return buffer;
}

std::optional<DateTime> ParseDateText(std::string_view text) {
    const std::string_view trimmed = platform::TrimBlank(text);
    // DateTime::Parse would accept a time as well, so its marks are refused first.
    if (trimmed.find_first_of(" T:") != std::string_view::npos) return std::nullopt;
    return DateTime::Parse(trimmed);
}

std::optional<DateTime> ParseDateTimeText(std::string_view text) {
    const std::string_view trimmed = platform::TrimBlank(text);
    if (auto value = DateTime::Parse(trimmed)) return value;
    // Only a bare time gets day zero: "10:30" becomes "1899-12-30 10:30", while a bad date with a
    // time stays refused.
    if (trimmed.find(':') == std::string_view::npos || trimmed.find_first_of("-/") != std::string_view::npos)
        return std::nullopt;
    return DateTime::Parse("1899-12-30 " + std::string(trimmed));
}

}  // namespace rd
