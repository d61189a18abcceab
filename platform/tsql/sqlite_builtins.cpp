// The tsql_* functions behind SQL Server's text, math and date built-ins
// that SQLite has no equivalent of (builtin_*.cpp writes the calls).
#include "platform/tsql/sqlite_functions.h"

#include "platform/tsql/collation.h"
#include "platform/tsql/convert.h"
#include "platform/tsql/datetime.h"
#include "platform/tsql/decimal.h"
#include "platform/tsql/sqlite_args.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace tsql {
namespace {

// Tests the storage class, not the content. TextArg turns NULL into an empty view, so a function
// that treats NULL and '' differently has to ask here before it reads the text.
bool IsNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Checks just the first argc values it is handed, so a caller leaves out trailing arguments by
// passing a smaller count: STUFF passes 3 so that a NULL insert does not make the whole answer
// NULL.
bool AnyNull(int argc, sqlite3_value** argv) {
    return std::any_of(argv, argv + argc, IsNull);
}

// The way back from collation::CodePoints. Functions that move or swap characters split the text,
// edit the vector and join it here, because editing the UTF-8 bytes would tear characters of
// several bytes apart.
std::string Utf8(const std::vector<std::uint32_t>& cps) {
    std::string out;
    for (auto cp : cps) collation::AppendUtf8(out, cp);
    return out;
}

// ---- texts -----------------------------------------------------------------

void FnAscii(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // An empty text has no first character, and front() on an empty vector is undefined, so ''
    // answers NULL as NULL itself does.
    if (IsNull(argv[0]) || TextArg(argv[0]).empty()) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, collation::GbkFirstByte(collation::CodePoints(TextArg(argv[0])).front()));
}

void FnUnicode(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]) || TextArg(argv[0]).empty()) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, collation::CodePoints(TextArg(argv[0])).front());
}

void FnNChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    const std::int64_t cp = sqlite3_value_int64(argv[0]);
    // Surrogates (0xD800 to 0xDFFF) and numbers past 0x10FFFF have no UTF-8 form. The test runs on
    // the 64-bit value, before the cast: 4294967361 would otherwise wrap to 65 and answer 'A'.
    if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return sqlite3_result_null(ctx);
    std::string out;
    collation::AppendUtf8(out, static_cast<std::uint32_t>(cp));
    ResultText(ctx, out);
}

// tsql_replicate(text, n, limit): n copies, cut at `limit` bytes of the
// code page as a varchar of at most 8000 is; -1: no limit of the type, only
// the engine's.
void FnReplicate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
    const std::string_view s = TextArg(argv[0]);
    const std::int64_t n = sqlite3_value_int64(argv[1]);
    if (n < 0) return sqlite3_result_null(ctx);
    const std::int64_t limit = sqlite3_value_int64(argv[2]);
    // A new limit of -1 makes sqlite3_limit report the current value and change nothing.
    const auto maxBytes = static_cast<std::int64_t>(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
    // Leaves before the divisions by s.size() below, which an empty text would turn into divisions
    // by zero.
    if (s.empty() || n == 0) return ResultText(ctx, "");
    const std::int64_t wanted = limit >= 0 ? std::min<std::int64_t>(n, limit / static_cast<std::int64_t>(s.size()) + 1) : n;
    // Divides rather than multiplying `wanted` by the size, which could overflow, and refuses
    // before reserve() asks for the memory. With a maximum of 1000000 bytes, a 4-byte text may be
    // repeated 250000 times.
    if (wanted > maxBytes / static_cast<std::int64_t>(s.size())) return sqlite3_result_error_toobig(ctx);
    std::string out;
    out.reserve(static_cast<size_t>(wanted) * s.size());
    for (std::int64_t i = 0; i < wanted; ++i) out.append(s);
    if (limit >= 0) out = std::string(collation::PrefixByGbkBytes(out, static_cast<size_t>(limit)));
    ResultText(ctx, out);
}

void FnReverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    auto cps = collation::CodePoints(TextArg(argv[0]));
    std::reverse(cps.begin(), cps.end());
    ResultText(ctx, Utf8(cps));
}

// STUFF(text, start, length, insert): NULL for a start outside the text or
// a negative length, as SQL Server answers.
void FnStuff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv)) return sqlite3_result_null(ctx);
    auto cps = collation::CodePoints(TextArg(argv[0]));
    const std::int64_t start = sqlite3_value_int64(argv[1]), length = sqlite3_value_int64(argv[2]);
    // A start one past the end is refused too, so STUFF cannot append, and an empty text answers
    // NULL for every start.
    if (start < 1 || start > static_cast<std::int64_t>(cps.size()) || length < 0) return sqlite3_result_null(ctx);
    const auto from = static_cast<size_t>(start - 1);
    // The start lies in the text, so a length cut to the text's keeps the sum in range.
    const auto size = static_cast<std::int64_t>(cps.size());
    // Zero-based and exclusive. For 'abcdef', start 2, length 3: from is 1, to is min(1 + 3, 6) =
    // 4, 'bcd' goes, and an insert of 'XY' gives 'aXYef'. A length of 100 is first cut to 6, and
    // the sum 7 is cut to 6 again.
    const auto to = static_cast<size_t>(std::min<std::int64_t>(start - 1 + std::min(length, size), size));
    // A NULL insert counts as empty, so the call then only deletes.
    auto insert = IsNull(argv[3]) ? std::vector<std::uint32_t>{} : collation::CodePoints(TextArg(argv[3]));
    cps.erase(cps.begin() + static_cast<std::ptrdiff_t>(from), cps.begin() + static_cast<std::ptrdiff_t>(to));
    cps.insert(cps.begin() + static_cast<std::ptrdiff_t>(from), insert.begin(), insert.end());
    ResultText(ctx, Utf8(cps));
}

// STR(float, length, decimals): right-aligned in `length` characters, "*"s
// when the whole part does not fit.
void FnStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv)) return sqlite3_result_null(ctx);
    const double v = sqlite3_value_double(argv[0]);
    const std::int64_t length = sqlite3_value_int64(argv[1]);
    std::int64_t decimals = std::clamp<std::int64_t>(sqlite3_value_int64(argv[2]), 0, 16);
    if (length < 1 || length > 8000) return sqlite3_result_null(ctx);
    // Room for the longest text: a sign, the 309 digits of the largest double, a point and 16
    // decimals make 327 characters.
    char buf[400];
    // Gives up one decimal at a time until the text fits, formatting v afresh each time so that no
    // rounding builds on an earlier one. 123.456 with length 5 and 3 decimals goes '123.456',
    // '123.46', '123.5' and stops.
    for (;; --decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals), v);
        if (static_cast<std::int64_t>(std::strlen(buf)) <= length || decimals == 0) break;
    }
    std::string s = buf;
    // Still too long with no decimals left: 1234 in length 3 gives '***'. Returning here also
    // keeps the subtraction below from wrapping around.
    if (static_cast<std::int64_t>(s.size()) > length) return ResultText(ctx, std::string(static_cast<size_t>(length), '*'));
    ResultText(ctx, std::string(static_cast<size_t>(length) - s.size(), ' ') + s);
}

// PATINDEX(pattern, text): the position where the LIKE pattern first
// matches; a pattern without a leading % matches at the start only.
void FnPatIndex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
    const std::string_view pattern = TextArg(argv[0]), text = TextArg(argv[1]);
    // Tests for an empty pattern first, as front() needs a character. Without a leading % the
    // match is tied to the start, so the answer can only be 1 or 0.
    if (pattern.empty() || pattern.front() != '%') return sqlite3_result_int(ctx, collation::Like(text, pattern) ? 1 : 0);
    // The leading % is taken off and each start tried in turn, since with it Like would tell that
    // there is a match but not where. '%cd%' in 'abcdef' tries 'cd%' on 'abcdef', 'bcdef' and
    // 'cdef', and answers 3.
    const std::string_view rest = pattern.substr(1);
    const size_t chars = collation::CharLength(text);
    // Goes on to the empty tail after the last character, so an empty text still gets one try.
    for (size_t i = 0; i <= chars; ++i)
        if (collation::Like(text.substr(collation::ByteOffsetOfChar(text, i)), rest))
            return sqlite3_result_int64(ctx, static_cast<std::int64_t>(i) + 1);
    sqlite3_result_int(ctx, 0);
}

