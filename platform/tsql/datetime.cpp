/*
 * Converts datetime values between stored text, calendar fields (DateTimeParts) and a signed count
 * of milliseconds since 1970, where the arithmetic is done. Input text goes through Scanner,
 * ParseDate and ParseTime in Normalize, while numbers enter through FromDays and AddDays. These
 * paths round to the type's precision first and check the range after, because rounding can carry
 * a value past the last valid moment. Functions that take stored text read it through PartsOf and
 * assume it is already in the stored form. Bad input and results out of range come back as
 * nullopt, not as exceptions. The functions share no mutable state, and apart from Now the results
 * depend on the arguments alone.
 */
#include "platform/tsql/datetime.h"
#include "platform/text/ascii.h"

#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace tsql::dt {

// Does not check the fields, so the caller must pass a real date and time. The LL factors make the
// products 64-bit; a day count times 86400000 would overflow an int within a month.
std::int64_t ToMillis(const DateTimeParts& p) {
    return DaysFromCivil(p.year, p.month, p.day) * 86400000LL + p.hour * 3600000LL + p.minute * 60000LL +
           p.second * 1000LL + p.millisecond;
}

// Rounds toward minus infinity, where C++ division truncates toward zero. Moments before 1970 are
// negative and need this: -1 ms belongs to day -1, but plain division would put it in day 0.
static std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

DateTimeParts FromMillis(std::int64_t ms) {
    DateTimeParts p;
    std::int64_t days = FloorDiv(ms, 86400000LL);
    // Flooring the days keeps this between 0 and 86399999, so the time fields are never negative.
    // For ms = -1, days is -1 and rest is 86399999, which gives 1969-12-31 23:59:59.999.
    std::int64_t rest = ms - days * 86400000LL;
    CivilFromDays(days, p.year, p.month, p.day);
    p.hour = static_cast<int>(rest / 3600000);
    p.minute = static_cast<int>(rest / 60000 % 60);
    p.second = static_cast<int>(rest / 1000 % 60);
    p.millisecond = static_cast<int>(rest % 1000);
    return p;
}

// Goes to the nearest 1/300 s tick within the second and back to whole milliseconds, with integers
// throughout. 5 ms gives (1500 + 500) / 1000 = 2 ticks, then (2000 + 150) / 300 = 7 ms. 999 ms
// gives 300 ticks, which is 1000 ms, so the result can carry into the next second, day or year.
std::int64_t RoundToDateTimeTick(std::int64_t ms) {
    std::int64_t secondStart = FloorDiv(ms, 1000) * 1000;
    std::int64_t within = ms - secondStart;
    std::int64_t ticks = (within * 300 + 500) / 1000;
    return secondStart + (ticks * 1000 + 150) / 300;
}

std::int64_t RoundToMinute(std::int64_t ms) {
    // smalldatetime rounds 29.998 seconds and more up to the next minute.
    std::int64_t minuteStart = FloorDiv(ms, 60000) * 60000;
    return ms - minuteStart >= 29998 ? minuteStart + 60000 : minuteStart;
}

// The datetime limits are whole years, so the year decides. The smalldatetime limit falls inside a
// year and is compared in milliseconds. Its last value is a whole minute, so a moment a few
// seconds past it fails unless it is rounded first.
bool InRange(std::int64_t ms, bool small) {
    DateTimeParts p = FromMillis(ms);
    if (small) {
        std::int64_t max = ToMillis({2079, 6, 6, 23, 59, 0, 0});
        return p.year >= 1900 && ms <= max;
    }
    return p.year >= 1753 && p.year <= 9999;
}

// Text that ParseDateTime cannot read becomes a default DateTimeParts, not an error, so callers
// cannot tell the two apart.
static DateTimeParts PartsOf(std::string_view stored) {
    auto p = ParseDateTime(stored);
    return p ? *p : DateTimeParts{};
}

// The month must be 1 to 12, as it indexes the table. Normalize tests the month before it calls
// this, and Add derives it from a remainder of 12.
static int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return days[m - 1];
}

