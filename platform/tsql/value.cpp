#include "platform/tsql/datetime.h"
#include "platform/tsql/decimal.h"
#include "platform/tsql/engine.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

namespace tsql {

bool SqlType::IsText() const {
    switch (id) {
        case TypeId::Char:
        case TypeId::VarChar:
        case TypeId::Text:
        case TypeId::NChar:
        case TypeId::NVarChar:
        case TypeId::NText:
            return true;
        default:
            return false;
    }
}

// Bit counts as a number here; datetimes and GUIDs do not.
bool SqlType::IsNumeric() const {
    switch (id) {
        case TypeId::Bit:
        case TypeId::TinyInt:
        case TypeId::SmallInt:
        case TypeId::Int:
        case TypeId::BigInt:
        case TypeId::Decimal:
        case TypeId::Money:
        case TypeId::SmallMoney:
        case TypeId::Float:
        case TypeId::Real:
            return true;
        default:
            return false;
    }
}

// True only for the types with a decimal scale. The integer types give false, though they are
// exact too.
bool SqlType::IsExact() const {
    return id == TypeId::Decimal || id == TypeId::Money || id == TypeId::SmallMoney;
}

bool SqlType::IsDateTime() const {
    return id == TypeId::DateTime || id == TypeId::SmallDateTime;
}

std::string SqlType::Name() const {
    // A negative size stands for max: 50 gives varchar(50) and -1 gives varchar(max).
    auto sized = [&](const char* n) {
        return std::string(n) + "(" + (size < 0 ? std::string("max") : std::to_string(size)) + ")";
    };
    switch (id) {
        case TypeId::Null:
            return "null";
        case TypeId::Bit:
            return "bit";
        case TypeId::TinyInt:
            return "tinyint";
        case TypeId::SmallInt:
            return "smallint";
        case TypeId::Int:
            return "int";
        case TypeId::BigInt:
            return "bigint";
        case TypeId::Decimal:
            return "decimal(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
        case TypeId::Money:
            return "money";
        case TypeId::SmallMoney:
            return "smallmoney";
        case TypeId::Float:
            return "float";
        case TypeId::Real:
            return "real";
        case TypeId::DateTime:
            return "datetime";
        case TypeId::SmallDateTime:
            return "smalldatetime";
        case TypeId::Char:
            return sized("char");
        case TypeId::VarChar:
            return sized("varchar");
        case TypeId::Text:
            return "text";
        case TypeId::NChar:
            return sized("nchar");
        case TypeId::NVarChar:
            return sized("nvarchar");
        case TypeId::NText:
            return "ntext";
        case TypeId::UniqueIdentifier:
            return "uniqueidentifier";
        case TypeId::Binary:
            return sized("binary");
        case TypeId::VarBinary:
            return sized("varbinary");
        case TypeId::Image:
            return "image";
    }
    // Reached only by an id that none of the cases above covers.
    return "?";
}

Value Value::Int(std::int64_t v) {
    Value r;
    r.kind = Kind::Int;
    r.integer = v;
    return r;
}

// The value is unscaled divided by ten to the power of scale: Dec(-5, 2) is -0.05. Nothing is
// rounded or checked here.
Value Value::Dec(std::int64_t unscaled, int scale) {
    Value r;
    r.kind = Kind::Decimal;
    r.integer = unscaled;
    r.scale = scale;
    return r;
}

Value Value::Flt(double v) {
    Value r;
    r.kind = Kind::Float;
    r.real = v;
    return r;
}

Value Value::Str(std::string v) {
    Value r;
    r.kind = Kind::Text;
    r.text = std::move(v);
    return r;
}

// The bytes share the text field with Str; only the kind tells the two apart.
Value Value::Bytes(std::string v) {
    Value r;
    r.kind = Kind::Blob;
    r.text = std::move(v);
    return r;
}

// NULL gives the same empty string as an empty text, so a caller that must tell them apart has to
// look at kind.
std::string Value::ToString() const {
    switch (kind) {
        case Kind::Null:
            return "";
        case Kind::Int:
            return std::to_string(integer);
        case Kind::Decimal:
            return dec::Format(integer, scale);
        case Kind::Float: {
            char buf[40];
            // Takes the fewest digits, from 15 up, that read back as the same double. 0.1 stops at
            // 15, while the sum 0.1 + 0.2 needs 17 and prints 0.30000000000000004. 17 digits are
            // enough for any finite double.
            for (int precision = 15; precision <= 17; ++precision) {
                std::snprintf(buf, sizeof buf, "%.*g", precision, real);
                if (std::strtod(buf, nullptr) == real) break;
            }
            return buf;
        }
        case Kind::Text:
        case Kind::Blob:
            return text;
    }
    return "";
}

double Value::ToDouble() const {
    switch (kind) {
        case Kind::Int:
            return static_cast<double>(integer);
        case Kind::Decimal:
            return dec::ToDouble(integer, scale);
        case Kind::Float:
            return real;
        case Kind::Text:
            // Reads the leading number and ignores the rest: "12abc" gives 12, and a text without
            // a number gives 0.
            return std::strtod(text.c_str(), nullptr);
        default:
            return 0;
    }
}

// Ignores case. When several columns share a name the first one wins, and -1 means that none
// matches.
int ResultSet::ColumnIndex(std::string_view name) const {
    for (size_t i = 0; i < columns.size(); ++i) {
        // Lengths are compared first; otherwise "id" would match a column "identity" on its first
        // two letters.
        if (columns[i].name.size() == name.size() && strncasecmp(columns[i].name.data(), name.data(), name.size()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The stored form "yyyy-MM-dd HH:mm:ss.zzz" is read directly: the date
// functions meet it on every row.
static std::optional<DateTimeParts> ParseStored(std::string_view s) {
    // d stands for any digit; every other character must match itself.
    static const char pattern[] = "dddd-dd-dd dd:dd:dd.ddd";
    // The loop and the fixed positions below rely on exactly 23 characters.
    if (s.size() != 23) return std::nullopt;
    for (size_t i = 0; i < 23; ++i) {
        bool digit = s[i] >= '0' && s[i] <= '9';
        if (pattern[i] == 'd' ? !digit : s[i] != pattern[i]) return std::nullopt;
    }
    auto num = [&](size_t pos, size_t len) {
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i) v = v * 10 + (s[i] - '0');
        return v;
    };
    DateTimeParts p{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2), num(20, 3)};
    // The fields are made of digits and cannot be negative, so only month and day need a lower
    // limit. The last day of the month is left to the round trip below.
    if (p.month < 1 || p.month > 12 || p.day < 1 || p.hour > 23 || p.minute > 59 || p.second > 59) return std::nullopt;
    int y, m, d;
    // A day past the end of its month comes back as another one: 2026-02-30 returns as March 2,
    // and 2 differs from 30.
    dt::CivilFromDays(dt::DaysFromCivil(p.year, p.month, p.day), y, m, d);
    if (d != p.day) return std::nullopt;  // 2026-02-30 and the like
    return p;
}

std::optional<DateTimeParts> ParseDateTime(std::string_view text) {
    // The stored form skips Normalize; other spellings, such as "2026-1-5 0:00:00", are brought to
    // that form first.
    if (auto fast = ParseStored(text)) return fast;
    auto stored = dt::Normalize(text, false);
    if (!stored) return std::nullopt;
    const std::string& s = *stored;
    // These positions hold only because the normalized text has the stored layout; std::stoi would
    // throw on a piece that does not start with a number.
    auto num = [&](size_t pos, size_t len) { return std::stoi(s.substr(pos, len)); };
    return DateTimeParts{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2), num(20, 3)};
}

// Zero-filled fields give every date with a four-digit year the same 23 characters, so comparing
// the texts compares the times. ParseStored accepts this layout.
std::string FormatDateTime(const DateTimeParts& p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second, p.millisecond);
    return buf;
}

}  // namespace tsql
