// Conversions between SQL Server types: of constants while translating (as
// SQL Server would do them when the statement runs) and of expressions (the
// SQLite SQL that does them), and the type two operands meet in.
#include "platform/tsql/binder.h"

#include "platform/tsql/collation.h"
#include "platform/tsql/convert.h"
#include "platform/tsql/datetime.h"
#include "platform/tsql/decimal.h"
#include "platform/tsql/parser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace tsql::bind {

// SQL Server's data type precedence: the higher wins a conversion.
int Precedence(TypeId id) {
    // Only the order of these ranks matters. CommonType compares two of them and keeps the type
    // with the higher one: int (92) beats varchar (82), so '5' beside an int column is read as a
    // number.
    switch (id) {
        case TypeId::DateTime:
            return 100;
        case TypeId::SmallDateTime:
            return 99;
        case TypeId::Float:
            return 98;
        case TypeId::Real:
            return 97;
        case TypeId::Decimal:
            return 96;
        case TypeId::Money:
            return 95;
        case TypeId::SmallMoney:
            return 94;
        case TypeId::BigInt:
            return 93;
        case TypeId::Int:
            return 92;
        case TypeId::SmallInt:
            return 91;
        case TypeId::TinyInt:
            return 90;
        case TypeId::Bit:
            return 89;
        case TypeId::NText:
            return 88;
        case TypeId::Text:
            return 87;
        case TypeId::Image:
            return 86;
        case TypeId::UniqueIdentifier:
            return 85;
        case TypeId::NVarChar:
            return 84;
        case TypeId::NChar:
            return 83;
        case TypeId::VarChar:
            return 82;
        case TypeId::Char:
            return 81;
        case TypeId::VarBinary:
            return 80;
        case TypeId::Binary:
            return 79;
        case TypeId::Null:
            return 0;
    }
    // The switch has no default, so an id it does not list ranks with Null and loses to the listed
    // types.
    return 0;
}

// Cuts the name at its first parenthesis, so "varchar(20)" becomes "varchar". Error texts and the
// type arguments of the tsql_ functions want the bare word.
std::string TypeWord(const SqlType& t) {
    std::string n = t.Name();
    auto p = n.find('(');
    return p == std::string::npos ? n : n.substr(0, p);
}

// Writes a constant as SQLite source. A decimal is written as its scaled integer: 1.50 at scale 2
// becomes 150. The scale is not in the SQL, so the type kept beside it must travel along.
std::string LiteralSql(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null:
            return "NULL";
        case Value::Kind::Int:
        case Value::Kind::Decimal:
            return Num(v.integer);
        case Value::Kind::Float: {
            char buf[40];
            // Seventeen significant digits are enough to read the same double back.
            std::snprintf(buf, sizeof buf, "%.17g", v.real);
            std::string s = buf;
            // Without a point or an exponent SQLite would take the literal for an integer and
            // divide it as one, so 3 is written "3.0".
            if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
            return s;
        }
        case Value::Kind::Text:
            return Quote(v.text);
        case Value::Kind::Blob: {
            static const char* hex = "0123456789ABCDEF";
            std::string r = "X'";
            // The bytes must be unsigned: a byte above 127 in a signed char would give a negative
            // index into the digit table.
            for (unsigned char c : v.text) {
                r += hex[c >> 4];
                r += hex[c & 15];
            }
            return r + "'";
        }
    }
    return "NULL";
}

// Wraps a folded value as an expression. The SQL is made from e.value because v has been moved
// from by then. A constant is nullable just when it is NULL itself.
BExpr Const(Value v, SqlType t) {
    BExpr e;
    e.isConst = true;
    e.value = std::move(v);
    e.type = t;
    e.sql = LiteralSql(e.value);
    e.nullable = e.value.IsNull();
    return e;
}