namespace {
// A cursor over the input that the parsers share. A parser that fails leaves the position where it
// stopped, so a caller that wants to try another form must restore `i` itself.
struct Scanner {
    std::string_view s;
    size_t i = 0;
    bool AtEnd() const { return i >= s.size(); }
    // Gives '\0' at the end, so callers can compare the next character without a separate end
    // test.
    char Peek() const { return AtEnd() ? '\0' : s[i]; }
    // Reads up to `maxDigits` digits; returns the count read.
    int Number(int& value, int maxDigits) {
        int n = 0;
        value = 0;
        // The digit limit also keeps `value` within int: the longest request here is 8 digits.
        // Further digits stay unread, and the caller then fails on them as an unexpected separator
        // or as trailing text.
        while (!AtEnd() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
            value = value * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        return n;
    }
    void Blanks() {
        while (!AtEnd() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
};

// Reads h:m with optional seconds, fraction and AM/PM. The fields of `p` are written at the very
// end, so a failed parse leaves them as they were.
bool ParseTime(Scanner& sc, DateTimeParts& p) {
    int h = 0, mi = 0, se = 0, ms = 0;
    if (sc.Number(h, 2) == 0 || sc.Peek() != ':') return false;
    ++sc.i;
    if (sc.Number(mi, 2) == 0) return false;
    if (sc.Peek() == ':') {
        ++sc.i;
        if (sc.Number(se, 2) == 0) return false;
        if (sc.Peek() == '.' || sc.Peek() == ':') {
            ++sc.i;
            int digits = 0;
            int frac = 0;
            while (!sc.AtEnd() && std::isdigit(static_cast<unsigned char>(sc.Peek()))) {
                // Digits after the third are read but dropped, not rounded. They still have to be
                // consumed, or they would count as trailing text.
                if (digits < 3) frac = frac * 10 + (sc.Peek() - '0');
                ++digits;
                ++sc.i;
            }
            if (digits == 0) return false;
            // Pads a short fraction to milliseconds: ".5" has one digit and becomes 500, ".25"
            // becomes 250.
            for (int k = digits; k < 3; ++k) frac *= 10;
            ms = frac;
        }
    }
    sc.Blanks();
    // AM/PM suffix.
    if (!sc.AtEnd() && (std::toupper(static_cast<unsigned char>(sc.Peek())) == 'A' ||
                        std::toupper(static_cast<unsigned char>(sc.Peek())) == 'P')) {
        bool pm = std::toupper(static_cast<unsigned char>(sc.Peek())) == 'P';
        ++sc.i;
        if (std::toupper(static_cast<unsigned char>(sc.Peek())) != 'M') return false;
        ++sc.i;
        if (h < 1 || h > 12) return false;
        // Twelve counts as zero on the 12-hour clock: 12 AM becomes 0, 12 PM becomes 12 and 1 PM
        // becomes 13.
        h = (h % 12) + (pm ? 12 : 0);
    }
    if (h > 23 || mi > 59 || se > 59) return false;
    p.hour = h;
    p.minute = mi;
    p.second = se;
    p.millisecond = ms;
    return true;
}

// Splits the text into fields without checking that the month and day exist; Normalize does that.
// Accepts yyyymmdd, y-m-d and m-d-y, where the position of the four-digit year tells the last two
// apart. A date with a two-digit year is refused.
bool ParseDate(Scanner& sc, DateTimeParts& p) {
    int a = 0;
    int na = sc.Number(a, 8);
    // Eight digits must end the date. 20240315 splits into 20240315 / 10000 = 2024, 202403 % 100 =
    // 3 and 20240315 % 100 = 15.
    if (na == 8 && (sc.AtEnd() || sc.Peek() == ' ' || sc.Peek() == 'T')) {  // yyyymmdd
        p.year = a / 10000;
        p.month = a / 100 % 100;
        p.day = a % 100;
        return true;
    }
    if (na == 0 || na > 4) return false;
    char sep = sc.Peek();
    if (sep != '-' && sep != '/' && sep != '.') return false;
    ++sc.i;
    int b = 0, c = 0;
    // Both separators must be the same character, so "2024-03/15" is refused.
    if (sc.Number(b, 2) == 0 || sc.Peek() != sep) return false;
    ++sc.i;
    int nc = sc.Number(c, 4);
    if (nc == 0) return false;
    if (na == 4) {  // y-m-d
        p.year = a;
        p.month = b;
        p.day = c;
    } else if (nc == 4) {  // m-d-y
        p.month = a;
        p.day = b;
        p.year = c;
    } else {
        return false;
    }
    return true;
}
}  // namespace

std::optional<std::string> Normalize(std::string_view text, bool small) {
    Scanner sc{text};
    sc.Blanks();
    DateTimeParts p;
    size_t start = sc.i;
    bool haveDate = ParseDate(sc, p);
    if (!haveDate) {
        // ParseDate may have read digits already: for "14:30" it takes the 14 and stops at the
        // colon. The scanner goes back so that ParseTime sees the whole text, and the date stays
        // at the default of DateTimeParts.
        sc.i = start;
        p = DateTimeParts{};
        if (!ParseTime(sc, p)) return std::nullopt;
    } else {
        // The month test must come before DaysInMonth, which uses the month as an index.
        if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > DaysInMonth(p.year, p.month)) return std::nullopt;
        if (sc.Peek() == 'T') ++sc.i;
        sc.Blanks();
        if (!sc.AtEnd() && !ParseTime(sc, p)) return std::nullopt;
    }
    sc.Blanks();
    if (!sc.AtEnd()) return std::nullopt;
    std::int64_t ms = ToMillis(p);
    // Rounded before the range check: 9999-12-31 23:59:59.999 rounds up into the year 10000 and
    // must be refused.
    ms = small ? RoundToMinute(ms) : RoundToDateTimeTick(ms);
    if (!InRange(ms, small)) return std::nullopt;
    return FromMillisText(ms);
}

std::string FromMillisText(std::int64_t ms) {
    return FormatDateTime(FromMillis(ms));
}

// Milliseconds of a number of days; nullopt far beyond any datetime, where
// the conversion to 64 bits would not be defined.
static std::optional<std::int64_t> MillisOfDays(double days) {
    const double ms = days * 86400000.0;
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(std::abs(ms) < 1e16)) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(ms));
}