// QUOTENAME(text, quote): the text between the pair of the quote, its
// closing quote doubled; NULL past 128 characters or for another quote.
void FnQuoteName(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    const std::string_view s = TextArg(argv[0]);
    const std::string_view q = argc > 1 ? TextArg(argv[1]) : std::string_view("[");
    // The text is measured in characters but the quote in bytes, so an empty quote, a longer one
    // or a single non-ASCII character answers NULL, and q[0] below exists.
    if (collation::CharLength(s) > 128 || q.size() != 1) return sqlite3_result_null(ctx);
    char open = 0, close = 0;
    // Either half of a pair selects the pair, so ')' quotes as '(' does.
    switch (q[0]) {
        case '[':
        case ']':
            open = '[', close = ']';
            break;
        case '(':
        case ')':
            open = '(', close = ')';
            break;
        case '<':
        case '>':
            open = '<', close = '>';
            break;
        case '{':
        case '}':
            open = '{', close = '}';
            break;
        case '"':
        case '\'':
        case '`':
            open = close = q[0];
            break;
        default:
            return sqlite3_result_null(ctx);
    }
    std::string out(1, open);
    // Going byte by byte works on UTF-8, because the bytes of a non-ASCII character are 0x80 or
    // above and cannot equal an ASCII quote. Only the closing quote is doubled: 'a]b[' becomes
    // '[a]]b[]'.
    for (char c : s) {
        out += c;
        if (c == close) out += c;
    }
    ResultText(ctx, out + close);
}

// TRANSLATE(text, from, to): each character of `from` becomes the one at
// its place in `to`.
void FnTranslate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv)) return sqlite3_result_null(ctx);
    const auto from = collation::CodePoints(TextArg(argv[1])), to = collation::CodePoints(TextArg(argv[2]));
    // The lookup below uses a position in `from` as an index into `to`, so equal lengths are what
    // keep it within bounds.
    if (from.size() != to.size())
        return Err(ctx,
                    "The second and third arguments of the TRANSLATE built-in function must contain an equal number "
                    "of characters.");
    auto cps = collation::CodePoints(TextArg(argv[0]));
    for (auto& cp : cps) {
        // Takes the first match, so a character listed twice in `from` follows its first entry.
        // Each character is replaced at most once, which lets a swap work: 'abba' with 'ab' to
        // 'ba' gives 'baab'. Code points are compared exactly, without the collation, so 'A' is
        // not 'a'.
        auto at = std::find(from.begin(), from.end(), cp);
        if (at != from.end()) cp = to[static_cast<size_t>(at - from.begin())];
    }
    ResultText(ctx, Utf8(cps));
}

// The four-character code of SOUNDEX: the first letter, then the digits of
// the following consonants, letters of one code side by side counted once
// (also across H and W), vowels separating.
std::string Soundex(std::string_view s) {
    static const char* codes = "01230120022455012623010202";  // A..Z
    std::string out;
    char last = 0;
    for (char raw : s) {
        // The cast matters: where char is signed, the bytes of non-ASCII characters are negative,
        // and toupper is undefined for them.
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        // Anything but a letter is skipped before the first letter and ends the code after it, so
        // "O'Brien" gives 'O000'.
        if (c < 'A' || c > 'Z') {
            if (out.empty()) continue;
            break;
        }
        const char code = codes[c - 'A'];
        if (out.empty()) {
            out += c;
            // The first letter's own code is remembered, so a neighbour of the same code adds
            // nothing: 'Pfister' gives 'P236', not 'P123'.
            last = code;
            continue;
        }
        // Skipped before `last` is updated, so the letters on either side still count as
        // neighbours: in 'Ashcraft' the s and the c share one 2, giving 'A261'.
        if (c == 'H' || c == 'W') continue;
        if (code != '0' && code != last) out += code;
        // A vowel sets `last` to '0', so the same code counts again after it: 'banana' gives
        // 'B550'.
        last = code;
        if (out.size() == 4) break;
    }
    // Both endings give exactly four characters, which FnDifference needs when it indexes 0 to 3.
    // 'Lee' is padded to 'L000'.
    if (out.empty()) return "0000";
    out.resize(4, '0');
    return out;
}