// Picks the error number by target type, first match wins: dates 241, uniqueidentifier 8169,
// scaled decimals and floats 8114, whatever remains 245. It does not return, so callers need no
// value after it.
[[noreturn]] void ConversionError(const std::string& value, const SqlType& to) {
    int number = to.IsDateTime()                     ? 241
                 : to.id == TypeId::UniqueIdentifier ? 8169
                 : to.IsExact() || IsFloat(to.id)    ? 8114
                                                     : 245;
    Fail(conv::ConversionFailed(value, to.id == TypeId::Decimal ? "numeric" : TypeWord(to)), number);
}

// Tests tinyint, smallint and int against their limits and fails with error 220, which shows the
// value: 256 for a tinyint is refused. Other types, bigint and bit among them, return unchecked.
void CheckIntRange(std::int64_t v, TypeId id) {
    std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
    const char* name = "bigint";
    if (id == TypeId::TinyInt) {
        lo = 0;
        hi = 255;
        name = "tinyint";
    } else if (id == TypeId::SmallInt) {
        lo = -32768;
        hi = 32767;
        name = "smallint";
    } else if (id == TypeId::Int) {
        lo = std::numeric_limits<std::int32_t>::min();
        hi = std::numeric_limits<std::int32_t>::max();
        name = "int";
    } else
        return;
    if (v < lo || v > hi)
        Fail("Arithmetic overflow error for data type " + std::string(name) + ", value = " + Num(v) + ".", 220);
}

// Storage size in bytes, which Convert compares to see whether an integer conversion narrows. Bit
// counts as 0, so converting a bit to a wider integer adds no range check.
int IntWidth(TypeId id) {
    switch (id) {
        case TypeId::TinyInt:
            return 1;
        case TypeId::SmallInt:
            return 2;
        case TypeId::Int:
            return 4;
        case TypeId::BigInt:
            return 8;
        default:
            return 0;
    }
}

// Unlike error 220 from CheckIntRange, this one names the target type but not the value.
[[noreturn]] void OverflowError(const SqlType& to) {
    Fail("Arithmetic overflow error converting expression to data type " + TypeWord(to) + ".", 8115);
}

// Leaves the range test to the SQL function at run time, since the value of an expression is not
// known while translating. The type word tells the function which limits to apply.
std::string RangeCheckedSql(const std::string& sql, const SqlType& to) {
    return "tsql_irange(" + sql + "," + Quote(TypeWord(to)) + ")";
}

namespace {

// A constant that leaves the integer type it is converted to: an integer
// literal as SQL Server folds it (error 220), anything else as the
// conversion of an expression (8115).
void CheckConstFits(std::int64_t v, const SqlType& from, const SqlType& to) {
    // A bigint source takes the second path although it is an integer. So 300 as an int literal
    // into tinyint gives 220, while 300.5 gives 8115: the catch keeps the limits of CheckIntRange
    // but swaps its error.
    if (IsIntFamily(from.id) && from.id != TypeId::BigInt) return CheckIntRange(v, to.id);
    try {
        CheckIntRange(v, to.id);
    } catch (const Error&) {
        OverflowError(to);
    }
}

}  // namespace

// A number or text literal as SQL Server types it.
std::pair<Value, SqlType> LiteralOf(const std::string& s, bool isString, bool national) {
    // The empty text still gets size 1, because the length tests below treat a size of 0 as no
    // limit.
    if (isString) {
        int n = static_cast<int>(collation::GbkLength(s));
        return {Value::Str(s), T(national ? TypeId::NVarChar : TypeId::VarChar, std::max(n, 1))};
    }
    // The exponent is looked for before the point, as 1.5e3 has both and must become a float, not
    // a decimal.
    if (s.find_first_of("eE") != std::string::npos) {
        auto f = conv::TextToFloat(s);
        if (!f) Fail("Incorrect syntax near '" + s + "'.", 102);
        return {Value::Flt(*f), T(TypeId::Float)};
    }
    // Digits without a point are an int if they fit 32 bits. Larger ones fall through to the
    // decimal code: 3000000000 becomes a decimal(10,0).
    if (s.find('.') == std::string::npos) {
        auto i = conv::TextToInt(s);
        if (i && *i >= std::numeric_limits<std::int32_t>::min() && *i <= std::numeric_limits<std::int32_t>::max())
            return {Value::Int(*i), T(TypeId::Int)};
    }
    int scale = dec::LiteralScale(s);
    // 0.000000000000000000001 is a decimal(22,21) to SQL Server; scaled
    // integers of 64 bits hold 18 decimals at most.
    CheckScale(scale);
    auto v = dec::Parse(s, scale, false);
    if (!v) Fail("Arithmetic overflow error converting expression to data type numeric.", 8115);
    // The precision is the number of digits written, but at least one more than the scale, to
    // leave room for a whole digit. 12.50 is stored as 1250 with type decimal(4,2); .5 has one
    // digit and becomes decimal(2,1).
    int digits = 0;
    for (char c : s) digits += (c >= '0' && c <= '9');
    return {Value::Dec(*v, scale), T(TypeId::Decimal, 0, std::max(digits, scale + 1), scale)};
}