static std::optional<std::string> InRangeText(std::int64_t ms, bool small) {
    ms = small ? RoundToMinute(ms) : RoundToDateTimeTick(ms);
    if (!InRange(ms, small)) return std::nullopt;
    return FromMillisText(ms);
}

// Day 0 is 1900-01-01, so 1.5 gives 1900-01-02 12:00:00.000. Negative numbers count back from
// there.
std::optional<std::string> FromDays(double days, bool small) {
    const auto ms = MillisOfDays(days);
    if (!ms) return std::nullopt;
    return InRangeText(DaysFromCivil(1900, 1, 1) * 86400000LL + *ms, small);
}

// The result is rounded and checked as a datetime even when the stored value came from a
// smalldatetime.
std::optional<std::string> AddDays(std::string_view stored, double days) {
    const auto ms = MillisOfDays(days);
    if (!ms) return std::nullopt;
    return InRangeText(ToMillis(PartsOf(stored)) + *ms, false);
}

std::string Now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // localtime_r yields whole seconds, so the milliseconds come from the clock reading itself.
    // Both use the same `now`, so they describe the same moment.
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // The local fields go through ToMillis as if they were UTC. That is consistent, because stored
    // values carry no time zone and FromMillis turns the count back into the same fields.
    DateTimeParts p{
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms};
    return FromMillisText(RoundToDateTimeTick(ToMillis(p)));
}


