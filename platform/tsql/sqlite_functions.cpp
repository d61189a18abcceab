/*
 * Makes a SQLite connection calculate, compare and fail as SQL Server does. ConfigureConnection
 * installs a collation, the tsql_* functions and an authorizer. The functions take stored values
 * (dates as text, decimals as scaled 64-bit integers), work through the conv, dec, dt and
 * collation helpers, and answer a result, NULL or SQL Server's error text. The ConnectionState,
 * which must outlive the connection's use of it, gives the functions the statement's time and
 * transaction depth, and the authorizer its trust flag, read probe and list of writes. A locked,
 * process-wide set names the functions whose answers vary, which the authorizer consults.
 */
#include "platform/tsql/sqlite_functions.h"

#include "platform/tsql/catalog.h"
#include "platform/tsql/collation.h"
#include "platform/tsql/convert.h"
#include "platform/tsql/datetime.h"
#include "platform/tsql/decimal.h"
#include "platform/tsql/engine.h"
#include "platform/tsql/kept_results.h"
#include "platform/tsql/search_index.h"
#include "platform/tsql/sqlite_args.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <string_view>
#include <utility>

namespace tsql {

namespace {

// Looks at the first `upto` arguments and stops at argc, so optional or unchecked trailing
// arguments can be left out of the test and a short call is not read past its end.
bool AnyNull(int argc, sqlite3_value** argv, int upto) {
    for (int i = 0; i < argc && i < upto; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// SQLite hands over lengths in bytes and texts without a terminator, so the views must be built
// from both. Indexes are ordered by this function: if its order changed, existing indexes on such
// columns would no longer be searched correctly.
int CollationCompare(void*, int la, const void* a, int lb, const void* b) {
    return collation::Compare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(la)),
                              std::string_view(static_cast<const char*>(b), static_cast<size_t>(lb)));
}

// The user data that CreateFunctions attached. It is null when the connection was configured
// without a state, so callers test it.
ConnectionState* State(sqlite3_context* ctx) {
    return static_cast<ConnectionState*>(sqlite3_user_data(ctx));
}

void FnGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    ConnectionState* st = State(ctx);
    // The statement's fixed time wins over the clock, so that every GETDATE() of one statement, in
    // whatever row, answers the same moment.
    if (st && !st->statementTime.empty())
        ResultText(ctx, st->statementTime);
    else
        ResultText(ctx, dt::Now());
}

void FnTranCount(sqlite3_context* ctx, int, sqlite3_value**) {
    ConnectionState* st = State(ctx);
    sqlite3_result_int(ctx, st ? st->transactionDepth : 0);
}

// The value of an argument as SQL Server text (for text conversions).
std::string AsText(sqlite3_value* v) {
    // A real goes through conv because SQLite writes reals its own way, which would show in
    // converted texts and in error messages. Other values take SQLite's text, and a NULL becomes
    // ''.
    if (sqlite3_value_type(v) == SQLITE_FLOAT) return conv::FloatToText(sqlite3_value_double(v));
    return std::string(TextArg(v));
}

// The range of an integer type by its name; bigint's for any other name.
std::pair<std::int64_t, std::int64_t> IntRange(std::string_view type) {
    if (type == "tinyint") return {0, 255};
    if (type == "smallint") return {-32768, 32767};
    if (type == "int") return {INT32_MIN, INT32_MAX};
    return {INT64_MIN, INT64_MAX};
}

bool InRange(std::int64_t v, std::string_view type) {
    auto [lo, hi] = IntRange(type);
    return v >= lo && v <= hi;
}

std::string Overflow(std::string_view type) {
    return "Arithmetic overflow error converting expression to data type " + std::string(type) + ".";
}

void FnCInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // The one-argument form converts to int.
    std::string type = argc > 1 ? std::string(TextArg(argv[1])) : "int";
    // A stored integer needs no trip through text, only the range check of the type.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        std::int64_t v = sqlite3_value_int64(argv[0]);
        if (!InRange(v, type)) return Err(ctx, Overflow(type));
        return sqlite3_result_int64(ctx, v);
    }
    std::string s = AsText(argv[0]);
    auto v = conv::TextToInt(s);
    if (!v) return Err(ctx, conv::ConversionFailed(s, type));
    // Parsing and range fail with different messages: 'abc' to tinyint fails the conversion above,
    // while '300' parses and overflows here.
    if (!InRange(*v, type)) return Err(ctx, conv::IntTextOverflowed(s, type));
    sqlite3_result_int64(ctx, *v);
}

// tsql_irange(x, type): x as a value of the integer type, or SQL Server's
// overflow error where it does not fit: whatever expression made a value,
// it is checked where it is stored into an integer column or converted to
// a narrower type. A real loses its fraction, as its conversion does.
void FnIRange(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::string_view type = TextArg(argv[1]);
    // The numeric type is asked, not the storage class, so a text that looks like a number is
    // checked as that number.
    switch (sqlite3_value_numeric_type(argv[0])) {
        case SQLITE_NULL:
            return sqlite3_result_null(ctx);
        case SQLITE_INTEGER: {
            std::int64_t v = sqlite3_value_int64(argv[0]);
            if (!InRange(v, type)) return Err(ctx, Overflow(type));
            return sqlite3_result_int64(ctx, v);
        }
        case SQLITE_FLOAT: {
            // The fraction goes before the range test, so 2147483647.5 still fits an int and -0.5
            // becomes 0.
            double d = std::trunc(sqlite3_value_double(argv[0]));
            auto [lo, hi] = IntRange(type);
            // hi + 1 is a power of two, exact as a double where hi is not.
            if (!(d >= static_cast<double>(lo) && d < static_cast<double>(hi) + 1.0)) return Err(ctx, Overflow(type));
            return sqlite3_result_int64(ctx, static_cast<std::int64_t>(d));
        }
        default:
            // A text that is no number, or a blob, is passed on unchanged without an error.
            return sqlite3_result_value(ctx, argv[0]);
    }
}

// Registered with one and with two arguments; the second is never read.
void FnCBit(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string s = AsText(argv[0]);
    auto v = conv::TextToBit(s);
    if (!v) return Err(ctx, conv::ConversionFailed(s, "bit"));
    sqlite3_result_int64(ctx, *v);
}