// A text written to varchar(n): blanks beyond the length are dropped
// silently, as SQL Server does; anything else that does not fit is refused.
// nvarchar(n) counts characters, varchar(n) bytes of the code page.
Value FitLength(Value v, int n, bool inChars, const std::string& table, const std::string& column) {
    // A length of 0 or less means no limit, and NULL fits any column.
    if (n <= 0 || v.IsNull()) return v;
    auto length = [&](const std::string& t) { return inChars ? collation::CharLength(t) : collation::GbkLength(t); };
    size_t len = v.kind == Value::Kind::Blob ? v.text.size() : length(v.text);
    if (len <= static_cast<size_t>(n)) return v;
    // Blanks go one at a time, and the length is measured again after each, so no more are lost
    // than needed: "ab" with three blanks written to varchar(3) keeps one. Binary values are not
    // trimmed and go straight to the error.
    if (v.kind != Value::Kind::Blob) {
        while (!v.text.empty() && v.text.back() == ' ' && length(v.text) > static_cast<size_t>(n)) v.text.pop_back();
        if (length(v.text) <= static_cast<size_t>(n)) return v;
    }
    Fail("String or binary data would be truncated in table '" + table + "', column '" + column + "'.", 8152);
}

// Folds a constant into another type (the conversion SQL Server would do
// when the statement runs).
Value ConvertConst(const Value& v, const SqlType& from, const SqlType& to) {
    // NULL is settled before any type is looked at, so it converts to every target without an
    // error.
    if (v.IsNull()) return Value::Null();
    // Declared to return a Value but never does: ConversionError throws. Code after a call to
    // fail() may therefore rely on the tested value being present.
    auto fail = [&]() -> Value { ConversionError(v.ToString(), to); };
    if (IsIntFamily(to.id)) {
        std::int64_t r = 0;
        switch (v.kind) {
            case Value::Kind::Int:
                r = v.integer;
                break;
            case Value::Kind::Decimal:
                r = dec::Whole(v.integer, v.scale);
                break;
            // The test is a negated "less than" so that NaN, for which every comparison is false,
            // is refused as well. Bit is exempt because it compares with zero and does no cast.
            case Value::Kind::Float:
                // Beyond 2^63 the cast itself would be undefined.
                if (to.id != TypeId::Bit && !(std::abs(v.real) < 9223372036854775808.0)) OverflowError(to);
                // For bit the comparison comes before any fraction is lost, so 0.5 gives 1. For
                // the other integers the cast cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2.
                r = to.id == TypeId::Bit ? v.real != 0 : static_cast<std::int64_t>(v.real);
                break;
            case Value::Kind::Text:
                if (from.IsDateTime()) fail();
                if (to.id == TypeId::Bit) {
                    auto b = conv::TextToBit(v.text);
                    if (!b) fail();
                    r = *b;
                } else {
                    auto i = conv::TextToInt(v.text);
                    if (!i) fail();
                    r = *i;
                    // The range is tested here as well as in CheckConstFits because a text out of
                    // range has its own error: '300' as tinyint reports 248 with the text.
                    try {
                        CheckIntRange(r, to.id);
                    } catch (const Error&) {
                        Fail(conv::IntTextOverflowed(v.text, TypeWord(to)), 248);
                    }
                }
                break;
            default:
                fail();
        }
        // Any nonzero number collapses to 1, so bit needs no range check.
        if (to.id == TypeId::Bit) return Value::Int(r != 0);
        CheckConstFits(r, from, to);
        return Value::Int(r);
    }
    if (to.IsExact()) {
        // Holds the scaled integer, so 5 converted to scale 2 becomes 500. For a numeric source an
        // empty result is reported as overflow, while a text that cannot be parsed has already
        // failed as a bad conversion.
        std::optional<std::int64_t> r;
        switch (v.kind) {
            case Value::Kind::Int:
                r = dec::Rescale(v.integer, 0, to.scale);
                break;
            case Value::Kind::Decimal:
                r = dec::Rescale(v.integer, v.scale, to.scale);
                break;
            case Value::Kind::Float:
                r = dec::FromDouble(v.real, to.scale);
                break;
            case Value::Kind::Text:
                // Dates and uniqueidentifiers are held as text too. The source type tells them
                // apart and keeps them out of the number parser.
                if (from.IsDateTime() || from.id == TypeId::UniqueIdentifier) fail();
                r = dec::Parse(v.text, to.scale, false);
                if (!r) fail();
                break;
            default:
                fail();
        }
        if (!r) Fail("Arithmetic overflow error converting expression to data type numeric.", 8115);
        // The limit applies to the scaled integer, after rounding. For decimal(4,1) it is 10000:
        // 999.9 is 9999 and passes, but 999.99 rounds to 1000.0, which is 10000, and is refused. A
        // limit that is not positive skips the test.
        if (to.id == TypeId::Decimal && to.precision - to.scale < 19) {
            std::int64_t limit = dec::Pow10(to.precision);
            if (limit > 0 && (*r >= limit || *r <= -limit))
                Fail("Arithmetic overflow error converting numeric to data type numeric.", 8115);
        }
        return Value::Dec(*r, to.scale);
    }
    if (IsFloat(to.id)) {
        switch (v.kind) {
            case Value::Kind::Int:
                return Value::Flt(static_cast<double>(v.integer));
            case Value::Kind::Decimal:
                return Value::Flt(v.ToDouble());
            case Value::Kind::Float:
                return v;
            case Value::Kind::Text: {
                auto f = conv::TextToFloat(v.text);
                if (!f) fail();
                return Value::Flt(*f);
            }
            default:
                fail();
        }
    }
    if (to.IsDateTime()) {
        bool small = to.id == TypeId::SmallDateTime;
        if (v.kind == Value::Kind::Text) {
            auto r = conv::TextToDateTime(v.text, small);
            if (!r) fail();
            return Value::Str(*r);
        }
        // A number is taken as a count of days, fraction included, and the resulting date is
        // stored as text like every date here.
        if (v.kind == Value::Kind::Int || v.kind == Value::Kind::Decimal || v.kind == Value::Kind::Float) {
            auto r = dt::FromDays(v.ToDouble(), small);
            if (!r) OverflowError(to);
            return Value::Str(*r);
        }
        fail();
    }
    if (to.id == TypeId::UniqueIdentifier) {
        if (v.kind != Value::Kind::Text)
            Fail("Operand type clash: " + TypeWord(from) + " is incompatible with uniqueidentifier", 206);
        auto g = conv::TextToGuid(v.text);
        if (!g) fail();
        return Value::Str(*g);
    }
    // The size of the target is not applied here. Convert cuts the text afterwards, and only for
    // an explicit conversion.
    if (to.IsText()) {
        std::string s;
        switch (v.kind) {
            case Value::Kind::Int:
                s = Num(v.integer);
                break;
            case Value::Kind::Decimal:
                // Money is shown with two decimals whatever it stores: 12345 at scale 4 prints as
                // 1.23. Other decimals print at their own scale.
                s = from.id == TypeId::Money || from.id == TypeId::SmallMoney
                        ? dec::Format(*dec::Rescale(v.integer, v.scale, 2), 2)
                        : dec::Format(v.integer, v.scale);
                break;
            case Value::Kind::Float:
                s = conv::FloatToText(v.real);
                break;
            case Value::Kind::Text:
                // Dates are formatted in style 0 at this point; when a style was given, Convert
                // formats the original value again and replaces this text.
                s = from.IsDateTime() ? *dt::Format(v.text, 0) : v.text;
                break;
            case Value::Kind::Blob:
                s = v.text;
                break;
            default:
                break;
        }
        return Value::Str(s);
    }
    // Text and binary pass their bytes on unchanged; numbers are refused.
    if (IsBinaryType(to.id)) {
        if (v.kind == Value::Kind::Text || v.kind == Value::Kind::Blob) return Value::Bytes(v.text);
        fail();
    }
    return v;
}