// Most styles come in pairs, where adding 100 turns a two-digit year into four digits: 2024-03-05
// is 03/05/24 in style 1 and 03/05/2024 in style 101. Styles 0, 20 and 21 print four digits
// already and equal their partners.
std::optional<std::string> Format(std::string_view stored, int style) {
    DateTimeParts p = PartsOf(stored);
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    int yy = p.year % 100;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    const char* ampm = p.hour < 12 ? "AM" : "PM";
    switch (style) {
        case 0:
        case 100:
            std::snprintf(buf, sizeof buf, "%s %2d %04d %2d:%02d%s", months[p.month - 1], p.day, p.year, h12, p.minute,
                          ampm);
            break;
        case 1:
            std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", p.month, p.day, yy);
            break;
        case 101:
            std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.month, p.day, p.year);
            break;
        case 2:
            std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", yy, p.month, p.day);
            break;
        case 102:
            std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", p.year, p.month, p.day);
            break;
        case 3:
            std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", p.day, p.month, yy);
            break;
        case 103:
            std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.day, p.month, p.year);
            break;
        case 4:
            std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", p.day, p.month, yy);
            break;
        case 104:
            std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.day, p.month, p.year);
            break;
        case 5:
            std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", p.day, p.month, yy);
            break;
        case 105:
            std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", p.day, p.month, p.year);
            break;
        case 8:
        case 108:
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
            break;
        case 10:
            std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", p.month, p.day, yy);
            break;
        case 110:
            std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", p.month, p.day, p.year);
            break;
        case 11:
            std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", yy, p.month, p.day);
            break;
        case 111:
            std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", p.year, p.month, p.day);
            break;
        case 12:
            std::snprintf(buf, sizeof buf, "%02d%02d%02d", yy, p.month, p.day);
            break;
        case 112:
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", p.year, p.month, p.day);
            break;
        case 20:
        case 120:
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                          p.second);
            break;
        case 21:
        case 121:
        case 25:
            // The stored form is already this format and 23 characters long, so it is returned
            // without being rebuilt.
            return std::string(stored.substr(0, 23));
        case 23:
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
            break;
        case 126:
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour,
                          p.minute, p.second, p.millisecond);
            break;
        default:
            return std::nullopt;
    }
    return std::string(buf);
}

// Case does not matter. The short names are easy to confuse: "m" is month while "mi" and "n" are
// minute, and "y" is day of year, not year.
std::optional<Part> PartFromName(std::string_view raw) {
    const std::string n = platform::AsciiLower(raw);
    if (n == "year" || n == "yy" || n == "yyyy") return Part::Year;
    if (n == "quarter" || n == "qq" || n == "q") return Part::Quarter;
    if (n == "month" || n == "mm" || n == "m") return Part::Month;
    if (n == "dayofyear" || n == "dy" || n == "y") return Part::DayOfYear;
    if (n == "day" || n == "dd" || n == "d") return Part::Day;
    if (n == "week" || n == "wk" || n == "ww") return Part::Week;
    if (n == "weekday" || n == "dw" || n == "w") return Part::WeekDay;
    if (n == "hour" || n == "hh") return Part::Hour;
    if (n == "minute" || n == "mi" || n == "n") return Part::Minute;
    if (n == "second" || n == "ss" || n == "s") return Part::Second;
    if (n == "millisecond" || n == "ms") return Part::Millisecond;
    return std::nullopt;
}

// Years, quarters and months move the calendar fields, since their length varies; the other parts
// add a fixed number of milliseconds. `n` may be negative. It can be any 64-bit value, so both
// ways check for overflow.
std::optional<std::string> Add(Part part, std::int64_t n, std::string_view stored) {
    DateTimeParts p = PartsOf(stored);
    std::int64_t ms = ToMillis(p);
    auto addMonths = [&](std::int64_t factor) {
        std::int64_t months = 0, total = 0;
        if (__builtin_mul_overflow(n, factor, &months) ||
            __builtin_add_overflow(p.year * 12LL + (p.month - 1), months, &total))
            return false;
        // Months are counted from year 0, so the carry into years is one division. 2024-01 plus 1
        // gives 24288 + 1 = 24289, which is year 2024 with remainder 1, or February.
        const std::int64_t year = FloorDiv(total, 12);
        // Keeps the year fit for int and for the calendar functions; the narrower datetime range
        // is checked at the end.
        if (year < 1 || year > 9999) return false;
        p.year = static_cast<int>(year);
        p.month = static_cast<int>(total - year * 12) + 1;
        // A day the target month lacks becomes its last day: 2024-01-31 plus one month is
        // 2024-02-29.
        p.day = std::min(p.day, DaysInMonth(p.year, p.month));
        ms = ToMillis(p);
        return true;
    };
    // A count of units past 64 bits of milliseconds is past any datetime.
    auto addUnits = [&](std::int64_t unit) {
        std::int64_t delta = 0;
        return !__builtin_mul_overflow(n, unit, &delta) && !__builtin_add_overflow(ms, delta, &ms);
    };
    bool ok = true;
    switch (part) {
        case Part::Year:
            ok = addMonths(12);
            break;
        case Part::Quarter:
            ok = addMonths(3);
            break;
        case Part::Month:
            ok = addMonths(1);
            break;
        case Part::DayOfYear:
        case Part::Day:
        case Part::WeekDay:
            ok = addUnits(86400000LL);
            break;
        case Part::Week:
            ok = addUnits(7 * 86400000LL);
            break;
        case Part::Hour:
            ok = addUnits(3600000LL);
            break;
        case Part::Minute:
            ok = addUnits(60000LL);
            break;
        case Part::Second:
            ok = addUnits(1000LL);
            break;
        case Part::Millisecond:
            // Rounded only in range, where rounding cannot overflow.
            ok = addUnits(1) && InRange(ms, false);
            // Other units are whole seconds and leave the tick as it was, but milliseconds can
            // land between ticks: adding 1 to .000 gives .000 again, and adding 2 gives .003.
            // Rounding may carry past the last valid moment, so the range is checked again below.
            if (ok) ms = RoundToDateTimeTick(ms);
            break;
    }
    if (!ok || !InRange(ms, false)) return std::nullopt;
    return FromMillisText(ms);
}