// Answers the scaled integer, so '12.34' with scale 2 becomes 1234. The scale is not stored with
// it: each later call has to be given the same scale again.
void FnCDec(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int scale = sqlite3_value_int(argv[1]);
    std::string s = AsText(argv[0]);
    auto v = dec::Parse(s, scale, false);
    if (!v) return Err(ctx, conv::ConversionFailed(s, "numeric"));
    sqlite3_result_int64(ctx, *v);
}

void FnCFlt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string s = AsText(argv[0]);
    auto v = conv::TextToFloat(s);
    if (!v) return Err(ctx, conv::ConversionFailed(s, "float"));
    sqlite3_result_double(ctx, *v);
}

void FnCDt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    bool small = sqlite3_value_int(argv[1]) != 0;
    std::string s = AsText(argv[0]);
    auto v = conv::TextToDateTime(s, small);
    // For smalldatetime any failure is reported as out of range, while for datetime the message is
    // built from the text itself.
    if (!v)
        return Err(ctx, small ? "The conversion of a varchar data type to a smalldatetime data type resulted in an "
                                "out-of-range value."
                              : conv::ConversionFailed(s, "datetime"));
    ResultText(ctx, *v);
}

void FnCGuid(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    auto v = conv::TextToGuid(TextArg(argv[0]));
    // SQL Server's message for uniqueidentifier does not quote the text, so none is passed on.
    if (!v) return Err(ctx, conv::ConversionFailed("", "uniqueidentifier"));
    ResultText(ctx, *v);
}

// Reads a scaled decimal argument; a REAL that crept in is rounded.
std::int64_t DecArg(sqlite3_value* v, int scale) {
    // A real found in a decimal column is taken as already scaled, hence the scale 0: 1234.0 at
    // scale 2 means 12.34, not 1234.00. FnF2D, which converts a true float, passes the wanted
    // scale instead.
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        auto r = dec::FromDouble(sqlite3_value_double(v), 0);
        (void)scale;
        return r ? *r : 0;
    }
    return sqlite3_value_int64(v);
}

const char* const kNumericOverflow = "Arithmetic overflow error converting expression to data type numeric.";

void FnD2S(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int from = sqlite3_value_int(argv[1]), to = sqlite3_value_int(argv[2]);
    // Rescales first and formats after, so that the text has exactly `to` decimals: 12345 from
    // scale 2 to 4 becomes 1234500 and prints as '123.4500'.
    auto v = dec::Rescale(DecArg(argv[0], from), from, to);
    if (!v) return Err(ctx, kNumericOverflow);
    ResultText(ctx, dec::Format(*v, to));
}

void FnF2S(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    ResultText(ctx, conv::FloatToText(sqlite3_value_double(argv[0])));
}

void FnDt2S(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    auto s = dt::Format(TextArg(argv[0]), sqlite3_value_int(argv[1]));
    if (!s) return Err(ctx, "The style is not valid when converting from datetime to a character string.");
    ResultText(ctx, *s);
}

// Days since 1900-01-01 with the time as a fraction, so '1900-01-02 12:00' gives 1.5 and earlier
// dates are negative. Subtracting the 1900 day in milliseconds works because ToMillis and
// DaysFromCivil count from the same day. A text that does not parse gives 0.
double DaysSince1900(std::string_view stored) {
    auto p = ParseDateTime(stored);
    if (!p) return 0;
    return static_cast<double>(dt::ToMillis(*p) - dt::DaysFromCivil(1900, 1, 1) * 86400000LL) / 86400000.0;
}

void FnDt2F(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, DaysSince1900(TextArg(argv[0])));
}

void FnDt2I(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // Rounds to the nearest day with halves going up, for negative values too: 1.5 becomes 2 and
    // -1.5 becomes -1. A time from noon on therefore counts as the next day.
    sqlite3_result_int64(ctx, static_cast<std::int64_t>(std::floor(DaysSince1900(TextArg(argv[0])) + 0.5)));
}

std::string DateTimeOverflow(bool small) {
    return std::string("Arithmetic overflow error converting expression to data type ") +
           (small ? "smalldatetime." : "datetime.");
}

void FnF2Dt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    bool small = sqlite3_value_int(argv[1]) != 0;
    auto v = dt::FromDays(sqlite3_value_double(argv[0]), small);
    if (!v) return Err(ctx, DateTimeOverflow(small));
    ResultText(ctx, *v);
}

// Scales while converting, so 12.5 with scale 2 becomes 1250.
void FnF2D(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    auto v = dec::FromDouble(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1]));
    if (!v) return Err(ctx, "Arithmetic overflow error converting float to data type numeric.");
    sqlite3_result_int64(ctx, *v);
}

// Does what FnD2S does up to the last step, but answers the scaled integer rather than a text:
// 1250 from scale 2 to 3 becomes 12500.
void FnRescale(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int from = sqlite3_value_int(argv[1]);
    auto v = dec::Rescale(DecArg(argv[0], from), from, sqlite3_value_int(argv[2]));
    if (!v) return Err(ctx, kNumericOverflow);
    sqlite3_result_int64(ctx, *v);
}

// tsql_drange(x, precision): x, a scaled decimal converted to a decimal of
// that precision, or SQL Server's overflow error where it has more digits.
void FnDRange(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::int64_t limit = dec::Pow10(sqlite3_value_int(argv[1]));
    const std::int64_t v = sqlite3_value_int64(argv[0]);
    // Digits are counted on the scaled integer, so the scale is not needed: precision 5 gives the
    // limit 100000, and 99999 passes whether it means 999.99 or 99999. A limit that is not
    // positive switches the test off.
    if (limit > 0 && (v >= limit || v <= -limit))
        return Err(ctx, "Arithmetic overflow error converting numeric to data type numeric.");
    sqlite3_result_int64(ctx, v);
}

// The arguments are a, its scale, b, its scale, and the scale of the result. 150 at scale 2 times
// 20 at scale 1 is 1.50 * 2.0, and with result scale 3 the answer is 3000.
void FnDMul(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(5, argv, 3) || sqlite3_value_type(argv[2]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int sa = sqlite3_value_int(argv[1]), sb = sqlite3_value_int(argv[3]);
    auto v = dec::Mul(DecArg(argv[0], sa), sa, DecArg(argv[2], sb), sb, sqlite3_value_int(argv[4]));
    if (!v) return Err(ctx, kNumericOverflow);
    sqlite3_result_int64(ctx, *v);
}

void FnDDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    int sa = sqlite3_value_int(argv[1]), sb = sqlite3_value_int(argv[3]);
    std::int64_t b = DecArg(argv[2], sb);
    // Zero is zero at any scale, so the scaled integer can be tested as it is, and before Div is
    // reached. For a good divisor, 100 at scale 2 by 3 at scale 0 with result scale 4 gives 3333,
    // which is 0.3333.
    if (b == 0) return Err(ctx, "Divide by zero error encountered.");
    auto v = dec::Div(DecArg(argv[0], sa), sa, b, sb, sqlite3_value_int(argv[4]));
    if (!v) return Err(ctx, kNumericOverflow);
    sqlite3_result_int64(ctx, *v);
}

