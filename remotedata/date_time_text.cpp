/*
 * Converts between local date-times and their text. The two parsers trim the text, then move one
 * position through it with DateAt and TimeAt, which are built on Number and Expect; text counts as
 * valid only when that position ends up at its end. The formatters go the other way by splitting a
 * value into its day and the time since that day began.
 */
#include "date_time_text.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "value_text.h"

namespace rd {
namespace {

using namespace std::chrono;

// Reads 1 to maxDigits decimal digits at pos.
std::optional<int> Number(std::string_view text, std::size_t& pos, int maxDigits)
{
    std::size_t start = pos;
    while (pos < text.size() && pos - start < static_cast<std::size_t>(maxDigits) && text[pos] >= '0' &&
           text[pos] <= '9')
        ++pos;
    // No digit at pos means no number, and pos has not moved.
    if (pos == start)
        return std::nullopt;
    int value = 0;
    // The result cannot overflow an int, since callers ask for four digits at most.
    std::from_chars(text.data() + start, text.data() + pos, value);
    return value;
}

bool Expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

std::optional<local_days> DateAt(std::string_view text, std::size_t& pos)
{
    std::size_t start = pos;
    auto year = Number(text, pos, 4);
    // The year needs exactly four digits, while month and day may have one: "2024-3-5" passes,
    // "24-3-5" does not.
    if (!year || pos - start != 4 || !Expect(text, pos, '-'))
        return std::nullopt;
    auto month = Number(text, pos, 2);
    if (!month || !Expect(text, pos, '-'))
        return std::nullopt;
    auto day = Number(text, pos, 2);
    if (!day)
        return std::nullopt;
    year_month_day ymd{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                       std::chrono::day(static_cast<unsigned>(*day))};
    // Number only limits the digit count, so month 13 or 2024-02-30 is turned down here.
    if (!ymd.ok())
        return std::nullopt;
    return local_days(ymd);
}

std::optional<milliseconds> TimeAt(std::string_view text, std::size_t& pos)
{
    auto hour = Number(text, pos, 2);
    if (!hour || !Expect(text, pos, ':'))
        return std::nullopt;
    auto minute = Number(text, pos, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    int milli = 0;
    if (Expect(text, pos, ':')) {
        auto s = Number(text, pos, 2);
        if (!s)
            return std::nullopt;
        second = *s;
        if (Expect(text, pos, '.')) {
            std::size_t start = pos;
            auto ms = Number(text, pos, 3);
            if (!ms)
                return std::nullopt;
            // The digits are a decimal fraction, so short ones are scaled up: ".5" goes 5, 50, 500
            // milliseconds, and ".05" gives 50.
            for (std::size_t digits = pos - start; digits < 3; ++digits)
                *ms *= 10;
            milli = *ms;
        }
    }
    // Two digits can reach 99, hence the range check; 24:00 and a 60th second are refused.
    if (*hour > 23 || *minute > 59 || second > 59)
        return std::nullopt;
    return hours(*hour) + minutes(*minute) + seconds(second) + milliseconds(milli);
}

}  // namespace

DateTime LocalNow()
{
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // std::tm stops at whole seconds, so the milliseconds are taken from the clock value itself.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()) % 1000;
    return MakeDateTime(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday),
                        tm.tm_hour, tm.tm_min, tm.tm_sec) +
           (millis.count() < 0 ? millis + seconds(1) : millis);
}

// Nothing is checked here, so the caller must pass a valid date. Hours, minutes and seconds are
// added as durations, which means hour 24 lands on the next day.
DateTime MakeDateTime(int year, unsigned month, unsigned day, int hour, int minute, int second)
{
    const local_days date{std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)};
    return DateTime(date) + hours(hour) + minutes(minute) + seconds(second);
}

std::string FormatDateText(DateTime value)
{
    // Rounding down rather than towards zero keeps times before 1970 on their own day: 1899-12-30
    // 06:00 would otherwise turn into the 31st.
    const year_month_day ymd{floor<days>(value)};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

std::string FormatDateTimeText(DateTime value)
{
    const auto date = floor<days>(value);
    const hh_mm_ss<milliseconds> time{value - date};
    std::string text = FormatDateText(value);
    if (time.hours().count() == 0 && time.minutes().count() == 0 && time.seconds().count() == 0)
        return text;
    char buffer[16];
    // The text holds whole seconds only, so 14:03:07.250 ends in "14:03:07".
    std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return text + buffer;
}

std::optional<DateTime> ParseDateText(std::string_view text)
{
    text = TrimBlank(text);
    std::size_t pos = 0;
    auto date = DateAt(text, pos);
    if (!date || pos != text.size())
        return std::nullopt;
    return DateTime(*date);
}

std::optional<DateTime> ParseDateTimeText(std::string_view text)
{
    text = TrimBlank(text);
    std::size_t pos = 0;
    if (auto date = DateAt(text, pos)) {
        if (pos == text.size())
            return DateTime(*date);
        if (!Expect(text, pos, ' '))
            return std::nullopt;
        // Further blanks between date and time are skipped.
        while (Expect(text, pos, ' ')) {
        }
        auto time = TimeAt(text, pos);
        if (!time || pos != text.size())
            return std::nullopt;
        return DateTime(*date) + *time;
    }
    // A failed DateAt may have moved pos: for "14:03" it has already consumed "14" before finding
    // that a year needs four digits. The time must be read from the start again.
    pos = 0;
    auto time = TimeAt(text, pos);
    if (!time || pos != text.size())
        return std::nullopt;
    return MakeDateTime(1899, 12, 30) + *time;
}

}  // namespace rd