void FnSoundex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    ResultText(ctx, Soundex(TextArg(argv[0])));
}

// DIFFERENCE: how many of the four SOUNDEX characters agree.
void FnDifference(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
    const std::string a = Soundex(TextArg(argv[0])), b = Soundex(TextArg(argv[1]));
    int same = 0;
    // Compares place by place, so a digit shared at different places counts for nothing. 'Robert'
    // and 'Rupert' are both 'R163' and answer 4.
    for (size_t i = 0; i < 4; ++i) same += a[i] == b[i];
    sqlite3_result_int(ctx, same);
}

// CONCAT_WS(separator, ...): the non-null values joined by the separator.
void FnConcatWs(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A NULL separator joins with nothing between the values. The answer itself is never NULL:
    // with no value left it is ''.
    const std::string_view sep = IsNull(argv[0]) ? std::string_view() : TextArg(argv[0]);
    std::string out;
    bool first = true;
    for (int i = 1; i < argc; ++i) {
        if (IsNull(argv[i])) continue;
        // Asks a flag rather than whether `out` is empty, since an empty first value still counts:
        // ',' with '' and 'a' gives ',a'.
        if (!first) out.append(sep);
        out.append(TextArg(argv[i]));
        first = false;
    }
    ResultText(ctx, out);
}

// ---- numbers ---------------------------------------------------------------

constexpr const char* kInvalidFloat = "An invalid floating point operation occurred.";

// NaN is asked first, as isfinite is false for it too and would report an overflow instead. Left
// to sqlite3_result_double, a NaN would come out as NULL.
void ResultChecked(sqlite3_context* ctx, double v) {
    if (std::isnan(v)) return Err(ctx, kInvalidFloat);
    if (!std::isfinite(v)) return Err(ctx, "Arithmetic overflow error converting expression to data type float.");
    sqlite3_result_double(ctx, v);
}

// tsql_fmath(name, x[, y]): the float functions, with SQL Server's error
// where the argument lies outside the function's domain.
void FnFMath(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    const std::string_view f = TextArg(argv[0]);
    const double x = sqlite3_value_double(argv[1]);
    const double y = argc > 2 ? sqlite3_value_double(argv[2]) : 0;
    // The value is computed before the domain test is looked at, so outside the domain it may be a
    // NaN or an infinity; with `ok` false it is dropped.
    auto domain = [&](bool ok, double v) { return ok ? ResultChecked(ctx, v) : Err(ctx, kInvalidFloat); };
    if (f == "acos") return domain(x >= -1 && x <= 1, std::acos(x));
    if (f == "asin") return domain(x >= -1 && x <= 1, std::asin(x));
    if (f == "atan") return ResultChecked(ctx, std::atan(x));
    if (f == "atn2") return domain(x != 0 || y != 0, std::atan2(x, y));
    if (f == "cos") return ResultChecked(ctx, std::cos(x));
    if (f == "sin") return ResultChecked(ctx, std::sin(x));
    if (f == "tan") return ResultChecked(ctx, std::tan(x));
    if (f == "cot") return domain(std::tan(x) != 0, 1 / std::tan(x));
    if (f == "exp") return ResultChecked(ctx, std::exp(x));
    if (f == "log") return domain(x > 0, std::log(x));
    // Logarithm of x to base y: 8 to base 2 is log(8) / log(2) = 3. Base 1 is out because its
    // logarithm is 0, the divisor.
    if (f == "logb") return domain(x > 0 && y > 0 && y != 1, std::log(x) / std::log(y));
    if (f == "log10") return domain(x > 0, std::log10(x));
    if (f == "sqrt") return domain(x >= 0, std::sqrt(x));
    if (f == "square") return ResultChecked(ctx, x * x);
    // Refuses 0 to a negative power, which would divide by zero, and a negative base with a
    // fractional exponent, which has no real result. -2 to the power 3 passes and gives -8.
    if (f == "power") return domain(!(x == 0 && y < 0) && !(x < 0 && y != std::trunc(y)), std::pow(x, y));
    Err(ctx, "tsql_fmath: unknown function");
}