// tsql_idiv(a, b, bits): integer division of int (32) or bigint (64); the
// smallest value divided by -1 leaves the type.
void FnIDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(2, argv, 2)) return sqlite3_result_null(ctx);
    std::int64_t b = sqlite3_value_int64(argv[1]);
    if (b == 0) return Err(ctx, "Divide by zero error encountered.");
    std::int64_t a = sqlite3_value_int64(argv[0]);
    // Without the third argument the division counts as bigint.
    const bool wide = argc < 3 || sqlite3_value_int(argv[2]) == 64;
    // Handled apart because INT64_MIN / -1 is undefined in C++ and stops the process on common
    // processors. INT64_MIN is also tested before -a is formed. In int, -2147483648 by -1 would be
    // 2147483648, one past the largest, and is an overflow too.
    if (b == -1) {
        if (a == INT64_MIN || (!wide && -a > INT32_MAX)) return Err(ctx, Overflow(wide ? "bigint" : "int"));
        return sqlite3_result_int64(ctx, -a);
    }
    // Cuts toward zero as SQL Server does: -7 / 2 is -3.
    sqlite3_result_int64(ctx, a / b);
}

// Integer arithmetic in int (32 bits) or bigint (64): SQLite widens past
// 32 bits and turns an overflow of 64 into a real, where SQL Server stops.
// An operand of int or bigint arithmetic as a 64-bit integer; false for a
// real that no row can hold, which came from an overflow.
bool IntOperand(sqlite3_value* v, std::int64_t& out) {
    // Asks for the numeric type, so a text such as '12' takes part as the number 12.
    switch (sqlite3_value_numeric_type(v)) {
        case SQLITE_INTEGER:
            out = sqlite3_value_int64(v);
            return true;
        case SQLITE_FLOAT: {
            // A whole real that a double holds exactly is a value a row may
            // hold; anything larger came from an overflow.
            double d = sqlite3_value_double(v);
            // Up to 2^53 a double holds each whole number exactly, so 3.0 is accepted as 3, while
            // 1.5 and 1e18 are refused. The negated comparison refuses a NaN as well.
            if (!(std::abs(d) <= 9007199254740992.0) || d != std::trunc(d)) return false;
            out = static_cast<std::int64_t>(d);
            return true;
        }
        default:  // a text that is no number counts as 0, as in SQLite's own arithmetic
            out = 0;
            return true;
    }
}

// tsql_ichain(bits, a, op, b, op, c, ...): the chain a op b op c ... of int
// (bits 32) or bigint (64) arithmetic, worked left to right as SQL Server
// works it, each step stopping with its overflow error; the chain is one
// call, so a long sum nests no deeper than a short one. NULL propagates.
// Decimals and money are scaled 64-bit integers: for them `bits` is the
// type's name ('numeric', 'money'), which the overflow error names.
void FnIChain(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The count is even: the bits and the first value, then pairs of operator and value. 2 + 3 + 4
    // in int arrives as six arguments.
    if (argc < 2 || argc % 2 != 0) return Err(ctx, "tsql_ichain: wrong number of arguments");
    // A text in first place is the type's name and marks scaled decimals, which then get the full
    // 64 bits like bigint.
    const bool scaled = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
    const bool wide = scaled || sqlite3_value_int(argv[0]) == 64;
    const std::string overflow = Overflow(scaled ? TextArg(argv[0]) : wide ? "bigint" : "int");
    // Only the 32-bit range needs a test here; leaving 64 bits is caught by the overflow built-ins
    // below.
    auto fits = [&](std::int64_t v) { return wide || (v >= INT32_MIN && v <= INT32_MAX); };
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::int64_t acc = 0;
    if (!IntOperand(argv[1], acc) || !fits(acc)) return Err(ctx, overflow);
    // There is no precedence among the operators: 2 + 3 * 4 passed as one chain goes 2, 5, 20. A
    // chain must therefore only join operations that are to run left to right.
    for (int i = 2; i + 1 < argc; i += 2) {
        // Steps are taken in order, so an overflow before the NULL is reported as an error, while
        // one that would come after it is never reached.
        if (sqlite3_value_type(argv[i + 1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        std::int64_t b = 0;
        if (!IntOperand(argv[i + 1], b)) return Err(ctx, overflow);
        const auto op = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        bool over = false;
        switch (op ? op[0] : 0) {
            case '+':
                // The built-in stores the wrapped result and answers true on overflow. The wrapped
                // value goes no further, because the test after the switch returns.
                over = __builtin_add_overflow(acc, b, &acc);
                break;
            case '-':
                over = __builtin_sub_overflow(acc, b, &acc);
                break;
            case '*':
                over = __builtin_mul_overflow(acc, b, &acc);
                break;
            default:
                return Err(ctx, "tsql_ichain: unknown operator");
        }
        // Two limits in one test: 2147483647 + 1 does not leave 64 bits, so `over` is false, but
        // in an int chain fits() refuses it.
        if (over || !fits(acc)) return Err(ctx, overflow);
    }
    sqlite3_result_int64(ctx, acc);
}

void FnIMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv, 2)) return sqlite3_result_null(ctx);
    std::int64_t b = sqlite3_value_int64(argv[1]);
    if (b == 0) return Err(ctx, "Divide by zero error encountered.");
    // Any number is divisible by -1, and INT64_MIN % -1 is undefined in C++, so the operation is
    // not carried out.
    if (b == -1) return sqlite3_result_int64(ctx, 0);
    // The remainder takes the sign of the left operand, as in SQL Server: -7 % 3 is -1.
    sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) % b);
}

const char* const kFloatOverflow = "Arithmetic overflow error converting expression to data type float.";