// Guards the powers of ten: a scaled 64-bit integer cannot carry more than dec::kMaxScale
// decimals, so callers check before asking for a power or storing a scale.
void CheckScale(int scale) {
    if (scale < 0 || scale > dec::kMaxScale) Fail(dec::kScaleTooLarge, 2750);
}

// The factor between a decimal and its scaled integer, as SQL text: scale 2 gives "100".
std::string ScaleUnitSql(int scale) {
    CheckScale(scale);
    return Num(dec::Pow10(scale));
}

// Types without a scale count as 0, which lets integers be handled as decimals with no decimals.
int ScaleOf(const SqlType& t) {
    return t.IsExact() ? t.scale : 0;
}

// An upper bound on the digits of the stored integer, on which RescaleSql decides whether a plain
// multiplication can overflow. It must never be too low: int needs 10 for 2147483647, and a
// decimal without a usable precision gets the worst case, 38.
int DigitsOf(const SqlType& t) {
    switch (t.id) {
        case TypeId::Bit:
            return 1;
        case TypeId::TinyInt:
            return 3;
        case TypeId::SmallInt:
            return 5;
        case TypeId::Int:
            return 10;
        case TypeId::BigInt:
        case TypeId::Money:
            return 19;
        case TypeId::SmallMoney:
            return 10;
        case TypeId::Decimal:
            return t.precision >= 1 && t.precision <= 38 ? t.precision : 38;
        default:
            return 38;
    }
}