// Counts the boundaries crossed from `a` to `b`, not the full units elapsed: 2023-12-31 to
// 2024-01-01 is one year, one quarter, one month and one day. The result is negative when `b` is
// earlier.
std::int64_t Diff(Part part, std::string_view a, std::string_view b) {
    DateTimeParts pa = PartsOf(a), pb = PartsOf(b);
    std::int64_t ma = ToMillis(pa), mb = ToMillis(pb);
    std::int64_t da = FloorDiv(ma, 86400000LL), db = FloorDiv(mb, 86400000LL);
    switch (part) {
        case Part::Year:
            return pb.year - pa.year;
        case Part::Quarter:
            return (pb.year * 4LL + (pb.month - 1) / 3) - (pa.year * 4LL + (pa.month - 1) / 3);
        case Part::Month:
            return (pb.year * 12LL + pb.month) - (pa.year * 12LL + pa.month);
        case Part::DayOfYear:
        case Part::Day:
        case Part::WeekDay:
            return db - da;
        case Part::Week:
            // Day 0 is a Thursday, so adding 4 puts the week boundary on Sunday: Saturday, day 2,
            // gives 6 / 7 = 0 and Sunday, day 3, gives 7 / 7 = 1.
            return FloorDiv(db + 4, 7) - FloorDiv(da + 4, 7);  // weeks start on Sunday
        case Part::Hour:
            return FloorDiv(mb, 3600000LL) - FloorDiv(ma, 3600000LL);
        case Part::Minute:
            return FloorDiv(mb, 60000LL) - FloorDiv(ma, 60000LL);
        case Part::Second:
            return FloorDiv(mb, 1000LL) - FloorDiv(ma, 1000LL);
        case Part::Millisecond:
            return mb - ma;
    }
    return 0;
}

int DatePart(Part part, std::string_view stored) {
    DateTimeParts p = PartsOf(stored);
    std::int64_t days = DaysFromCivil(p.year, p.month, p.day);
    switch (part) {
        case Part::Year:
            return p.year;
        case Part::Quarter:
            return (p.month - 1) / 3 + 1;
        case Part::Month:
            return p.month;
        case Part::DayOfYear:
            return static_cast<int>(days - DaysFromCivil(p.year, 1, 1) + 1);
        case Part::Day:
            return p.day;
        case Part::Week: {
            std::int64_t jan1 = DaysFromCivil(p.year, 1, 1);
            // January 1 is in week 1 whatever its weekday, and a new week starts on Sunday. 2024
            // began on a Monday, so Sunday, January 7, is already in week 2.
            return static_cast<int>(FloorDiv(days + 4, 7) - FloorDiv(jan1 + 4, 7) + 1);
        }
        case Part::WeekDay:
            // The second modulo is for days before 1970, where % gives a negative remainder.
            // 1900-01-01 is day -25567: -25563 % 7 is -6, plus 7 is 1, and the result is 2,
            // Monday.
            return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;  // Sunday = 1
        case Part::Hour:
            return p.hour;
        case Part::Minute:
            return p.minute;
        case Part::Second:
            return p.second;
        case Part::Millisecond:
            return p.millisecond;
    }
    return 0;
}

}  // namespace tsql::dt