// A float result beyond the type's range is SQL Server's overflow error,
// never an infinity stored or shown.
void ResultFloat(sqlite3_context* ctx, double v) {
    // Catches a NaN too, which sqlite3_result_double would otherwise turn into NULL without a
    // word.
    if (!std::isfinite(v)) return Err(ctx, kFloatOverflow);
    sqlite3_result_double(ctx, v);
}

void FnFDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv, 2)) return sqlite3_result_null(ctx);
    double b = sqlite3_value_double(argv[1]);
    // Tested before dividing, since a floating-point division by zero raises nothing and gives an
    // infinity or a NaN. -0.0 compares equal to 0 and is caught as well.
    if (b == 0) return Err(ctx, "Divide by zero error encountered.");
    ResultFloat(ctx, sqlite3_value_double(argv[0]) / b);
}

// tsql_fchain(a, op, b, op, c, ...): a chain of float + - * worked left to
// right as tsql_ichain works integers, stopping where a step overflows.
void FnFChain(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The count is odd here, as no leading bits argument exists: the first value, then pairs of
    // operator and value.
    if (argc < 1 || argc % 2 != 1) return Err(ctx, "tsql_fchain: wrong number of arguments");
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    double acc = sqlite3_value_double(argv[0]);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (sqlite3_value_type(argv[i + 1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        const double b = sqlite3_value_double(argv[i + 1]);
        const auto op = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        switch (op ? op[0] : 0) {
            case '+':
                acc += b;
                break;
            case '-':
                acc -= b;
                break;
            case '*':
                acc *= b;
                break;
            default:
                return Err(ctx, "tsql_fchain: unknown operator");
        }
        // Checked at each step and not just at the end, because a later step can hide an overflow:
        // an infinity minus an infinity is a NaN, and times 0 as well. 1e308 * 10 stops at once.
        if (!std::isfinite(acc)) return Err(ctx, kFloatOverflow);
    }
    sqlite3_result_double(ctx, acc);
}

// tsql_ffinite(x): x, or the overflow error for an infinity or NaN (which a
// float column never holds).
void FnFFinite(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only a real can be infinite or NaN, so integers, texts and NULL go through untouched.
    if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
    ResultFloat(ctx, sqlite3_value_double(argv[0]));
}

// Checks a value against the length of its column, with the arguments value, length, table and
// column, the last two for the message only. `inChars` chooses the measure: characters for
// tsql_nvlen, bytes of the code page for tsql_vlen.
void FitOrFail(sqlite3_context* ctx, sqlite3_value** argv, bool inChars) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // A negative length becomes a huge size_t here and so sets no limit.
    size_t n = static_cast<size_t>(sqlite3_value_int(argv[1]));
    // Binary data is measured in raw bytes, and no trailing part of it is dropped to make it fit.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        if (static_cast<size_t>(sqlite3_value_bytes(argv[0])) > n)
            return Err(ctx, "String or binary data would be truncated in table '" + std::string(TextArg(argv[2])) +
                                "', column '" + std::string(TextArg(argv[3])) + "'.");
        return sqlite3_result_value(ctx, argv[0]);
    }
    std::string_view s = TextArg(argv[0]);
    auto length = [&](std::string_view t) { return inChars ? collation::CharLength(t) : collation::GbkLength(t); };
    // The size in UTF-8 bytes is compared first because it costs nothing. This relies on a text
    // never taking more characters or code page bytes than UTF-8 bytes, so a text short enough
    // here fits by either measure.
    if (static_cast<size_t>(s.size()) <= n || length(s) <= n) return sqlite3_result_value(ctx, argv[0]);
    // Trailing blanks past the length are dropped without an error, and only as many as needed:
    // with length 3, 'ab' and three blanks becomes 'ab' and one blank, while 'abcd' has no blank
    // to give and fails below.
    std::string t(s);
    while (!t.empty() && t.back() == ' ' && length(t) > n) t.pop_back();
    if (length(t) > n)
        return Err(ctx, "String or binary data would be truncated in table '" + std::string(TextArg(argv[2])) +
                            "', column '" + std::string(TextArg(argv[3])) + "'.");
    ResultText(ctx, t);
}

void FnVLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    FitOrFail(ctx, argv, false);
}
void FnNVLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    FitOrFail(ctx, argv, true);
}

// Shortens without an error, where tsql_vlen would raise one. The length is in bytes of the code
// page, so the cut is left to PrefixByGbkBytes and not made on the UTF-8 bytes.
void FnTrunc(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string_view s = TextArg(argv[0]);
    auto p = collation::PrefixByGbkBytes(s, static_cast<size_t>(sqlite3_value_int(argv[1])));
    // The prefix points into the argument's own memory, so SQLITE_TRANSIENT is needed to make
    // SQLite copy it before that memory goes.
    sqlite3_result_text(ctx, p.data(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
}

void FnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    // Zero stands for no escape character, so an empty escape text acts as if none had been given;
    // a NULL one has already made the answer NULL.
    std::uint32_t esc = 0;
    if (argc > 2) {
        std::string_view e = TextArg(argv[2]);
        if (!e.empty()) esc = static_cast<unsigned char>(e[0]);
    }
    sqlite3_result_int(ctx, collation::Like(TextArg(argv[0]), TextArg(argv[1]), esc) ? 1 : 0);
}

// A number hashes as the text it becomes when compared with a text column.
void FnKeyHash(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL key has no hash, so it equals no other key when hashes are compared.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, collation::KeyHash(TextArg(argv[0])));
}

void FnDtAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv, 2)) return sqlite3_result_null(ctx);
    // Parsed here just to tell the two failures apart: a text that is no date is a failed
    // conversion, a good date moved out of range is an overflow.
    if (!ParseDateTime(TextArg(argv[0]))) return Err(ctx, conv::ConversionFailed(TextArg(argv[0]), "datetime"));
    auto v = dt::AddDays(TextArg(argv[0]), sqlite3_value_double(argv[1]));
    if (!v) return Err(ctx, DateTimeOverflow(false));
    ResultText(ctx, *v);
}

void FnDtSub(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv, 2)) return sqlite3_result_null(ctx);
    auto a = ParseDateTime(TextArg(argv[0])), b = ParseDateTime(TextArg(argv[1]));
    if (!a || !b) return sqlite3_result_null(ctx);
    // The difference of two dates is itself a datetime, counted from 1900-01-01, so that day is
    // added back: 2024-01-03 minus 2024-01-01 is two days and answers 1900-01-03 00:00.
    std::int64_t ms = dt::ToMillis(*a) - dt::ToMillis(*b) + dt::DaysFromCivil(1900, 1, 1) * 86400000LL;
    // The range is checked before the milliseconds are written as text, since a large negative
    // difference falls before the earliest datetime.
    if (!dt::InRange(ms, false)) return Err(ctx, DateTimeOverflow(false));
    ResultText(ctx, dt::FromMillisText(ms));
}