// Rescales a scaled-integer expression of at most `digits` digits. Scaling
// up multiplies, which SQLite carries past 64 bits into a real: a value
// that may get there goes through tsql_rescale, which stops with the
// overflow error.
std::string RescaleSql(const std::string& sql, int from, int to, int digits) {
    // An int going to scale 4 has at most 10 + 4 = 14 digits, so it becomes a plain "(x*10000)". A
    // bigint starts at 19 and goes through the function, as does any scaling down.
    if (from == to) return sql;
    if (to > from && digits + (to - from) <= dec::kMaxScale)
        return "(" + sql + "*" + ScaleUnitSql(to - from) + ")";
    CheckScale(to);
    return "tsql_rescale(" + sql + "," + Num(from) + "," + Num(to) + ")";
}

// A decimal of fewer than 19 digits holds less than 64 bits do: what has
// more digits is SQL Server's overflow error, as a constant's conversion is.
std::string DigitsCheckedSql(const std::string& sql, const SqlType& to) {
    // Precisions above dec::kMaxScale pass unchecked, including the 38 that CommonType gives to
    // mixed operands.
    if (to.id != TypeId::Decimal || to.precision < 1 || to.precision > dec::kMaxScale) return sql;
    return "tsql_drange(" + sql + "," + Num(to.precision) + ")";
}