// RAND(): a new number each call; RAND(seed): the same number for a seed.
void FnRand(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // One generator per thread, shared by all connections used on it. A seed stays in effect, so
    // after RAND(5) the plain RAND() calls on that thread follow a repeatable sequence too.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    // RAND(NULL) leaves the generator as it is and answers its next number.
    if (argc > 0 && !IsNull(argv[0])) engine.seed(static_cast<std::uint64_t>(sqlite3_value_int64(argv[0])));
    sqlite3_result_double(ctx, std::uniform_real_distribution<double>(0.0, 1.0)(engine));
}

// ---- dates -----------------------------------------------------------------

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// DATENAME(part, date): month and weekday by their (English) names, the
// other parts as the numbers DATEPART gives.
void FnDateName(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
    const auto part = dt::PartFromName(TextArg(argv[0]));
    if (!part) return Err(ctx, "Invalid date part.");
    const int n = dt::DatePart(*part, TextArg(argv[1]));
    // The bounds keep n - 1 inside the table; a number outside them falls through and is answered
    // as digits.
    if (*part == dt::Part::Month && n >= 1 && n <= 12) return ResultText(ctx, kMonths[n - 1]);
    if (*part == dt::Part::WeekDay && n >= 1 && n <= 7) return ResultText(ctx, kWeekDays[n - 1]);
    ResultText(ctx, std::to_string(n));
}

// tsql_fromparts(kind, y, m, d, h, mi, s, ms): the date-time of the parts;
// kind names the type in the error for parts that make no valid value.
void FnFromParts(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc - 1, argv + 1)) return sqlite3_result_null(ctx);
    // Parts that the call leaves out stay 0, so kind, year, month and day alone mean midnight.
    std::int64_t p[7] = {0, 0, 0, 0, 0, 0, 0};
    // Stops at seven parts, the size of p, since the function is registered for any number of
    // arguments.
    for (int i = 1; i < argc && i <= 7; ++i) p[i - 1] = sqlite3_value_int64(argv[i]);
    const std::string kind(TextArg(argv[0]));
    // The earliest year depends on the kind: 1900 for smalldatetime, 1753 for datetime, 1 for any
    // other. Days are only held to 31 here; the length of the month is checked below.
    const bool valid = p[0] >= (kind == "smalldatetime" ? 1900 : kind == "datetime" ? 1753 : 1) && p[0] <= 9999 &&
                       p[1] >= 1 && p[1] <= 12 && p[2] >= 1 && p[2] <= 31 && p[3] >= 0 && p[3] < 24 && p[4] >= 0 &&
                       p[4] < 60 && p[5] >= 0 && p[5] < 60 && p[6] >= 0 && p[6] < 1000;
    DateTimeParts parts;
    // Narrowing to int waits for the range check, as a year of 4294969320 would otherwise wrap to
    // 2024.
    if (valid) {
        parts.year = static_cast<int>(p[0]);
        parts.month = static_cast<int>(p[1]);
        parts.day = static_cast<int>(p[2]);
        parts.hour = static_cast<int>(p[3]);
        parts.minute = static_cast<int>(p[4]);
        parts.second = static_cast<int>(p[5]);
        parts.millisecond = static_cast<int>(p[6]);
    }
    // A day past the month's end comes back as another date.
    if (!valid || dt::FromMillis(dt::ToMillis(parts)).day != parts.day)
        return Err(ctx, "Cannot construct data type " + kind + ", some of the arguments have values which are not valid.");
    // Reached only with a real calendar date: 2023-02-30 comes back from FromMillis as March 2,
    // whose day is not 30, and was refused above.
    std::int64_t ms = dt::ToMillis(parts);
    ms = kind == "smalldatetime" ? dt::RoundToMinute(ms) : dt::RoundToDateTimeTick(ms);
    ResultText(ctx, dt::FromMillisText(ms));
}