// Sets the error itself when the name is unknown. A caller that gets nothing back must return at
// once, because a result set afterwards would replace the error.
std::optional<dt::Part> PartArg(sqlite3_context* ctx, sqlite3_value* v) {
    auto p = dt::PartFromName(TextArg(v));
    if (!p) Err(ctx, "Invalid date part.");
    return p;
}

// tsql_datediff(part, a, b[, 32]): DATEDIFF_BIG, or with 32 DATEDIFF,
// whose int milliseconds across 25 days leave.
void FnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(3, argv, 3)) return sqlite3_result_null(ctx);
    auto part = PartArg(ctx, argv[0]);
    if (!part) return;
    const std::int64_t n = dt::Diff(*part, TextArg(argv[1]), TextArg(argv[2]));
    // The mere presence of a fourth argument asks for the int range; its value is not read. In
    // milliseconds 2147483647 is reached after 24 days and about 20.5 hours.
    if (argc > 3 && (n < INT32_MIN || n > INT32_MAX))
        return Err(ctx,
                   "The datediff function resulted in an overflow. The number of dateparts separating two date/time "
                   "instances is too large. Try to use datediff with a less precise datepart.");
    sqlite3_result_int64(ctx, n);
}

void FnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv, 3)) return sqlite3_result_null(ctx);
    auto part = PartArg(ctx, argv[0]);
    if (!part) return;
    auto r = dt::Add(*part, sqlite3_value_int64(argv[1]), TextArg(argv[2]));
    if (!r) return Err(ctx, "Adding a value to a 'datetime' column caused an overflow.");
    ResultText(ctx, *r);
}

void FnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv, 2)) return sqlite3_result_null(ctx);
    auto part = PartArg(ctx, argv[0]);
    if (!part) return;
    sqlite3_result_int(ctx, dt::DatePart(*part, TextArg(argv[1])));
}

// Registered as not deterministic, so SQLite makes a new value for each row instead of reusing one
// for the whole statement.
void FnNewId(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, conv::NewGuid());
}

void FnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // Only the view is shortened, nothing is copied. Trailing blanks do not count in LEN but
    // leading ones do: ' ab ' has length 3.
    std::string_view s = TextArg(argv[0]);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    sqlite3_result_int64(ctx, static_cast<std::int64_t>(collation::CharLength(s)));
}

void FnDataLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // Texts are held as UTF-8 but the length is answered in bytes of the code page, trailing
    // blanks included, so sqlite3_value_bytes would give another number for non-ASCII text.
    sqlite3_result_int64(ctx, static_cast<std::int64_t>(collation::GbkLength(TextArg(argv[0]))));
}

void FnCharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(2, argv, 2)) return sqlite3_result_null(ctx);
    // A NULL start counts as an absent one and means the first character, which is why AnyNull
    // looks at two arguments only.
    std::int64_t start = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int64(argv[2]) : 1;
    sqlite3_result_int64(ctx, collation::CharIndex(TextArg(argv[0]), TextArg(argv[1]), start));
}

void FnSubstring(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv, 3)) return sqlite3_result_null(ctx);
    std::string_view s = TextArg(argv[0]);
    std::int64_t start = sqlite3_value_int64(argv[1]), len = sqlite3_value_int64(argv[2]);
    if (len < 0) return Err(ctx, "Invalid length parameter passed to the substring function.");
    std::int64_t end;  // exclusive, 1-based; past the largest, past any text
    // The length is not negative by now, so the sum can only overflow upward.
    if (__builtin_add_overflow(start, len, &end)) end = INT64_MAX;
    // Done after `end` is computed, so that positions before the text use up part of the length:
    // from 'abcdef', start -1 and length 4 give end 3, start becomes 1, and the answer is 'ab'.
    if (start < 1) start = 1;
    // Nothing is left when the range ends before the first character. It also keeps b from lying
    // before a, which would make the length negative.
    if (end <= start) return ResultText(ctx, "");
    size_t a = collation::ByteOffsetOfChar(s, static_cast<size_t>(start - 1));
    size_t b = collation::ByteOffsetOfChar(s, static_cast<size_t>(end - 1));
    sqlite3_result_text(ctx, s.data() + a, static_cast<int>(b - a), SQLITE_TRANSIENT);
}

void FnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv, 2)) return sqlite3_result_null(ctx);
    std::string_view s = TextArg(argv[0]);
    std::int64_t n = sqlite3_value_int64(argv[1]);
    if (n < 0) return Err(ctx, "Invalid length parameter passed to the right function.");
    std::int64_t chars = static_cast<std::int64_t>(collation::CharLength(s));
    // Asking for the whole text or more answers it all. Without this, chars - n would go below
    // zero and wrap to a huge offset.
    if (n >= chars) return ResultText(ctx, std::string(s));
    // The count is from the left: for 'abcdef' and 2, the first 4 characters are skipped and 'ef'
    // remains.
    size_t a = collation::ByteOffsetOfChar(s, static_cast<size_t>(chars - n));
    sqlite3_result_text(ctx, s.data() + a, static_cast<int>(s.size() - a), SQLITE_TRANSIENT);
}

void FnReplace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv, 3)) return sqlite3_result_null(ctx);
    // Uses the collation's own replacement, because SQLite's replace() compares bytes exactly.
    ResultText(ctx, collation::Replace(TextArg(argv[0]), TextArg(argv[1]), TextArg(argv[2])));
}