namespace {

// Whether every value of `from` fits the digits of the decimal `to` once
// converted: fewer whole digits, or as many and no decimals rounded away
// (999.99 as decimal(4,1) rounds to 1000.0).
bool FitsDigits(const SqlType& from, const SqlType& to) {
    // Floats, texts and dates have no known digit count, so the answer is no and their conversion
    // keeps its run-time check.
    if (!from.IsExact() && !IsIntFamily(from.id)) return false;
    // Whole digits are what remains after the scale. An int has 10: decimal(12,2) also has 10 and
    // loses no decimals, so it fits, while decimal(9,2) has 7 and does not.
    const int fromWhole = DigitsOf(from) - ScaleOf(from), toWhole = to.precision - to.scale;
    return fromWhole < toWhole || (fromWhole == toWhole && to.scale >= ScaleOf(from));
}

[[noreturn]] void RefuseConversion(const SqlType& from, const SqlType& to, bool explicitConvert) {
    Fail((explicitConvert ? "Explicit" : "Implicit") + std::string(" conversion from data type ") + TypeWord(from) +
             " to " + TypeWord(to) + " is not allowed.",
         explicitConvert ? 529 : 257);
}

}  // namespace

// The runtime conversion of an expression to another type.
BExpr Convert(const BExpr& e, const SqlType& to, bool explicitConvert, int style) {
    const SqlType& from = e.type;
    BExpr r = e;
    r.type = to;
    // The result is no longer the bare column, so it must not be taken for one further on.
    r.column = nullptr;
    // Constants are folded now, so a bad value raises its error while translating. Expressions
    // below get SQL that does the same work at run time.
    if (e.isConst) {
        Value v = ConvertConst(e.value, from, to);
        // A negative style means none was given, and the style 0 text from ConvertConst stands.
        if (to.IsText() && from.IsDateTime() && !e.value.IsNull() && style >= 0) {
            auto f = dt::Format(e.value.text, style);
            if (!f)
                Fail(Num(style) + " is not a valid style number when converting from datetime to a character string.",
                     281);
            v = Value::Str(*f);
        }
        // An explicit conversion silently cuts to the target's length in code page bytes: 'abcdef'
        // as varchar(3) gives 'abc'. An implicit one keeps the whole text. Sizes of 0 or less set
        // no limit.
        if (to.IsText() && explicitConvert && to.size > 0 && v.kind == Value::Kind::Text)
            v.text = std::string(collation::PrefixByGbkBytes(v.text, static_cast<size_t>(to.size)));
        BExpr c = Const(v, to);
        c.literal = e.literal;
        // The constant came from a literal slot. An implicit conversion is recorded by adding the
        // target type to the slot's chain. The chain takes types only, with no room for a style or
        // a cut, so those conversions are reported through Folded and keep the plain literal SQL.
        if (e.slot >= 0 && tl_literals) {
            if (explicitConvert || style >= 0) {
                Folded(e);
            } else {
                // This is a copy, extended and added as a new slot. The old slot stays as it was
                // for other uses of the literal.
                LiteralSlot slot = tl_literals->slots[static_cast<size_t>(e.slot)];
                slot.chain.push_back(to);
                slot.value = v;
                c.slot = tl_literals->Add(std::move(slot));
                c.sql = SlotSql(c.slot);
            }
        }
        return c;
    }
    // An untyped NULL has no type to convert from; it only takes on the target type.
    if (from.id == TypeId::Null) {
        r.sql = "NULL";
        return r;
    }
    const std::string& x = e.sql;
    // Wraps the source SQL in a function call. Extra arguments must bring their own leading comma.
    auto call = [&](const std::string& f, const std::string& extra = "") {
        r.sql = f + "(" + x + extra + ")";
        return r;
    };
    if (IsIntFamily(to.id)) {
        const bool bit = to.id == TypeId::Bit;
        // Widening changes only the type, since SQLite integers are 64 bits anyway. Narrowing adds
        // the range check, and bit is reduced to 0 or 1 by comparing with zero.
        if (IsIntFamily(from.id)) {
            if (bit && from.id != TypeId::Bit)
                r.sql = "(" + x + "<>0)";
            else if (!bit && IntWidth(to.id) < IntWidth(from.id))
                r.sql = RangeCheckedSql(x, to);
            return r;
        }
        // Dividing the scaled integer by its unit is integer division in SQLite, which drops the
        // decimals: 19.99 is 1999, and 1999/100 gives 19.
        if (from.IsExact()) {
            // A decimal of 18 digits always fits a bigint.
            std::string whole = "(" + x + "/" + ScaleUnitSql(from.scale) + ")";
            r.sql = bit ? "(" + x + "<>0)" : to.id == TypeId::BigInt ? whole : RangeCheckedSql(whole, to);
            return r;
        }
        if (IsFloat(from.id)) {
            // The check cuts the fraction off, as the conversion does.
            r.sql = bit ? "(" + x + "<>0)" : RangeCheckedSql(x, to);
            return r;
        }
        if (from.IsText()) return call(to.id == TypeId::Bit ? "tsql_cbit" : "tsql_cint", "," + Quote(TypeWord(to)));
        if (from.IsDateTime()) return call("tsql_dt2i");
    }
    if (to.IsExact()) {
        // Checked first because the branches for floats, texts and dates pass the scale on without
        // building a unit from it.
        CheckScale(to.scale);
        if (IsIntFamily(from.id) || from.IsExact())
            r.sql = RescaleSql(x, ScaleOf(from), to.scale, DigitsOf(from));
        else if (IsFloat(from.id))
            r.sql = "tsql_f2d(" + x + "," + Num(to.scale) + ")";
        else if (from.IsText())
            r.sql = "tsql_cdec(" + x + "," + Num(to.scale) + ")";
        else if (from.IsDateTime())
            r.sql = "tsql_f2d(tsql_dt2f(" + x + ")," + Num(to.scale) + ")";
        else
            RefuseConversion(from, to, explicitConvert);
        // The check costs a function call per row, so it is left out where the source type alone
        // proves that the digits fit.
        if (!FitsDigits(from, to)) r.sql = DigitsCheckedSql(r.sql, to);
        return r;
    }
    if (IsFloat(to.id)) {
        if (IsIntFamily(from.id)) {
            // The cast matters for later arithmetic: two integers would be divided as integers.
            r.sql = "CAST(" + x + " AS REAL)";
            return r;
        }
        if (from.IsExact()) {
            // The ".0" makes the divisor real. 12.50 is stored as 1250, and 1250/100.0 gives 12.5
            // where 1250/100 would give 12.
            r.sql = "(" + x + "/" + ScaleUnitSql(from.scale) + ".0)";
            return r;
        }
        if (IsFloat(from.id)) return r;
        if (from.IsText()) return call("tsql_cflt");
        if (from.IsDateTime()) return call("tsql_dt2f");
    }
    if (to.IsDateTime()) {
        bool small = to.id == TypeId::SmallDateTime;
        if (from.IsDateTime()) {
            // Going to smalldatetime needs the function because that type is coarser. The other
            // way the value is already a valid datetime and stays as it is.
            if (small && from.id == TypeId::DateTime) return call("tsql_cdt", ",1");
            return r;
        }
        if (from.IsText()) return call("tsql_cdt", small ? ",1" : ",0");
        if (from.IsNumeric()) {
            // Going through float first turns a scaled integer into the real number of days; the
            // raw 150 of a decimal 1.50 would otherwise count as 150 days.
            BExpr f = Convert(e, T(TypeId::Float));
            r.sql = "tsql_f2dt(" + f.sql + (small ? ",1)" : ",0)");
            return r;
        }
    }
    if (to.id == TypeId::UniqueIdentifier) {
        if (from.id == TypeId::UniqueIdentifier) return r;
        if (from.IsText()) return call("tsql_cguid");
    }
    if (to.IsText()) {
        std::string s;
        if (from.IsText() || from.id == TypeId::UniqueIdentifier)
            s = x;
        else if (IsIntFamily(from.id))
            s = "CAST(" + x + " AS TEXT)";
        else if (from.IsExact()) {
            bool money = from.id == TypeId::Money || from.id == TypeId::SmallMoney;
            s = "tsql_d2s(" + x + "," + Num(from.scale) + "," + Num(money ? 2 : from.scale) + ")";
        } else if (IsFloat(from.id))
            s = "tsql_f2s(" + x + ")";
        else if (from.IsDateTime())
            s = "tsql_dt2s(" + x + "," + Num(style < 0 ? 0 : style) + ")";
        else if (IsBinaryType(from.id))
            s = "CAST(" + x + " AS TEXT)";
        else
            Fail("Explicit conversion from data type " + TypeWord(from) + " to " + TypeWord(to) + " is not allowed.",
                 529);
        // The cut is skipped when the source text is declared no longer than the target, as
        // varchar(10) to varchar(20). A source of unknown or unlimited length has a size of 0 or
        // less and is still cut.
        if (explicitConvert && to.size > 0 && !(from.IsText() && from.size > 0 && from.size <= to.size))
            s = "tsql_trunc(" + s + "," + Num(to.size) + ")";
        r.sql = s;
        return r;
    }
    if (IsBinaryType(to.id)) {
        if (IsBinaryType(from.id)) return r;
        if (from.IsText()) {
            r.sql = "CAST(" + x + " AS BLOB)";
            return r;
        }
    }
    // Reached by each pair of types that no branch above has returned for.
    RefuseConversion(from, to, explicitConvert);
}