// EOMONTH(date, months): the last day of the month, months on.
void FnEndOfMonth(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
    auto moved = dt::Add(dt::Part::Month, sqlite3_value_int64(argv[1]), TextArg(argv[0]));
    if (!moved) return Err(ctx, "Adding a value to a 'datetime' column caused an overflow.");
    // Goes back to the 1st before stepping to the next month, because each month has a 1st while a
    // 31st may be missing. From 2024-01-15 and 1 month: 2024-02-15, 2024-02-01, 2024-03-01, then a
    // day back to 2024-02-29.
    const auto first = dt::Add(dt::Part::Day, 1 - dt::DatePart(dt::Part::Day, *moved), *moved);
    const auto next = first ? dt::Add(dt::Part::Month, 1, *first) : std::nullopt;
    const auto last = next ? dt::Add(dt::Part::Day, -1, *next) : std::nullopt;
    // A step that fails leaves the later ones empty, so one test covers all three.
    if (!last) return Err(ctx, "Adding a value to a 'datetime' column caused an overflow.");
    ResultText(ctx, last->substr(0, 10) + " 00:00:00.000");
}

// Reads the clock on each call and knows no statement time, unlike tsql_getdate, so two calls in
// one statement may differ.
void FnUtcNow(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    ResultText(ctx, dt::FromMillisText(dt::RoundToDateTimeTick(ms)));
}

void FnIsDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0])) return sqlite3_result_int(ctx, 0);
    const std::string_view s = TextArg(argv[0]);
    // An empty or all-blank text answers 0 before Normalize is asked.
    sqlite3_result_int(ctx, s.find_first_not_of(" ") != std::string_view::npos && dt::Normalize(s, false) ? 1 : 0);
}

// ---- conversions -----------------------------------------------------------

// Whether a whole number fits an integer type by name.
bool FitsInteger(long double v, std::string_view type) {
    if (type == "tinyint") return v >= 0 && v <= 255;
    if (type == "smallint") return v >= -32768 && v <= 32767;
    if (type == "int") return v >= -2147483648.0L && v <= 2147483647.0L;
    // Serves any other name as well as bigint. The upper bound is 2^63 with <, because where long
    // double is no wider than double, 2^63 - 1 cannot be held and would round up to 2^63.
    return v >= -9223372036854775808.0L && v < 9223372036854775808.0L;
}