// tsql_dround(x, scale, length, truncate): a scaled decimal (or an integer,
// scale 0) rounded half away from zero, or cut, to `length` decimals; a
// negative length rounds to tens, hundreds... Where rounding carries the
// value past 64 bits, SQL Server's overflow error.
void FnDRound(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv, 3)) return sqlite3_result_null(ctx);
    const int scale = sqlite3_value_int(argv[1]);
    const std::int64_t v = DecArg(argv[0], scale);
    const bool truncate = sqlite3_value_int(argv[3]) != 0;
    // Decimals to clear, in 64 bits: a length may be any int.
    const std::int64_t drop = static_cast<std::int64_t>(scale) - sqlite3_value_int64(argv[2]);
    // The value has no digits beyond the wanted place, as at scale 2 with length 4. The scale of
    // the result stays that of the argument in all cases.
    if (drop <= 0) return sqlite3_result_int64(ctx, v);
    // A unit of 10^19 or more: every 64-bit value is below half of it but
    // the largest, whose rounding leaves 64 bits.
    if (drop > dec::kMaxScale) {
        // Half of 10^19 is 5 * 10^18. From there on a value rounds to 10^19, beyond the 64-bit
        // maximum of about 9.22 * 10^18. Smaller values round to 0, and truncation gives 0 for
        // all.
        const bool carries =
            !truncate && drop == dec::kMaxScale + 1 && (v >= 5000000000000000000LL || v <= -5000000000000000000LL);
        if (carries) return Err(ctx, kNumericOverflow);
        return sqlite3_result_int64(ctx, 0);
    }
    // 12345 at scale 2 (123.45) with length 1: drop is 1, unit 10, q 1234 and rest 5. Twice 5
    // reaches 10, so q becomes 1235 and the answer 12350, which is 123.50.
    const std::int64_t unit = dec::Pow10(static_cast<int>(drop));
    std::int64_t q = v / unit;
    const std::int64_t rest = v % unit;
    // The sign is taken from v, so -12345 goes to -12350, away from zero. Doubling the rest cannot
    // overflow, as it is below 10^18.
    if (!truncate && (rest < 0 ? -rest : rest) * 2 >= unit) q += v < 0 ? -1 : 1;
    std::int64_t r = 0;
    // Only rounding up can leave the range: 9223372036854775807 rounded to tens would be
    // 9223372036854775810.
    if (__builtin_mul_overflow(q, unit, &r)) return Err(ctx, kNumericOverflow);
    sqlite3_result_int64(ctx, r);
}

// tsql_fround(x, length, truncate): a float rounded or cut to `length`
// decimals. Where 10^length is no finite number, or x times it is none, x
// has no digit at that place to change.
void FnFRound(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv, 3)) return sqlite3_result_null(ctx);
    const double v = sqlite3_value_double(argv[0]);
    const std::int64_t digits = sqlite3_value_int64(argv[1]);
    const bool truncate = sqlite3_value_int(argv[2]) != 0;
    // Past 10^308 (or below 10^-308) a power of ten is no finite double.
    if (digits > 308) return sqlite3_result_double(ctx, v);
    // Half of 10^309 is larger than any double, so each value rounds to 0.
    if (digits < -308) return sqlite3_result_double(ctx, 0.0);
    const double f = std::pow(10.0, static_cast<double>(digits));
    const double scaled = v * f;
    // When scaling overflows, as for 1e300 with 20 decimals, the value is far too large to have
    // digits at that place and is returned as it came.
    if (!std::isfinite(scaled) || f == 0) return sqlite3_result_double(ctx, v);
    // Shifts the wanted place to the point, rounds halves away from zero and shifts back: 1234.5
    // with length -2 goes to 12.345, 12 and 1200.
    const double r = (truncate ? std::trunc(scaled) : std::round(scaled)) / f;
    // Shifting back can overflow for negative lengths: 1.7e308 at length -308 rounds to 2, and
    // 2e308 is no finite double.
    if (!std::isfinite(r)) return Err(ctx, kFloatOverflow);
    sqlite3_result_double(ctx, r);
}

// Answers a plain whole number of scale 0, not one of the argument's scale, so the caller must not
// go on treating it as scaled.
void FnDCeilFloor(sqlite3_context* ctx, sqlite3_value** argv, bool ceil) {
    if (AnyNull(2, argv, 2)) return sqlite3_result_null(ctx);
    const int scale = sqlite3_value_int(argv[1]);
    // Checked before Pow10 is asked for the unit, since the division below needs a real power of
    // ten.
    if (scale < 0 || scale > dec::kMaxScale) return Err(ctx, dec::kScaleTooLarge);
    const std::int64_t v = DecArg(argv[0], scale), unit = dec::Pow10(scale);
    // C++ division cuts toward zero, which is already the ceiling of a negative value and the
    // floor of a positive one, so only the other two cases are adjusted. 1.50 as 150 gives q 1,
    // ceiling 2 and floor 1; -1.50 gives q -1, ceiling -1 and floor -2.
    std::int64_t q = v / unit, rest = v % unit;
    if (rest != 0 && ceil && v > 0) ++q;
    if (rest != 0 && !ceil && v < 0) --q;
    sqlite3_result_int64(ctx, q);
}
void FnDCeil(sqlite3_context* ctx, int, sqlite3_value** argv) {
    FnDCeilFloor(ctx, argv, true);
}
void FnDFloor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    FnDCeilFloor(ctx, argv, false);
}
void FnFCeil(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(1, argv, 1)) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, std::ceil(sqlite3_value_double(argv[0])));
}
void FnFFloor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(1, argv, 1)) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, std::floor(sqlite3_value_double(argv[0])));
}

void FnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // ISNUMERIC answers 0 for NULL, where most functions here pass the NULL on.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_int(ctx, 0);
    std::string_view s = TextArg(argv[0]);
    bool blank = true;
    for (char c : s)
        if (c != ' ') blank = false;
    // An empty or all-blank text answers 0 without asking the parser.
    sqlite3_result_int(ctx, !blank && dec::Parse(s, 0, true).has_value() ? 1 : 0);
}

// "[dbo].[Stock]" -> "Stock", as OBJECT_ID reads its argument.
void FnObjName(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string_view s = TextArg(argv[0]);
    // Overwritten by each part in turn, so the last one is left at the end.
    std::string last;
    size_t i = 0;
    while (i < s.size()) {
        std::string part;
        // Inside brackets or double quotes a dot is an ordinary character: '[a.b]' is one part. A
        // quote that is never closed runs to the end of the text.
        if (s[i] == '[') {
            ++i;
            while (i < s.size() && s[i] != ']') part += s[i++];
            if (i < s.size()) ++i;
        } else if (s[i] == '"') {
            ++i;
            while (i < s.size() && s[i] != '"') part += s[i++];
            if (i < s.size()) ++i;
        } else {
            while (i < s.size() && s[i] != '.') part += s[i++];
        }
        last = part;
        // Stepping over the dot also keeps the loop moving: in 'db..Stock' the middle part is
        // empty and reads nothing, so without this step the position would stand still for ever.
        if (i < s.size() && s[i] == '.') ++i;
    }
    while (!last.empty() && last.back() == ' ') last.pop_back();
    ResultText(ctx, last);
}