// The type both sides of a comparison or arithmetic take.
SqlType CommonType(const SqlType& a, const SqlType& b) {
    // Equal types must leave before the decimal code below, which would widen the precision to 38.
    if (a.id == b.id && a.scale == b.scale && a.precision == b.precision && a.size == b.size) return a;
    if (a.id == TypeId::Null) return b;
    if (b.id == TypeId::Null) return a;
    // On equal rank the left type is taken.
    const SqlType& hi = Precedence(a.id) >= Precedence(b.id) ? a : b;
    SqlType r = hi;
    if (hi.IsExact()) {
        // The larger scale keeps the decimals of both sides: decimal(10,2) beside decimal(8,3)
        // meets at scale 3, and an int beside decimal(5,2) at scale 2. The precision of 38 then
        // turns the digit check off.
        int s = std::max(ScaleOf(a), ScaleOf(b));
        // Two different scaled types, such as money and smallmoney, meet in decimal.
        if (a.IsExact() && b.IsExact() && a.id != b.id) {
            r.id = TypeId::Decimal;
        }
        r.scale = s;
        r.precision = 38;
        if (r.id == TypeId::Money && s != 4) r.id = TypeId::Decimal;
    }
    if (hi.IsText() && a.IsText() && b.IsText()) {
        // An unlimited size is negative and would lose to any length in std::max, so it is tested
        // first.
        r.size = (a.size < 0 || b.size < 0) ? -1 : std::max(a.size, b.size);
    }
    return r;
}

// Says whether two types may stand in one comparison at all, by family and not by value: a text
// may be compared with an int here, and whether it reads as a number shows when it is converted.
bool Comparable(const SqlType& a, const SqlType& b) {
    auto group = [](const SqlType& t) {
        if (t.id == TypeId::Null) return 0;
        if (t.IsText()) return 1;
        if (t.IsNumeric()) return 2;
        if (t.IsDateTime()) return 3;
        if (t.id == TypeId::UniqueIdentifier) return 4;
        return 5;
    };
    int ga = group(a), gb = group(b);
    // NULL and text go with everything, and otherwise both sides must share a family. The next
    // line adds numbers beside dates, as numbers convert to dates as days. A uniqueidentifier
    // beside an int is refused.
    if (ga == 0 || gb == 0 || ga == gb || ga == 1 || gb == 1) return true;
    if ((ga == 2 && gb == 3) || (ga == 3 && gb == 2)) return true;
    return false;
}

}  // namespace tsql::bind