// tsql_canconvert(x, fromScale, type, scale, precision): whether CONVERT of
// x (a decimal of fromScale when it is a scaled integer) to the type would
// succeed, for TRY_CONVERT and TRY_CAST, which answer NULL where it would
// not. Conversions that cannot fail are not asked.
void FnCanConvert(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL converts to a NULL of any type, so it is no failure.
    if (IsNull(argv[0])) return sqlite3_result_int(ctx, 1);
    const std::string type(TextArg(argv[2]));
    const int scale = sqlite3_value_int(argv[3]), precision = sqlite3_value_int(argv[4]);
    const bool integer = type == "tinyint" || type == "smallint" || type == "int" || type == "bigint";
    const bool exact = type == "decimal" || type == "numeric" || type == "money" || type == "smallmoney";
    // A type that no branch below names keeps this answer.
    bool ok = true;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const std::string_view t = TextArg(argv[0]);
        if (integer) {
            // Two separate tests: '300' to tinyint reads as an integer and then fails the range.
            auto v = conv::TextToInt(t);
            ok = v && FitsInteger(static_cast<long double>(*v), type);
        } else if (type == "bit") {
            ok = conv::TextToBit(t).has_value();
        } else if (exact) {
            auto v = dec::Parse(t, scale, false);
            // The parsed value is scaled, so all its digits count against the precision: for
            // decimal(5,2) the limit is 10^5, '999.99' is 99999 and fits, '1000.00' is 100000 and
            // does not. From 19 digits on, 10^precision lies beyond 64 bits, so there is nothing
            // to test.
            ok = v && (precision <= 0 || precision >= 19 ||
                       (*v < dec::Pow10(precision) && *v > -dec::Pow10(precision)));
        } else if (type == "float" || type == "real") {
            ok = conv::TextToFloat(t).has_value();
        } else if (type == "datetime" || type == "smalldatetime") {
            ok = conv::TextToDateTime(t, type == "smalldatetime").has_value();
        } else if (type == "uniqueidentifier") {
            ok = conv::TextToGuid(t).has_value();
        }
    } else {
        // A stored integer is brought back to its real size first: 12345 with fromScale 2 is
        // 123.45. A real is taken as it is.
        long double v = sqlite3_value_type(argv[0]) == SQLITE_INTEGER
                            ? static_cast<long double>(sqlite3_value_int64(argv[0])) /
                                  std::pow(10.0L, sqlite3_value_int(argv[1]))
                            : static_cast<long double>(sqlite3_value_double(argv[0]));
        // The fraction is cut toward zero before the range test, so 255.9 fits a tinyint and 256
        // does not.
        if (integer) {
            // Here the value is unscaled, so only the digits before the point count: decimal(5,2)
            // leaves 3, and the value must lie strictly between -1000 and 1000.
            ok = FitsInteger(v < 0 ? -std::floor(-v) : std::floor(v), type);
        } else if (exact && precision > scale && precision - scale < 19) {
            ok = v < static_cast<long double>(dec::Pow10(precision - scale)) &&
                 v > -static_cast<long double>(dec::Pow10(precision - scale));
        }
    }
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

}  // namespace

// SQLite tells functions apart by name and number of arguments, hence the repeated names; -1
// accepts any count. A function whose answer changes for the same arguments must be marked false,
// or SQLite may reuse the answer of one call and IsVolatileFunction will not know it.
void RegisterBuiltInFunctions(sqlite3* db) {
    static const SqlFunction defs[] = {
        {"tsql_ascii", 1, FnAscii, true},
        {"tsql_unicode", 1, FnUnicode, true},
        {"tsql_nchar", 1, FnNChar, true},
        {"tsql_replicate", 3, FnReplicate, true},
        {"tsql_reverse", 1, FnReverse, true},
        {"tsql_stuff", 4, FnStuff, true},
        {"tsql_str", 3, FnStr, true},
        {"tsql_patindex", 2, FnPatIndex, true},
        {"tsql_quotename", 1, FnQuoteName, true},
        {"tsql_quotename", 2, FnQuoteName, true},
        {"tsql_translate", 3, FnTranslate, true},
        {"tsql_soundex", 1, FnSoundex, true},
        {"tsql_difference", 2, FnDifference, true},
        {"tsql_concat_ws", -1, FnConcatWs, true},
        {"tsql_fmath", 2, FnFMath, true},
        {"tsql_fmath", 3, FnFMath, true},
        {"tsql_rand", 0, FnRand, false},
        {"tsql_rand", 1, FnRand, false},
        {"tsql_datename", 2, FnDateName, true},
        {"tsql_fromparts", -1, FnFromParts, true},
        {"tsql_eomonth", 2, FnEndOfMonth, true},
        {"tsql_utcnow", 0, FnUtcNow, false},
        {"tsql_isdate", 1, FnIsDate, true},
        {"tsql_canconvert", 5, FnCanConvert, true},
    };
    CreateFunctions(db, defs, nullptr);
}

}  // namespace tsql