// Raises the message when the condition is false (catalog checks of DDL).
void FnRequire(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL condition reads as 0 and so raises the message too.
    if (sqlite3_value_int(argv[0]) == 0) return Err(ctx, std::string(TextArg(argv[1])));
    sqlite3_result_int(ctx, 1);
}

// What a derived table that may be kept reads: only tables of the database
// that clients write (not TEMP, not the engine's own).
void NoteRead(ReadProbe& probe, const char* table, const char* database) {
    // The null tests come first because strcasecmp needs real strings. `refused` is never cleared
    // here, so one unsuitable table rules out the whole derived table, however many good ones
    // follow.
    if (!table || !database || strcasecmp(database, "main") != 0 || strncasecmp(table, "sqlite_", 7) == 0 ||
        strncasecmp(table, "tsql_", 5) == 0 || strcasecmp(table, "sysobjects") == 0 ||
        strcasecmp(table, "syscolumns") == 0) {
        probe.refused = true;
        return;
    }
    // Lower case, as NoteWrite notes its names, so that reads and writes of a table can be
    // matched. SQLite reports a read for each column, so the same table may be listed several
    // times.
    probe.tables.push_back(LowerAscii(table));
}

void NoteWrite(ConnectionState& st, int action, const char* table, const char* database) {
    // Without a list nobody is recording writes. Writes to TEMP tables are left out, as NoteRead
    // never lets a kept result depend on them.
    if (!st.writes || !database || strcasecmp(database, "main") != 0) return;
    const bool row = action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE;
    // A row change names its table, so an INSERT into Stock notes 'stock'. Anything else is a
    // change of the schema, which is noted as a write to every table.
    st.writes->push_back(row && table ? LowerAscii(table) : std::string(WriteClock::kEveryTable));
}

// SQLite calls this while it prepares a statement, not while it runs, so `probe` and `writes` must
// be set on the state before the statement is prepared. What `a` and `b` hold depends on the
// action, and either may be null. SQLITE_DENY makes the preparation fail.
int Authorize(void* user, int action, const char* a, const char* b, const char* database, const char*) {
    auto* st = static_cast<ConnectionState*>(user);
    auto starts = [](const char* s, const char* prefix) {
        return s && strncasecmp(s, prefix, std::strlen(prefix)) == 0;
    };
    auto isEngineTable = [&](const char* t) {
        return starts(t, "sqlite_") || (t && (strcasecmp(t, "sysobjects") == 0 || strcasecmp(t, "syscolumns") == 0));
    };
    switch (action) {
        // Refused even to trusted statements, so a connection keeps to the databases it was opened
        // with.
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return SQLITE_DENY;
        case SQLITE_PRAGMA:
            // The substring indexes (FTS5) read the file's change counter.
            if (a && strcasecmp(a, "data_version") == 0 && !b) return SQLITE_OK;
            return st->trusted ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_READ:
            if (st->probe) NoteRead(*st->probe, a, database);
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            // A function that answers differently from call to call makes a kept result wrong the
            // next time, so the probed statement is ruled out for keeping. The statement itself
            // still runs.
            if (st->probe && b && IsVolatileFunction(b)) st->probe->refused = true;
            // These names load code or reach files and programs outside the database; they are
            // refused to trusted statements as well.
            if (b && (strcasecmp(b, "load_extension") == 0 || strcasecmp(b, "fts3_tokenizer") == 0 ||
                      strcasecmp(b, "readfile") == 0 || strcasecmp(b, "writefile") == 0 || strcasecmp(b, "edit") == 0))
                return SQLITE_DENY;
            return SQLITE_OK;
        case SQLITE_UPDATE:
            // Declaring the columns of a virtual table (a substring index)
            // as a connection first uses it goes through the nested update
            // of the schema row that CREATE TABLE makes. Defensive mode
            // refuses every statement that writes the schema table itself.
            if (a && strcasecmp(a, "sqlite_master") == 0) return SQLITE_OK;
            // An update of any other table follows the same rules as an insert or a delete.
            [[fallthrough]];
        case SQLITE_INSERT:
        case SQLITE_DELETE:
            // Tested before the write is noted, so that a refused change does not enter the list.
            if (isEngineTable(a) && !st->trusted) return SQLITE_DENY;
            NoteWrite(*st, action, a, database);
            return SQLITE_OK;
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TABLE:
        case SQLITE_DROP_INDEX:
        case SQLITE_DROP_TABLE:
        case SQLITE_ALTER_TABLE:
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_VIEW:
        case SQLITE_DROP_TRIGGER:
        case SQLITE_DROP_VIEW:
        case SQLITE_CREATE_VTABLE:
        case SQLITE_DROP_VTABLE:
            // For ALTER TABLE SQLite passes the database in the first argument and the table in
            // the second, unlike the other actions here, hence the choice. The table name is not
            // needed, as a schema change is noted for every table.
            NoteWrite(*st, action, a, action == SQLITE_ALTER_TABLE ? a : database);
            return st->trusted ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_CREATE_TEMP_INDEX:
        case SQLITE_CREATE_TEMP_TABLE:
        case SQLITE_CREATE_TEMP_TRIGGER:
        case SQLITE_CREATE_TEMP_VIEW:
        case SQLITE_DROP_TEMP_INDEX:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_DROP_TEMP_TRIGGER:
        case SQLITE_DROP_TEMP_VIEW:
            // Temporary objects are reserved for trusted statements but not noted as writes,
            // because only the main database is tracked.
            return st->trusted ? SQLITE_OK : SQLITE_DENY;
        default:
            // Everything not listed is allowed, among it SELECT itself, transactions and
            // savepoints; a new kind of action to be refused needs its own case.
            return SQLITE_OK;
    }
}

}  // namespace

namespace {

struct VolatileFunctions {
    // Guards `names`, which connections set up on one thread may extend while another thread
    // prepares a statement and looks a name up.
    std::mutex mutex;
    // SQLite's own: random numbers, counts of the connection, the clock.
    std::set<std::string> names{"random",       "randomblob", "changes",      "total_changes",
                                "last_insert_rowid", "date",  "time",         "datetime",
                                "julianday",    "unixepoch",  "strftime",     "timediff",
                                "current_date", "current_time", "current_timestamp"};
};

VolatileFunctions& Volatile() {
    // Created at the first call, which C++ guarantees to happen once even with several threads,
    // and so ready no matter which caller comes first.
    static VolatileFunctions functions;
    return functions;
}

}  // namespace

