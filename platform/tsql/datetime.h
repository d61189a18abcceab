#pragma once
// Datetime values as the engine stores them: fixed-width text
// "yyyy-MM-dd HH:mm:ss.zzz", so that text order is time order.
#include "platform/tsql/engine.h"
#include "platform/common/civil_date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tsql::dt {

// Days since 1970-01-01 of a civil date, and back.
using platform::CivilFromDays;
using platform::DaysFromCivil;

// Milliseconds since 1970-01-01 00:00:00.
std::int64_t ToMillis(const DateTimeParts& p);
DateTimeParts FromMillis(std::int64_t ms);

// SQL Server keeps datetime in 1/300 s ticks: .000, .003, .007...
std::int64_t RoundToDateTimeTick(std::int64_t ms);
std::int64_t RoundToMinute(std::int64_t ms);
// Whether a moment lies in the range of datetime (1753 to 9999) or
// smalldatetime (1900 to 2079-06-06 23:59).
bool InRange(std::int64_t ms, bool small);

// Text of a datetime or smalldatetime value (the stored form), or nullopt
// when `text` is no datetime SQL Server would accept or lies out of range.
std::optional<std::string> Normalize(std::string_view text, bool small);
std::string FromMillisText(std::int64_t ms);

// The datetime (or smalldatetime) `days` after 1900-01-01, fractions of a
// day included, as a number converts to one; the datetime `days` after a
// stored one. nullopt outside the type's range.
std::optional<std::string> FromDays(double days, bool small);
std::optional<std::string> AddDays(std::string_view stored, double days);

// The local time now, rounded as getdate() is.
std::string Now();

// CONVERT(varchar, datetime, style); nullopt for an unknown style.
std::optional<std::string> Format(std::string_view stored, int style);

// Date parts as DATEADD/DATEDIFF/DATEPART name them; nullopt when unknown.
enum class Part { Year, Quarter, Month, DayOfYear, Day, Week, WeekDay, Hour, Minute, Second, Millisecond };
std::optional<Part> PartFromName(std::string_view name);

std::optional<std::string> Add(Part part, std::int64_t n, std::string_view stored);
std::int64_t Diff(Part part, std::string_view a, std::string_view b);
int DatePart(Part part, std::string_view stored);

}  // namespace tsql::dt