void NoteVolatileFunction(const char* name) {
    VolatileFunctions& v = Volatile();
    std::lock_guard<std::mutex> lock(v.mutex);
    // Stored in lower case, because function names in SQL may be written in any case and the
    // lookup lowers them too. Each new connection registers its functions again; the set keeps one
    // entry.
    v.names.insert(LowerAscii(name));
}

bool IsVolatileFunction(const char* name) {
    VolatileFunctions& v = Volatile();
    std::lock_guard<std::mutex> lock(v.mutex);
    return v.names.count(LowerAscii(name)) != 0;
}

// Must run before the connection's first ordinary statement, since tables and queries depend on
// the collation and functions set up here. `state` is kept by pointer in the functions and in the
// authorizer, so it has to live as long as they can be called. With a null state the time comes
// from the clock and no authorizer is installed.
void ConfigureConnection(sqlite3* db, ConnectionState* state) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // This covers the loading interface; the SQL function load_extension() is refused by name in
    // Authorize.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // From here on, schema objects such as index expressions may call only functions marked
    // innocuous. CreateFunctions sets that flag on all it registers, so the tsql_* functions stay
    // usable there.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // The name and encoding must match what the tables declare, or SQLite reports an unknown
    // collation when it prepares a statement on them.
    sqlite3_create_collation_v2(db, collation::kName, SQLITE_UTF8, nullptr, CollationCompare, nullptr);
    // The Bloom filter that SQLite (3.38 to 3.40) puts before a join's
    // automatic index tells texts apart by their length: a partner that the
    // collation holds equal but with other trailing blanks ("C1  " and "C1")
    // was lost. The join seeks its index without the filter.
    constexpr int kBloomFilter = 0x00080000;
    // The mask names the optimizations to switch off, for this connection alone; those not in it
    // stay on.
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilter);
    // Names with an optional argument stand here once for each count. Entries with -1 accept any
    // count, so those functions check argc themselves. True promises the same answer for the same
    // arguments, which lets SQLite call a function once for constants; time, transaction depth and
    // new identifiers cannot promise that.
    static const SqlFunction fns[] = {
        {"tsql_getdate", 0, FnGetDate, false},
        {"tsql_trancount", 0, FnTranCount, false},
        {"tsql_cint", 1, FnCInt, true},
        {"tsql_cint", 2, FnCInt, true},
        {"tsql_cbit", 1, FnCBit, true},
        {"tsql_cbit", 2, FnCBit, true},
        {"tsql_cdec", 2, FnCDec, true},
        {"tsql_cflt", 1, FnCFlt, true},
        {"tsql_cdt", 2, FnCDt, true},
        {"tsql_cguid", 1, FnCGuid, true},
        {"tsql_d2s", 3, FnD2S, true},
        {"tsql_f2s", 1, FnF2S, true},
        {"tsql_dt2s", 2, FnDt2S, true},
        {"tsql_dt2f", 1, FnDt2F, true},
        {"tsql_dt2i", 1, FnDt2I, true},
        {"tsql_f2dt", 2, FnF2Dt, true},
        {"tsql_f2d", 2, FnF2D, true},
        {"tsql_rescale", 3, FnRescale, true},
        {"tsql_drange", 2, FnDRange, true},
        {"tsql_dmul", 5, FnDMul, true},
        {"tsql_ddiv", 5, FnDDiv, true},
        {"tsql_idiv", 2, FnIDiv, true},
        {"tsql_idiv", 3, FnIDiv, true},
        {"tsql_ichain", -1, FnIChain, true},
        {"tsql_imod", 2, FnIMod, true},
        {"tsql_fdiv", 2, FnFDiv, true},
        {"tsql_fchain", -1, FnFChain, true},
        {"tsql_ffinite", 1, FnFFinite, true},
        {"tsql_irange", 2, FnIRange, true},
        {"tsql_vlen", 4, FnVLen, true},
        {"tsql_nvlen", 4, FnNVLen, true},
        {"tsql_trunc", 2, FnTrunc, true},
        {"tsql_like", 2, FnLike, true},
        {"tsql_like", 3, FnLike, true},
        {"tsql_keyhash", 1, FnKeyHash, true},
        {"tsql_dtadd", 2, FnDtAdd, true},
        {"tsql_dtsub", 2, FnDtSub, true},
        {"tsql_datediff", 3, FnDateDiff, true},
        {"tsql_datediff", 4, FnDateDiff, true},
        {"tsql_dateadd", 3, FnDateAdd, true},
        {"tsql_datepart", 2, FnDatePart, true},
        {"tsql_newid", 0, FnNewId, false},
        {"tsql_len", 1, FnLen, true},
        {"tsql_datalength", 1, FnDataLength, true},
        {"tsql_charindex", 2, FnCharIndex, true},
        {"tsql_charindex", 3, FnCharIndex, true},
        {"tsql_substring", 3, FnSubstring, true},
        {"tsql_right", 2, FnRight, true},
        {"tsql_replace", 3, FnReplace, true},
        {"tsql_dround", 4, FnDRound, true},
        {"tsql_fround", 3, FnFRound, true},
        {"tsql_dceil", 2, FnDCeil, true},
        {"tsql_dfloor", 2, FnDFloor, true},
        {"tsql_fceil", 1, FnFCeil, true},
        {"tsql_ffloor", 1, FnFFloor, true},
        {"tsql_isnumeric", 1, FnIsNumeric, true},
        {"tsql_objname", 1, FnObjName, true},
        {"tsql_require", 2, FnRequire, true},
    };
    // Hands the state to the functions as user data, from where State() reads it.
    CreateFunctions(db, fns, state);
    RegisterBuiltInFunctions(db);
    // Authorize reads through the state without a null test, so it is only installed when there is
    // one.
    if (state) sqlite3_set_authorizer(db, Authorize, state);
    // From here the authorizer is active, so whatever statements this and the next call prepare on
    // the connection are judged by the state's trust flag.
    RegisterSearchFunctions(db);
    InstallSearchTriggers(db, state);
}

}  // namespace tsql
