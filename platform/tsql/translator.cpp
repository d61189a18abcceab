#include "translator.h"

#include "collation.h"
#include "convert.h"
#include "datetime.h"
#include "decimal.h"
#include "parser.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>

namespace tsql {

using namespace ast;

std::string Quote(std::string_view text) {
    std::string r = "'";
    for (char c : text) {
        if (c == '\'') r += '\'';
        r += c;
    }
    r += '\'';
    return r;
}

std::string QuoteIdent(std::string_view name) {
    std::string r = "\"";
    for (char c : name) {
        if (c == '"') r += '"';
        r += c;
    }
    r += '"';
    return r;
}

namespace {

const char* kCollate = " COLLATE TSQL";

SqlType T(TypeId id, int size = 0, int precision = 0, int scale = 0) {
    SqlType t;
    t.id = id;
    t.size = size;
    t.precision = precision;
    t.scale = scale;
    return t;
}

bool IsIntFamily(TypeId id) {
    return id == TypeId::Bit || id == TypeId::TinyInt || id == TypeId::SmallInt || id == TypeId::Int ||
           id == TypeId::BigInt;
}
bool IsFloat(TypeId id) { return id == TypeId::Float || id == TypeId::Real; }
bool IsBinaryType(TypeId id) { return id == TypeId::Binary || id == TypeId::VarBinary || id == TypeId::Image; }

// SQL Server's data type precedence: the higher wins a conversion.
int Precedence(TypeId id) {
    switch (id) {
        case TypeId::DateTime: return 100;
        case TypeId::SmallDateTime: return 99;
        case TypeId::Float: return 98;
        case TypeId::Real: return 97;
        case TypeId::Decimal: return 96;
        case TypeId::Money: return 95;
        case TypeId::SmallMoney: return 94;
        case TypeId::BigInt: return 93;
        case TypeId::Int: return 92;
        case TypeId::SmallInt: return 91;
        case TypeId::TinyInt: return 90;
        case TypeId::Bit: return 89;
        case TypeId::NText: return 88;
        case TypeId::Text: return 87;
        case TypeId::Image: return 86;
        case TypeId::UniqueIdentifier: return 85;
        case TypeId::NVarChar: return 84;
        case TypeId::NChar: return 83;
        case TypeId::VarChar: return 82;
        case TypeId::Char: return 81;
        case TypeId::VarBinary: return 80;
        case TypeId::Binary: return 79;
        case TypeId::Null: return 0;
    }
    return 0;
}

std::string TypeWord(const SqlType& t) {
    std::string n = t.Name();
    auto p = n.find('(');
    return p == std::string::npos ? n : n.substr(0, p);
}

// A bound expression: its SQLite text, its SQL Server type and what is
// known of it.
struct BExpr {
    std::string sql;
    SqlType type;
    bool isConst = false;
    Value value;  // the constant, in stored form (datetime and GUID as canonical text)
    const ColumnInfo* column = nullptr;
    std::string baseTable;
    bool nullable = true;
    bool aggregate = false;
    int literal = -1;  // ordinal of the literal it is, or was converted from
    int slot = -1;     // its parameter slot
};

// Literals of the statement being translated (one translation at a time
// per thread).
struct LiteralState {
    bool enabled = false;
    std::vector<LiteralSlot> slots;
    std::set<int> folded;  // literals whose value shaped the translation
};
thread_local LiteralState* tl_literals = nullptr;

struct LiteralScope {
    LiteralState state;
    LiteralState* saved;
    explicit LiteralScope(bool enabled) : saved(tl_literals) {
        state.enabled = enabled;
        tl_literals = &state;
    }
    ~LiteralScope() { tl_literals = saved; }
};

// The value of a literal was used to decide the translation.
void Folded(const BExpr& e) {
    if (tl_literals && e.literal >= 0) tl_literals->folded.insert(e.literal);
}

std::string SlotSql(int slot) { return "?" + std::to_string(slot + 1); }

std::string Num(std::int64_t v) { return std::to_string(v); }

std::string LiteralSql(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null: return "NULL";
        case Value::Kind::Int: case Value::Kind::Decimal: return Num(v.integer);
        case Value::Kind::Float: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", v.real);
            std::string s = buf;
            if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
            return s;
        }
        case Value::Kind::Text: return Quote(v.text);
        case Value::Kind::Blob: {
            static const char* hex = "0123456789ABCDEF";
            std::string r = "X'";
            for (unsigned char c : v.text) {
                r += hex[c >> 4];
                r += hex[c & 15];
            }
            return r + "'";
        }
    }
    return "NULL";
}

BExpr Const(Value v, SqlType t) {
    BExpr e;
    e.isConst = true;
    e.value = std::move(v);
    e.type = t;
    e.sql = LiteralSql(e.value);
    e.nullable = e.value.IsNull();
    return e;
}

[[noreturn]] void Fail(const std::string& msg, int number = 50000) { throw Error(msg, number); }

[[noreturn]] void ConversionError(const std::string& value, const SqlType& to) {
    int number = to.IsDateTime() ? 241 : to.id == TypeId::UniqueIdentifier ? 8169 : to.IsExact() || IsFloat(to.id) ? 8114 : 245;
    Fail(conv::ConversionFailed(value, to.id == TypeId::Decimal ? "numeric" : TypeWord(to)), number);
}

void CheckIntRange(std::int64_t v, TypeId id) {
    std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
    const char* name = "bigint";
    if (id == TypeId::TinyInt) { lo = 0; hi = 255; name = "tinyint"; }
    else if (id == TypeId::SmallInt) { lo = -32768; hi = 32767; name = "smallint"; }
    else if (id == TypeId::Int) { lo = std::numeric_limits<std::int32_t>::min(); hi = std::numeric_limits<std::int32_t>::max(); name = "int"; }
    else return;
    if (v < lo || v > hi)
        Fail("Arithmetic overflow error for data type " + std::string(name) + ", value = " + Num(v) + ".", 220);
}

// A number or text literal as SQL Server types it.
std::pair<Value, SqlType> LiteralOf(const std::string& s, bool isString, bool national) {
    if (isString) {
        int n = static_cast<int>(collation::GbkLength(s));
        return {Value::Str(s), T(national ? TypeId::NVarChar : TypeId::VarChar, std::max(n, 1))};
    }
    if (s.find_first_of("eE") != std::string::npos) {
        auto f = conv::TextToFloat(s);
        if (!f) Fail("Incorrect syntax near '" + s + "'.", 102);
        return {Value::Flt(*f), T(TypeId::Float)};
    }
    if (s.find('.') == std::string::npos) {
        auto i = conv::TextToInt(s);
        if (i && *i >= std::numeric_limits<std::int32_t>::min() && *i <= std::numeric_limits<std::int32_t>::max())
            return {Value::Int(*i), T(TypeId::Int)};
    }
    int scale = dec::LiteralScale(s);
    auto v = dec::Parse(s, scale, false);
    if (!v) Fail("Arithmetic overflow error converting expression to data type numeric.", 8115);
    int digits = 0;
    for (char c : s) digits += (c >= '0' && c <= '9');
    return {Value::Dec(*v, scale), T(TypeId::Decimal, 0, std::max(digits, scale + 1), scale)};
}

// A text written to varchar(n): blanks beyond the length are dropped
// silently, as SQL Server does; anything else that does not fit is refused.
// nvarchar(n) counts characters, varchar(n) bytes of the code page.
Value FitLength(Value v, int n, bool inChars, const std::string& table, const std::string& column) {
    if (n <= 0 || v.IsNull()) return v;
    auto length = [&](const std::string& t) { return inChars ? collation::CharLength(t) : collation::GbkLength(t); };
    size_t len = v.kind == Value::Kind::Blob ? v.text.size() : length(v.text);
    if (len <= static_cast<size_t>(n)) return v;
    if (v.kind != Value::Kind::Blob) {
        while (!v.text.empty() && v.text.back() == ' ' && length(v.text) > static_cast<size_t>(n)) v.text.pop_back();
        if (length(v.text) <= static_cast<size_t>(n)) return v;
    }
    Fail("String or binary data would be truncated in table '" + table + "', column '" + column + "'.", 8152);
}

// Folds a constant into another type (the conversion SQL Server would do
// when the statement runs).
Value ConvertConst(const Value& v, const SqlType& from, const SqlType& to) {
    if (v.IsNull()) return Value::Null();
    auto fail = [&]() -> Value { ConversionError(v.ToString(), to); };
    if (IsIntFamily(to.id)) {
        std::int64_t r = 0;
        switch (v.kind) {
            case Value::Kind::Int: r = v.integer; break;
            case Value::Kind::Decimal: r = v.integer / dec::Pow10(v.scale); break;
            case Value::Kind::Float: r = static_cast<std::int64_t>(v.real); break;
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
                }
                break;
            default: fail();
        }
        if (to.id == TypeId::Bit) r = r != 0;
        return Value::Int(r);
    }
    if (to.IsExact()) {
        std::optional<std::int64_t> r;
        switch (v.kind) {
            case Value::Kind::Int: r = dec::Rescale(v.integer, 0, to.scale); break;
            case Value::Kind::Decimal: r = dec::Rescale(v.integer, v.scale, to.scale); break;
            case Value::Kind::Float: r = dec::FromDouble(v.real, to.scale); break;
            case Value::Kind::Text:
                if (from.IsDateTime() || from.id == TypeId::UniqueIdentifier) fail();
                r = dec::Parse(v.text, to.scale, false);
                if (!r) fail();
                break;
            default: fail();
        }
        if (!r) Fail("Arithmetic overflow error converting expression to data type numeric.", 8115);
        if (to.id == TypeId::Decimal && to.precision - to.scale < 19) {
            std::int64_t limit = dec::Pow10(to.precision);
            if (limit > 0 && (*r >= limit || *r <= -limit))
                Fail("Arithmetic overflow error converting numeric to data type numeric.", 8115);
        }
        return Value::Dec(*r, to.scale);
    }
    if (IsFloat(to.id)) {
        switch (v.kind) {
            case Value::Kind::Int: return Value::Flt(static_cast<double>(v.integer));
            case Value::Kind::Decimal: return Value::Flt(v.ToDouble());
            case Value::Kind::Float: return v;
            case Value::Kind::Text: {
                auto f = conv::TextToFloat(v.text);
                if (!f) fail();
                return Value::Flt(*f);
            }
            default: fail();
        }
    }
    if (to.IsDateTime()) {
        bool small = to.id == TypeId::SmallDateTime;
        if (v.kind == Value::Kind::Text) {
            auto r = conv::TextToDateTime(v.text, small);
            if (!r) fail();
            return Value::Str(*r);
        }
        if (v.kind == Value::Kind::Int || v.kind == Value::Kind::Decimal || v.kind == Value::Kind::Float) {
            double days = v.ToDouble();
            std::int64_t ms = dt::DaysFromCivil(1900, 1, 1) * 86400000LL + static_cast<std::int64_t>(days * 86400000.0);
            ms = small ? dt::RoundToMinute(ms) : dt::RoundToDateTimeTick(ms);
            return Value::Str(dt::FromMillisText(ms));
        }
        fail();
    }
    if (to.id == TypeId::UniqueIdentifier) {
        if (v.kind != Value::Kind::Text) Fail("Operand type clash: " + TypeWord(from) + " is incompatible with uniqueidentifier", 206);
        auto g = conv::TextToGuid(v.text);
        if (!g) fail();
        return Value::Str(*g);
    }
    if (to.IsText()) {
        std::string s;
        switch (v.kind) {
            case Value::Kind::Int: s = Num(v.integer); break;
            case Value::Kind::Decimal:
                s = from.id == TypeId::Money || from.id == TypeId::SmallMoney
                        ? dec::Format(*dec::Rescale(v.integer, v.scale, 2), 2)
                        : dec::Format(v.integer, v.scale);
                break;
            case Value::Kind::Float: s = conv::FloatToText(v.real); break;
            case Value::Kind::Text:
                s = from.IsDateTime() ? *dt::Format(v.text, 0) : v.text;
                break;
            case Value::Kind::Blob: s = v.text; break;
            default: break;
        }
        return Value::Str(s);
    }
    if (IsBinaryType(to.id)) {
        if (v.kind == Value::Kind::Text || v.kind == Value::Kind::Blob) return Value::Bytes(v.text);
        fail();
    }
    return v;
}

// Rescales a scaled-integer expression.
std::string RescaleSql(const std::string& sql, int from, int to) {
    if (from == to) return sql;
    if (to > from) return "(" + sql + "*" + Num(dec::Pow10(to - from)) + ")";
    return "tsql_rescale(" + sql + "," + Num(from) + "," + Num(to) + ")";
}

int ScaleOf(const SqlType& t) { return t.IsExact() ? t.scale : 0; }

// The runtime conversion of an expression to another type.
BExpr Convert(const BExpr& e, const SqlType& to, bool explicitConvert = false, int style = -1) {
    const SqlType& from = e.type;
    BExpr r = e;
    r.type = to;
    r.column = nullptr;
    if (e.isConst) {
        Value v = ConvertConst(e.value, from, to);
        if (to.IsText() && from.IsDateTime() && !e.value.IsNull() && style >= 0) {
            auto f = dt::Format(e.value.text, style);
            if (!f) Fail(Num(style) + " is not a valid style number when converting from datetime to a character string.", 281);
            v = Value::Str(*f);
        }
        if (to.IsText() && explicitConvert && to.size > 0 && v.kind == Value::Kind::Text)
            v.text = std::string(collation::PrefixByGbkBytes(v.text, static_cast<size_t>(to.size)));
        BExpr c = Const(v, to);
        c.literal = e.literal;
        if (e.slot >= 0 && tl_literals) {
            if (explicitConvert || style >= 0) {
                Folded(e);
            } else {
                LiteralSlot slot = tl_literals->slots[static_cast<size_t>(e.slot)];
                slot.chain.push_back(to);
                slot.value = v;
                tl_literals->slots.push_back(slot);
                c.slot = static_cast<int>(tl_literals->slots.size()) - 1;
                c.sql = SlotSql(c.slot);
            }
        }
        return c;
    }
    if (from.id == TypeId::Null) {
        r.sql = "NULL";
        return r;
    }
    const std::string& x = e.sql;
    auto call = [&](const std::string& f, const std::string& extra = "") {
        r.sql = f + "(" + x + extra + ")";
        return r;
    };
    if (IsIntFamily(to.id)) {
        if (IsIntFamily(from.id)) {
            if (to.id == TypeId::Bit && from.id != TypeId::Bit) r.sql = "(" + x + "<>0)";
            return r;
        }
        if (from.IsExact()) {
            r.sql = to.id == TypeId::Bit ? "(" + x + "<>0)" : "(" + x + "/" + Num(dec::Pow10(from.scale)) + ")";
            return r;
        }
        if (IsFloat(from.id)) {
            r.sql = to.id == TypeId::Bit ? "(" + x + "<>0)" : "CAST(" + x + " AS INTEGER)";
            return r;
        }
        if (from.IsText()) return call(to.id == TypeId::Bit ? "tsql_cbit" : "tsql_cint", "," + Quote(TypeWord(to)));
        if (from.IsDateTime()) return call("tsql_dt2i");
    }
    if (to.IsExact()) {
        if (IsIntFamily(from.id)) {
            r.sql = to.scale == 0 ? x : "(" + x + "*" + Num(dec::Pow10(to.scale)) + ")";
            return r;
        }
        if (from.IsExact()) {
            r.sql = RescaleSql(x, from.scale, to.scale);
            return r;
        }
        if (IsFloat(from.id)) return call("tsql_f2d", "," + Num(to.scale));
        if (from.IsText()) return call("tsql_cdec", "," + Num(to.scale));
        if (from.IsDateTime()) {
            r.sql = "tsql_f2d(tsql_dt2f(" + x + ")," + Num(to.scale) + ")";
            return r;
        }
    }
    if (IsFloat(to.id)) {
        if (IsIntFamily(from.id)) {
            r.sql = "CAST(" + x + " AS REAL)";
            return r;
        }
        if (from.IsExact()) {
            r.sql = "(" + x + "/" + Num(dec::Pow10(from.scale)) + ".0)";
            return r;
        }
        if (IsFloat(from.id)) return r;
        if (from.IsText()) return call("tsql_cflt");
        if (from.IsDateTime()) return call("tsql_dt2f");
    }
    if (to.IsDateTime()) {
        bool small = to.id == TypeId::SmallDateTime;
        if (from.IsDateTime()) {
            if (small && from.id == TypeId::DateTime) return call("tsql_cdt", ",1");
            return r;
        }
        if (from.IsText()) return call("tsql_cdt", small ? ",1" : ",0");
        if (from.IsNumeric()) {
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
        if (from.IsText() || from.id == TypeId::UniqueIdentifier) s = x;
        else if (IsIntFamily(from.id)) s = "CAST(" + x + " AS TEXT)";
        else if (from.IsExact()) {
            bool money = from.id == TypeId::Money || from.id == TypeId::SmallMoney;
            s = "tsql_d2s(" + x + "," + Num(from.scale) + "," + Num(money ? 2 : from.scale) + ")";
        } else if (IsFloat(from.id)) s = "tsql_f2s(" + x + ")";
        else if (from.IsDateTime()) s = "tsql_dt2s(" + x + "," + Num(style < 0 ? 0 : style) + ")";
        else if (IsBinaryType(from.id)) s = "CAST(" + x + " AS TEXT)";
        else Fail("Explicit conversion from data type " + TypeWord(from) + " to " + TypeWord(to) + " is not allowed.", 529);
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
    Fail((explicitConvert ? "Explicit" : "Implicit") + std::string(" conversion from data type ") + TypeWord(from) +
             " to " + TypeWord(to) + " is not allowed.",
         explicitConvert ? 529 : 257);
}

// The type both sides of a comparison or arithmetic take.
SqlType CommonType(const SqlType& a, const SqlType& b) {
    if (a.id == b.id && a.scale == b.scale && a.precision == b.precision && a.size == b.size) return a;
    if (a.id == TypeId::Null) return b;
    if (b.id == TypeId::Null) return a;
    const SqlType& hi = Precedence(a.id) >= Precedence(b.id) ? a : b;
    SqlType r = hi;
    if (hi.IsExact()) {
        int s = std::max(ScaleOf(a), ScaleOf(b));
        if (a.IsExact() && b.IsExact() && a.id != b.id) {
            r.id = TypeId::Decimal;
        }
        r.scale = s;
        r.precision = 38;
        if (r.id == TypeId::Money && s != 4) r.id = TypeId::Decimal;
    }
    if (hi.IsText() && a.IsText() && b.IsText()) {
        r.size = (a.size < 0 || b.size < 0) ? -1 : std::max(a.size, b.size);
    }
    return r;
}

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
    if (ga == 0 || gb == 0 || ga == gb || ga == 1 || gb == 1) return true;
    if ((ga == 2 && gb == 3) || (ga == 3 && gb == 2)) return true;
    return false;
}

struct SourceCol {
    std::string name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    const ColumnInfo* info = nullptr;
    std::string baseTable;
    std::string sqlName;  // the column's name in the SQLite source
};

struct Source {
    std::string alias;     // name visible in T-SQL (alias, or the table name)
    std::string sqlAlias;  // quoted name used in the SQL
    std::string tableName; // base table name, "" for derived tables
    const TableInfo* table = nullptr;
    std::vector<SourceCol> cols;
};

struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
};

struct BoundItem {
    BExpr expr;
    std::string name;
    bool hasName = false;
    bool identity = false;
    std::string baseColumn;
};

struct BoundCore {
    bool distinct = false;
    std::string top;  // LIMIT expression
    std::vector<BoundItem> items;
    std::string fromSql, whereSql, groupSql, havingSql;
    std::string innerOrder;  // for a nested member with its own ORDER BY
    std::unique_ptr<struct BoundSelect> nested;
};

struct BoundSelect {
    std::vector<BoundCore> cores;
    std::vector<bool> unionAll;
    std::vector<std::string> orderTerms;  // rendered
    std::vector<SqlType> types;           // unified column types
    std::vector<bool> nullable;
};

// Target of an assignment or union column: the type and, for a table
// column, its name (for length checks and messages).
struct Target {
    SqlType type;
    const ColumnInfo* column = nullptr;
    std::string table;
};

class Binder {
public:
    explicit Binder(const TranslateContext& ctx) : ctx_(ctx) {}

    Translation result;

    // ---------- names ----------
    const TableInfo& ResolveTable(const std::vector<std::string>& parts, bool* isSysDatabases = nullptr) {
        std::string db, name = parts.back();
        if (parts.size() >= 3) db = parts[parts.size() - 3];
        if (!db.empty() && !EqualNoCase(db, ctx_.databaseName) && !EqualNoCase(db, "master"))
            Fail("Database '" + db + "' does not exist. Make sure that the name is entered correctly.", 911);
        if (EqualNoCase(db, "master") && EqualNoCase(name, "sysdatabases") && isSysDatabases) {
            *isSysDatabases = true;
            static TableInfo none;
            return none;
        }
        const TableInfo* t = ctx_.catalog->Find(name);
        if (!t || (EqualNoCase(db, "master") && !t->system)) Fail("Invalid object name '" + Dotted(parts) + "'.", 208);
        return *t;
    }

    static std::string Dotted(const std::vector<std::string>& parts) {
        std::string r;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i) r += ".";
            r += parts[i];
        }
        return r;
    }

    Source TableSource(const TableInfo& t, const std::string& alias) {
        Source s;
        s.alias = alias.empty() ? t.name : alias;
        s.sqlAlias = QuoteIdent(s.alias);
        s.tableName = t.name;
        s.table = &t;
        for (const auto& c : t.columns) {
            SourceCol sc;
            sc.name = c.name;
            sc.type = c.type;
            sc.nullable = c.nullable;
            sc.identity = c.identity;
            sc.info = &c;
            sc.baseTable = t.name;
            sc.sqlName = QuoteIdent(c.name);
            s.cols.push_back(sc);
        }
        return s;
    }

    Source SysDatabasesSource(const std::string& alias) {
        Source s;
        s.alias = alias.empty() ? "sysdatabases" : alias;
        s.sqlAlias = QuoteIdent(s.alias);
        std::vector<std::string> names = {"master"};
        if (ctx_.databaseList) {
            for (auto& n : ctx_.databaseList())
                if (!EqualNoCase(n, "master")) names.push_back(n);
        } else {
            names.push_back(ctx_.databaseName);
        }
        result.cacheable = false;
        std::string sql = "(";
        for (size_t i = 0; i < names.size(); ++i) {
            if (i) sql += " UNION ALL ";
            sql += "SELECT " + Quote(names[i]) + " COLLATE TSQL AS name," + Num(static_cast<std::int64_t>(i + 1)) + " AS dbid";
        }
        sql += ")";
        fromOverride_ = sql;
        s.cols.push_back({"name", T(TypeId::VarChar, 128), false, false, nullptr, "", "\"name\""});
        s.cols.push_back({"dbid", T(TypeId::SmallInt), false, false, nullptr, "", "\"dbid\""});
        return s;
    }

    std::string fromOverride_;
    std::string rowidSource_;

    // Finds a column by its (possibly qualified) name in the scopes.
    BExpr ResolveColumn(const std::vector<std::string>& parts, const Scope& scope) {
        const std::string& col = parts.back();
        std::string qual = parts.size() >= 2 ? parts[parts.size() - 2] : "";
        for (const Scope* sc = &scope; sc; sc = sc->parent) {
            const Source* found = nullptr;
            const SourceCol* foundCol = nullptr;
            int hits = 0;
            for (const auto& src : sc->sources) {
                if (!qual.empty() && !EqualNoCase(src.alias, qual) &&
                    !(src.table && EqualNoCase(src.tableName, qual) && EqualNoCase(src.alias, src.tableName)))
                    continue;
                for (const auto& c : src.cols) {
                    if (EqualNoCase(c.name, col)) {
                        if (!found || found != &src) ++hits;
                        found = &src;
                        foundCol = &c;
                        break;
                    }
                }
            }
            if (hits > 1) Fail("Ambiguous column name '" + col + "'.", 209);
            if (found) {
                BExpr e;
                e.sql = found->sqlAlias + "." + foundCol->sqlName;
                e.type = foundCol->type;
                e.nullable = foundCol->nullable;
                e.column = foundCol->info;
                e.baseTable = foundCol->baseTable;
                return e;
            }
        }
        if (!qual.empty()) {
            bool knownQual = false;
            for (const Scope* sc = &scope; sc; sc = sc->parent)
                for (const auto& src : sc->sources)
                    if (EqualNoCase(src.alias, qual) || EqualNoCase(src.tableName, qual)) knownQual = true;
            if (!knownQual) Fail("The multi-part identifier \"" + Dotted(parts) + "\" could not be bound.", 4104);
        }
        Fail("Invalid column name '" + col + "'.", 207);
    }

    // ---------- expressions ----------
    BExpr Literal(const Expr& e) {
        switch (e.kind) {
            case Expr::Kind::Null: return Const(Value::Null(), T(TypeId::Null));
            case Expr::Kind::String: {
                auto [v, t] = LiteralOf(e.text, true, e.national);
                return Numbered(Const(v, t), e);
            }
            case Expr::Kind::BinaryLit: {
                std::string bytes;
                for (size_t i = 0; i + 1 < e.text.size(); i += 2)
                    bytes += static_cast<char>(std::stoi(e.text.substr(i, 2), nullptr, 16));
                return Const(Value::Bytes(bytes), T(TypeId::VarBinary, static_cast<int>(bytes.size())));
            }
            default: break;
        }
        auto [v, t] = LiteralOf(e.text, false, false);
        return Numbered(Const(v, t), e);
    }

    // A literal of the batch becomes parameter ?N.
    BExpr Numbered(BExpr c, const Expr& e) {
        c.literal = e.literal;
        if (!tl_literals || !tl_literals->enabled || e.literal < 0) return c;
        LiteralSlot slot;
        slot.literal = e.literal;
        slot.negate = e.kind == Expr::Kind::Number && !e.text.empty() && e.text[0] == '-';
        slot.value = c.value;
        tl_literals->slots.push_back(slot);
        c.slot = static_cast<int>(tl_literals->slots.size()) - 1;
        c.sql = SlotSql(c.slot);
        return c;
    }

    BExpr Bind(const Expr& e, const Scope& scope) {
        switch (e.kind) {
            case Expr::Kind::Number: case Expr::Kind::String: case Expr::Kind::Null: case Expr::Kind::BinaryLit:
                return Literal(e);
            case Expr::Kind::Column: return ResolveColumn(e.parts, scope);
            case Expr::Kind::Star: Fail("Incorrect syntax near '*'.", 102);
            case Expr::Kind::Param: return Param(e);
            case Expr::Kind::Variable: return Variable(e);
            case Expr::Kind::Unary: return Unary(e, scope);
            case Expr::Kind::Binary: return BinaryOp(e, scope);
            case Expr::Kind::Func: return Function(e, scope);
            case Expr::Kind::Convert: return ConvertExpr(e, scope);
            case Expr::Kind::Case: return Case(e, scope);
            case Expr::Kind::Between: {
                BExpr a = Bind(*e.args[0], scope);
                BExpr lo = Bind(*e.args[1], scope), hi = Bind(*e.args[2], scope);
                std::string s = "(" + Compare(a, ">=", lo) + " AND " + Compare(a, "<=", hi) + ")";
                return Bool(e.negated ? "(NOT " + s + ")" : s);
            }
            case Expr::Kind::InList: {
                BExpr a = Bind(*e.args[0], scope);
                std::vector<BExpr> items;
                SqlType common = a.type;
                for (size_t i = 1; i < e.args.size(); ++i) {
                    items.push_back(Bind(*e.args[i], scope));
                    common = CommonType(common, items.back().type);
                }
                std::string s = "(" + Operand(a, common) + (e.negated ? " NOT IN (" : " IN (");
                for (size_t i = 0; i < items.size(); ++i) {
                    if (i) s += ",";
                    s += Convert(items[i], common).sql;
                }
                s += ")" + std::string(common.IsText() ? ")" : ")");
                if (common.IsText()) {
                    // IN compares with the collation of its left operand.
                    s = "(" + Convert(a, common).sql + kCollate + (e.negated ? " NOT IN (" : " IN (");
                    for (size_t i = 0; i < items.size(); ++i) {
                        if (i) s += ",";
                        s += Convert(items[i], common).sql;
                    }
                    s += "))";
                }
                return Bool(s);
            }
            case Expr::Kind::InSelect: {
                BExpr a = Bind(*e.args[0], scope);
                BoundSelect sub = BindSelect(*e.select, &scope);
                if (sub.types.size() != 1)
                    Fail("Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.", 116);
                SqlType common = CommonType(a.type, sub.types[0]);
                std::vector<Target> targets{{common}};
                std::string subSql = RenderSelect(sub, &targets);
                std::string left = Convert(a, common).sql + (common.IsText() ? kCollate : "");
                return Bool("(" + left + (e.negated ? " NOT IN (" : " IN (") + subSql + "))");
            }
            case Expr::Kind::Like: return Like(e, scope);
            case Expr::Kind::IsNull: {
                BExpr a = Bind(*e.args[0], scope);
                return Bool("(" + a.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"));
            }
            case Expr::Kind::Exists: {
                BoundSelect sub = BindSelect(*e.select, &scope);
                return Bool(std::string(e.negated ? "(NOT " : "(") + "EXISTS (" + RenderSelect(sub, nullptr) + "))");
            }
            case Expr::Kind::Subquery: {
                BoundSelect sub = BindSelect(*e.select, &scope);
                if (sub.types.size() != 1)
                    Fail("Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.", 116);
                BExpr r;
                r.sql = "(" + RenderSelect(sub, nullptr) + ")";
                r.type = sub.types[0];
                return r;
            }
        }
        Fail("Incorrect syntax.", 102);
    }

    BExpr Bool(std::string sql) {
        BExpr r;
        r.sql = std::move(sql);
        r.type = T(TypeId::Bit);
        r.nullable = false;
        isBoolean_.insert(r.sql);
        return r;
    }
    std::set<std::string> isBoolean_;

    BExpr Param(const Expr& e) {
        std::string name = LowerAscii(e.text);
        const Value* v = ctx_.paramValue ? ctx_.paramValue(name) : nullptr;
        if (!v) Fail("Must declare the variable ':" + e.text + "'.", 137);
        BExpr r;
        r.sql = ":" + name;
        result.params.push_back(name);
        switch (v->kind) {
            case Value::Kind::Null: r.type = T(TypeId::Null); r.sql = "NULL"; break;
            case Value::Kind::Int: r.type = T(TypeId::BigInt); break;
            case Value::Kind::Decimal: r.type = T(TypeId::Decimal, 0, 38, v->scale); break;
            case Value::Kind::Float: r.type = T(TypeId::Float); break;
            case Value::Kind::Text: r.type = T(TypeId::VarChar, -1); break;
            case Value::Kind::Blob: r.type = T(TypeId::Image, -1); break;
        }
        return r;
    }

    BExpr Variable(const Expr& e) {
        BExpr r;
        if (e.text == "@@identity") {
            r.sql = "last_insert_rowid()";
            r.type = T(TypeId::Int);
        } else if (e.text == "@@rowcount") {
            r.sql = "changes()";
            r.type = T(TypeId::Int);
        } else if (e.text == "@@trancount") {
            r.sql = "tsql_trancount()";
            r.type = T(TypeId::Int);
        } else if (e.text == "@@version") {
            return Const(Value::Str("Corva T-SQL engine on SQLite"), T(TypeId::VarChar, 128));
        } else {
            Fail("Must declare the scalar variable \"" + e.text + "\".", 137);
        }
        return r;
    }

    // Operand converted for a comparison of type `common`.
    std::string Operand(const BExpr& e, const SqlType& common) { return Convert(e, common).sql; }

    std::string Compare(const BExpr& a, const std::string& op, const BExpr& b) {
        if (!Comparable(a.type, b.type))
            Fail("Operand type clash: " + TypeWord(a.type) + " is incompatible with " + TypeWord(b.type), 206);
        if (a.type.id == TypeId::Image || b.type.id == TypeId::Image || a.type.id == TypeId::Text ||
            b.type.id == TypeId::Text || a.type.id == TypeId::NText || b.type.id == TypeId::NText) {
            if (a.type.id != TypeId::Null && b.type.id != TypeId::Null)
                Fail("The text, ntext, and image data types cannot be compared or sorted, except when using IS NULL or LIKE operator.", 306);
        }
        SqlType common = CommonType(a.type, b.type);
        std::string l = Convert(a, common).sql, r = Convert(b, common).sql;
        if (common.IsText()) return "(" + l + op + r + kCollate + ")";
        return "(" + l + op + r + ")";
    }

    BExpr Unary(const Expr& e, const Scope& scope) {
        if (e.op == "not") {
            BExpr a = Bind(*e.args[0], scope);
            return Bool("(NOT " + Truth(a) + ")");
        }
        BExpr a = Bind(*e.args[0], scope);
        if (a.type.IsText()) a = Convert(a, a.type.size > 0 && a.isConst ? T(TypeId::Float) : T(TypeId::Float));
        BExpr r = a;
        r.column = nullptr;
        if (e.op == "-") {
            if (a.isConst && !a.value.IsNull()) {
                Folded(a);
                Value v = a.value;
                if (v.kind == Value::Kind::Float) v.real = -v.real;
                else v.integer = -v.integer;
                return Const(v, a.type);
            }
            r.sql = "(-" + a.sql + ")";
        } else if (e.op == "~") {
            r.sql = "(~" + a.sql + ")";
        }
        return r;
    }

    // A condition's SQL; a bare non-boolean expression is not a condition.
    std::string Truth(const BExpr& e) {
        if (isBoolean_.count(e.sql)) return e.sql;
        Fail("An expression of non-boolean type specified in a context where a condition is expected.", 4145);
    }

    BExpr BinaryOp(const Expr& e, const Scope& scope) {
        const std::string& op = e.op;
        if (op == "and" || op == "or") {
            BExpr a = Bind(*e.args[0], scope), b = Bind(*e.args[1], scope);
            return Bool("(" + Truth(a) + (op == "and" ? " AND " : " OR ") + Truth(b) + ")");
        }
        BExpr a = Bind(*e.args[0], scope), b = Bind(*e.args[1], scope);
        if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=")
            return Bool(Compare(a, op, b));
        return Arith(op, a, b);
    }

    BExpr Arith(const std::string& op, BExpr a, BExpr b) {
        BExpr r;
        // Text + text concatenates; NULL propagates as SQLite's || does.
        if (op == "+" && (a.type.IsText() || a.type.id == TypeId::Null || a.type.id == TypeId::UniqueIdentifier) &&
            (b.type.IsText() || b.type.id == TypeId::Null || b.type.id == TypeId::UniqueIdentifier) &&
            !(a.type.id == TypeId::Null && b.type.id == TypeId::Null)) {
            if (a.isConst && b.isConst) {
                Folded(a);
                Folded(b);
                if (a.value.IsNull() || b.value.IsNull()) return Const(Value::Null(), T(TypeId::VarChar, 1));
                std::string s = a.value.text + b.value.text;
                return Const(Value::Str(s), T(TypeId::VarChar, static_cast<int>(collation::GbkLength(s))));
            }
            r.sql = "(" + a.sql + "||" + b.sql + ")";
            int size = (a.type.size < 0 || b.type.size < 0) ? -1 : std::min(8000, a.type.size + b.type.size);
            r.type = T(TypeId::VarChar, size);
            return r;
        }
        // A datetime plus or minus a number moves days.
        if ((a.type.IsDateTime() && (b.type.IsNumeric() || b.type.IsText())) ||
            (b.type.IsDateTime() && a.type.IsNumeric() && op == "+")) {
            if (op != "+" && op != "-")
                Fail("The data types " + TypeWord(a.type) + " and " + TypeWord(b.type) + " are incompatible in the " + OpName(op) + " operator.", 402);
            BExpr d = a.type.IsDateTime() ? a : b;
            BExpr n = a.type.IsDateTime() ? b : a;
            BExpr days = Convert(n, T(TypeId::Float));
            r.sql = "tsql_dtadd(" + d.sql + "," + (op == "-" ? "-" : "") + days.sql + ")";
            r.type = d.type;
            return r;
        }
        if (a.type.IsDateTime() && b.type.IsDateTime()) {
            if (op != "-") Fail("The data types datetime and datetime are incompatible in the " + OpName(op) + " operator.", 402);
            r.sql = "tsql_dtsub(" + a.sql + "," + b.sql + ")";
            r.type = T(TypeId::DateTime);
            return r;
        }
        SqlType common = CommonType(a.type, b.type);
        if (common.IsText() || common.id == TypeId::Null) {
            if (a.type.id == TypeId::Null || b.type.id == TypeId::Null) {
                r.sql = "NULL";
                r.type = common.id == TypeId::Null ? T(TypeId::Int) : common;
                return r;
            }
            Fail("The data types " + TypeWord(a.type) + " and " + TypeWord(b.type) + " are incompatible in the " + OpName(op) + " operator.", 402);
        }
        if (!common.IsNumeric())
            Fail("The data types " + TypeWord(a.type) + " and " + TypeWord(b.type) + " are incompatible in the " + OpName(op) + " operator.", 402);
        if (a.type.IsText() || a.type.id == TypeId::Null) a = Convert(a, common.IsExact() ? T(TypeId::Decimal, 0, 38, common.scale) : common);
        if (b.type.IsText() || b.type.id == TypeId::Null) b = Convert(b, common.IsExact() ? T(TypeId::Decimal, 0, 38, common.scale) : common);
        if (IsIntFamily(common.id)) {
            if (common.id == TypeId::Bit || common.id == TypeId::TinyInt || common.id == TypeId::SmallInt) common = T(TypeId::Int);
            r.type = common;
            if (op == "/" || op == "%") r.sql = std::string(op == "/" ? "tsql_idiv(" : "tsql_imod(") + a.sql + "," + b.sql + ")";
            else r.sql = "(" + a.sql + op + b.sql + ")";
            return FoldIfConst(r, a, b);
        }
        if (IsFloat(common.id)) {
            BExpr fa = Convert(a, T(TypeId::Float)), fb = Convert(b, T(TypeId::Float));
            r.type = T(TypeId::Float);
            if (op == "/") r.sql = "tsql_fdiv(" + fa.sql + "," + fb.sql + ")";
            else if (op == "%") Fail("The data types float and float are incompatible in the modulo operator.", 402);
            else r.sql = "(" + fa.sql + op + fb.sql + ")";
            return r;
        }
        // Exact numbers: scaled integers.
        int sa = ScaleOf(a.type), sb = ScaleOf(b.type);
        bool money = (a.type.id == TypeId::Money || IsIntFamily(a.type.id)) &&
                     (b.type.id == TypeId::Money || IsIntFamily(b.type.id));
        if (op == "+" || op == "-") {
            int s = std::max(sa, sb);
            r.type = money ? T(TypeId::Money, 0, 19, 4) : T(TypeId::Decimal, 0, 38, s);
            r.sql = "(" + Convert(a, T(TypeId::Decimal, 0, 38, s)).sql + op + Convert(b, T(TypeId::Decimal, 0, 38, s)).sql + ")";
            return FoldIfConst(r, a, b);
        }
        if (op == "*") {
            if (money) {
                r.type = T(TypeId::Money, 0, 19, 4);
            } else {
                // SQL Server keeps s1+s2 decimals; beyond eight the product
                // keeps the larger of the operands' scales and eight, so that
                // 64-bit scaled values keep room for large amounts.
                int s = sa + sb;
                if (s > 8) s = std::max({sa, sb, 8});
                r.type = T(TypeId::Decimal, 0, 38, s);
            }
            if (sa == 0 || sb == 0) {
                std::string x = IsIntFamily(a.type.id) ? a.sql : a.sql, y = b.sql;
                int s0 = sa + sb;
                r.sql = RescaleSql("(" + x + "*" + y + ")", s0, r.type.scale);
            } else {
                r.sql = "tsql_dmul(" + a.sql + "," + Num(sa) + "," + b.sql + "," + Num(sb) + "," + Num(r.type.scale) + ")";
            }
            return FoldIfConst(r, a, b);
        }
        if (op == "/") {
            int s = money ? 4 : std::max({6, sa});
            r.type = money ? T(TypeId::Money, 0, 19, 4) : T(TypeId::Decimal, 0, 38, s);
            r.sql = "tsql_ddiv(" + a.sql + "," + Num(sa) + "," + b.sql + "," + Num(sb) + "," + Num(s) + ")";
            return r;
        }
        if (op == "%") {
            int s = std::max(sa, sb);
            r.type = T(TypeId::Decimal, 0, 38, s);
            r.sql = "tsql_imod(" + Convert(a, r.type).sql + "," + Convert(b, r.type).sql + ")";
            return r;
        }
        Fail("The data types " + TypeWord(a.type) + " and " + TypeWord(b.type) + " are incompatible in the " + OpName(op) + " operator.", 402);
    }

    static std::string OpName(const std::string& op) {
        if (op == "+") return "add";
        if (op == "-") return "subtract";
        if (op == "*") return "multiply";
        if (op == "/") return "divide";
        if (op == "%") return "modulo";
        return op;
    }

    // Integer arithmetic on two constants is folded so that literals such as
    // "-1*5" stay literals.
    BExpr FoldIfConst(BExpr r, const BExpr& a, const BExpr& b) {
        if (!a.isConst || !b.isConst) return r;
        if (a.value.IsNull() || b.value.IsNull()) return Const(Value::Null(), r.type);
        return r;
    }

    BExpr Like(const Expr& e, const Scope& scope) {
        BExpr a = Bind(*e.args[0], scope), p = Bind(*e.args[1], scope);
        if (!a.type.IsText() && a.type.id != TypeId::Null) a = Convert(a, T(TypeId::VarChar, 8000));
        if (!p.type.IsText() && p.type.id != TypeId::Null) p = Convert(p, T(TypeId::VarChar, 8000));
        std::string esc;
        if (e.args.size() > 2) esc = "," + Convert(Bind(*e.args[2], scope), T(TypeId::VarChar, 1)).sql;
        std::string match = "tsql_like(" + a.sql + "," + p.sql + esc + ")";
        if (e.negated) return Bool("(NOT " + match + ")");
        // A fixed prefix lets an index on the column narrow the rows before
        // the pattern is matched.
        if (a.column && p.isConst && p.value.kind == Value::Kind::Text && esc.empty()) {
            Folded(p);
            const std::string& pat = p.value.text;
            size_t cut = pat.find_first_of("%_[");
            std::string prefix = pat.substr(0, cut == std::string::npos ? pat.size() : cut);
            while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
            if (!prefix.empty()) {
                std::string upper = prefix + "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF";
                return Bool("(" + a.sql + ">=" + Quote(prefix) + " AND " + a.sql + "<=" + Quote(upper) + " AND " + match + ")");
            }
        }
        return Bool(match);
    }

    BExpr Case(const Expr& e, const Scope& scope) {
        size_t i = 0;
        std::optional<BExpr> operand;
        if (e.hasOperand) operand = Bind(*e.args[i++], scope);
        std::vector<std::pair<std::string, BExpr>> whens;
        size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        SqlType type = T(TypeId::Null);
        for (; i + 1 < pairsEnd + 1 && i < pairsEnd; i += 2) {
            std::string cond;
            if (operand) cond = Compare(*operand, "=", Bind(*e.args[i], scope));
            else cond = Truth(Bind(*e.args[i], scope));
            BExpr val = Bind(*e.args[i + 1], scope);
            type = CommonType(type, val.type);
            whens.emplace_back(cond, val);
        }
        std::optional<BExpr> elseVal;
        if (e.hasElse) {
            elseVal = Bind(*e.args.back(), scope);
            type = CommonType(type, elseVal->type);
        }
        if (type.IsExact()) type.precision = 38;
        std::string s = "(CASE";
        for (auto& [c, v] : whens) s += " WHEN " + c + " THEN " + Convert(v, type).sql;
        if (elseVal) s += " ELSE " + Convert(*elseVal, type).sql;
        s += " END)";
        BExpr r;
        r.sql = s;
        r.type = type;
        return r;
    }

    int StyleArg(const Expr& e, const Scope& scope) {
        BExpr s = Bind(e, scope);
        Folded(s);
        if (!s.isConst || s.value.kind != Value::Kind::Int) Fail("The style argument of CONVERT must be a number.", 8116);
        return static_cast<int>(s.value.integer);
    }

    BExpr ConvertExpr(const Expr& e, const Scope& scope) {
        BExpr a = Bind(*e.args[0], scope);
        SqlType to = TypeFromName(e.type);
        if (to.IsText() && !e.type.hasArgs) to.size = 30;
        if ((to.id == TypeId::Binary || to.id == TypeId::VarBinary) && !e.type.hasArgs) to.size = 30;
        int style = e.args.size() > 1 ? StyleArg(*e.args[1], scope) : -1;
        if (style >= 0 && a.type.IsDateTime() && to.IsText() && !dt::Format("1900-01-01 00:00:00.000", style))
            Fail(Num(style) + " is not a valid style number when converting from datetime to a character string.", 281);
        return Convert(a, to, true, style);
    }

    BExpr Arg(const Expr& f, size_t i, const Scope& scope) {
        if (i >= f.args.size()) Fail("The " + f.text + " function requires " + Num(static_cast<std::int64_t>(i + 1)) + " argument(s).", 174);
        return Bind(*f.args[i], scope);
    }
    void ArgCount(const Expr& f, size_t lo, size_t hi) {
        if (f.args.size() < lo || f.args.size() > hi)
            Fail("The " + f.text + " function requires " + Num(static_cast<std::int64_t>(lo)) + " argument(s).", 174);
    }
    BExpr AsText(const BExpr& e) {
        if (e.type.IsText()) return e;
        if (e.type.id == TypeId::Null) return Convert(e, T(TypeId::VarChar, 1));
        return Convert(e, T(TypeId::VarChar, 8000));
    }
    BExpr AsInt(const BExpr& e) { return IsIntFamily(e.type.id) ? e : Convert(e, T(TypeId::Int)); }
    BExpr AsDateTime(const BExpr& e) { return e.type.IsDateTime() ? e : Convert(e, T(TypeId::DateTime)); }

    std::string DatePartName(const Expr& f, size_t i) {
        if (i >= f.args.size()) Fail("The " + f.text + " function requires 3 argument(s).", 174);
        const Expr& p = *f.args[i];
        std::string name = p.kind == Expr::Kind::Column ? p.parts.back() : p.kind == Expr::Kind::String ? p.text : "";
        auto part = dt::PartFromName(name);
        if (!part) Fail("Invalid parameter 1 specified for " + f.text + ".", 9810);
        return Quote(LowerAscii(name));
    }

    BExpr Make(std::string sql, SqlType t) {
        BExpr r;
        r.sql = std::move(sql);
        r.type = t;
        return r;
    }

    BExpr Aggregate(const Expr& f, const Scope& scope) {
        const std::string& n = f.text;
        std::string distinct = f.distinct ? "DISTINCT " : "";
        if (n == "count" || n == "count_big") {
            TypeId id = n == "count" ? TypeId::Int : TypeId::BigInt;
            if (f.star) return Agg(Make("COUNT(*)", T(id)));
            ArgCount(f, 1, 1);
            BExpr a = Bind(*f.args[0], scope);
            return Agg(Make("COUNT(" + distinct + a.sql + (a.type.IsText() && f.distinct ? kCollate : "") + ")", T(id)));
        }
        ArgCount(f, 1, 1);
        BExpr a = Bind(*f.args[0], scope);
        if (n == "sum" || n == "avg") {
            if (a.type.IsText() || a.type.id == TypeId::Bit || a.type.IsDateTime() || a.type.id == TypeId::UniqueIdentifier)
                Fail("Operand data type " + TypeWord(a.type) + " is invalid for " + n + " operator.", 8117);
            SqlType t = a.type;
            if (IsIntFamily(t.id) && t.id != TypeId::BigInt) t = T(TypeId::Int);
            if (t.id == TypeId::Decimal) t.precision = 38;
            if (n == "sum") return Agg(Make("SUM(" + distinct + a.sql + ")", t));
            if (IsIntFamily(t.id)) return Agg(Make("(SUM(" + distinct + a.sql + ")/COUNT(" + distinct + a.sql + "))", t));
            if (IsFloat(t.id)) return Agg(Make("AVG(" + distinct + a.sql + ")", t));
            int s = std::max(6, t.scale);
            SqlType rt = t.id == TypeId::Money ? t : T(TypeId::Decimal, 0, 38, s);
            return Agg(Make("tsql_ddiv(SUM(" + distinct + a.sql + ")," + Num(t.scale) + ",COUNT(" + distinct + a.sql + "),0," +
                                Num(rt.scale) + ")",
                            rt));
        }
        // min, max
        std::string fn = n == "min" ? "MIN(" : "MAX(";
        return Agg(Make(fn + a.sql + (a.type.IsText() ? kCollate : "") + ")", a.type));
    }

    BExpr Agg(BExpr e) {
        e.aggregate = true;
        return e;
    }

    BExpr Function(const Expr& f, const Scope& scope) {
        const std::string& n = f.text;
        if (n == "count" || n == "count_big" || n == "sum" || n == "avg" || n == "min" || n == "max")
            return Aggregate(f, scope);
        if (n == "getdate" || n == "current_timestamp" || n == "sysdatetime") {
            ArgCount(f, 0, 0);
            return Make("tsql_getdate()", T(TypeId::DateTime));
        }
        if (n == "isnull") {
            ArgCount(f, 2, 2);
            BExpr a = Arg(f, 0, scope), b = Arg(f, 1, scope);
            SqlType t = a.type.id == TypeId::Null ? b.type : a.type;
            return Make("ifnull(" + Convert(a, t).sql + "," + Convert(b, t).sql + ")", t);
        }
        if (n == "coalesce") {
            if (f.args.empty()) Fail("The coalesce function requires 2 argument(s).", 174);
            std::vector<BExpr> xs;
            SqlType t = T(TypeId::Null);
            for (size_t i = 0; i < f.args.size(); ++i) {
                xs.push_back(Arg(f, i, scope));
                t = CommonType(t, xs.back().type);
            }
            std::string s = "coalesce(";
            for (size_t i = 0; i < xs.size(); ++i) s += (i ? "," : "") + Convert(xs[i], t).sql;
            if (xs.size() == 1) s += ",NULL";
            return Make(s + ")", t);
        }
        if (n == "nullif") {
            ArgCount(f, 2, 2);
            BExpr a = Arg(f, 0, scope), b = Arg(f, 1, scope);
            return Make("(CASE WHEN " + Compare(a, "=", b) + " THEN NULL ELSE " + a.sql + " END)", a.type);
        }
        if (n == "datediff") {
            ArgCount(f, 3, 3);
            std::string part = DatePartName(f, 0);
            BExpr a = AsDateTime(Arg(f, 1, scope)), b = AsDateTime(Arg(f, 2, scope));
            return Make("tsql_datediff(" + part + "," + a.sql + "," + b.sql + ")", T(TypeId::Int));
        }
        if (n == "dateadd") {
            ArgCount(f, 3, 3);
            std::string part = DatePartName(f, 0);
            BExpr k = AsInt(Arg(f, 1, scope)), d = AsDateTime(Arg(f, 2, scope));
            std::string s = "tsql_dateadd(" + part + "," + k.sql + "," + d.sql + ")";
            if (d.type.id == TypeId::SmallDateTime) s = "tsql_cdt(" + s + ",1)";
            return Make(s, d.type);
        }
        if (n == "datepart") {
            ArgCount(f, 2, 2);
            std::string part = DatePartName(f, 0);
            BExpr d = AsDateTime(Arg(f, 1, scope));
            return Make("tsql_datepart(" + part + "," + d.sql + ")", T(TypeId::Int));
        }
        if (n == "year" || n == "month" || n == "day") {
            ArgCount(f, 1, 1);
            BExpr d = AsDateTime(Arg(f, 0, scope));
            const char* pos = n == "year" ? "1,4" : n == "month" ? "6,2" : "9,2";
            return Make("CAST(substr(" + d.sql + "," + pos + ") AS INTEGER)", T(TypeId::Int));
        }
        if (n == "newid") {
            ArgCount(f, 0, 0);
            return Make("tsql_newid()", T(TypeId::UniqueIdentifier));
        }
        if (n == "len") {
            ArgCount(f, 1, 1);
            return Make("tsql_len(" + AsText(Arg(f, 0, scope)).sql + ")", T(TypeId::Int));
        }
        if (n == "datalength") {
            ArgCount(f, 1, 1);
            BExpr a = Arg(f, 0, scope);
            if (IsBinaryType(a.type.id)) return Make("length(CAST(" + a.sql + " AS BLOB))", T(TypeId::Int));
            return Make("tsql_datalength(" + AsText(a).sql + ")", T(TypeId::Int));
        }
        if (n == "charindex") {
            ArgCount(f, 2, 3);
            std::string s = "tsql_charindex(" + AsText(Arg(f, 0, scope)).sql + "," + AsText(Arg(f, 1, scope)).sql;
            if (f.args.size() > 2) s += "," + AsInt(Arg(f, 2, scope)).sql;
            return Make(s + ")", T(TypeId::Int));
        }
        if (n == "char") {
            // Codes above 127 are only lead bytes in the code page, so they
            // have no character of their own; SQL Server gives NULL past 255.
            ArgCount(f, 1, 1);
            BExpr k = AsInt(Arg(f, 0, scope));
            return Make("(CASE WHEN " + k.sql + " BETWEEN 0 AND 127 THEN char(" + k.sql + ") END)",
                        T(TypeId::Char, 1));
        }
        if (n == "substring") {
            ArgCount(f, 3, 3);
            BExpr s = AsText(Arg(f, 0, scope));
            return Make("tsql_substring(" + s.sql + "," + AsInt(Arg(f, 1, scope)).sql + "," + AsInt(Arg(f, 2, scope)).sql + ")",
                        T(TypeId::VarChar, s.type.size));
        }
        if (n == "left" || n == "right") {
            ArgCount(f, 2, 2);
            BExpr s = AsText(Arg(f, 0, scope));
            std::string k = AsInt(Arg(f, 1, scope)).sql;
            if (n == "left") return Make("tsql_substring(" + s.sql + ",1," + k + ")", T(TypeId::VarChar, s.type.size));
            return Make("tsql_right(" + s.sql + "," + k + ")", T(TypeId::VarChar, s.type.size));
        }
        if (n == "replace") {
            ArgCount(f, 3, 3);
            BExpr s = AsText(Arg(f, 0, scope));
            return Make("tsql_replace(" + s.sql + "," + AsText(Arg(f, 1, scope)).sql + "," + AsText(Arg(f, 2, scope)).sql + ")",
                        T(TypeId::VarChar, 8000));
        }
        if (n == "ltrim" || n == "rtrim") {
            ArgCount(f, 1, 1);
            BExpr s = AsText(Arg(f, 0, scope));
            return Make(n + "(" + s.sql + ",' ')", s.type);
        }
        if (n == "upper" || n == "lower") {
            ArgCount(f, 1, 1);
            BExpr s = AsText(Arg(f, 0, scope));
            return Make(n + "(" + s.sql + ")", s.type);
        }
        if (n == "abs") {
            ArgCount(f, 1, 1);
            BExpr a = Arg(f, 0, scope);
            if (!a.type.IsNumeric()) a = Convert(a, T(TypeId::Float));
            return Make("abs(" + a.sql + ")", a.type);
        }
        if (n == "round") {
            ArgCount(f, 2, 3);
            BExpr a = Arg(f, 0, scope);
            BExpr d = AsInt(Arg(f, 1, scope));
            std::string trunc = f.args.size() > 2 ? AsInt(Arg(f, 2, scope)).sql : "0";
            if (a.type.IsText()) a = Convert(a, T(TypeId::Float));
            if (a.type.IsExact() || IsIntFamily(a.type.id))
                return Make("tsql_dround(" + a.sql + "," + Num(ScaleOf(a.type)) + "," + d.sql + "," + trunc + ")", a.type);
            return Make("tsql_fround(" + a.sql + "," + d.sql + "," + trunc + ")", T(TypeId::Float));
        }
        if (n == "ceiling" || n == "floor") {
            ArgCount(f, 1, 1);
            BExpr a = Arg(f, 0, scope);
            if (IsIntFamily(a.type.id)) return a;
            if (a.type.IsExact())
                return Make("tsql_d" + std::string(n == "ceiling" ? "ceil" : "floor") + "(" + a.sql + "," + Num(a.type.scale) + ")",
                            T(a.type.id == TypeId::Decimal ? TypeId::Decimal : a.type.id, 0, 38, 0));
            BExpr x = Convert(a, T(TypeId::Float));
            return Make("tsql_f" + std::string(n == "ceiling" ? "ceil" : "floor") + "(" + x.sql + ")", T(TypeId::Float));
        }
        if (n == "isnumeric") {
            ArgCount(f, 1, 1);
            return Make("tsql_isnumeric(" + AsText(Arg(f, 0, scope)).sql + ")", T(TypeId::Int));
        }
        if (n == "object_id") {
            ArgCount(f, 1, 2);
            BExpr a = AsText(Arg(f, 0, scope));
            return Make("(SELECT \"__o\".id FROM sysobjects AS \"__o\" WHERE \"__o\".name=tsql_objname(" + a.sql +
                            ") AND \"__o\".parent_obj=0)",
                        T(TypeId::Int));
        }
        if (n == "objectproperty") {
            ArgCount(f, 2, 2);
            BExpr id = AsInt(Arg(f, 0, scope));
            BExpr prop = Arg(f, 1, scope);
            Folded(prop);
            if (!prop.isConst || prop.value.kind != Value::Kind::Text) return Make("NULL", T(TypeId::Int));
            std::string p = LowerAscii(prop.value.text);
            std::string test;
            if (p == "isusertable" || p == "istable") test = "\"__o\".type='U'";
            else if (p == "isprimarykey") test = "\"__o\".type='K'";
            else if (p == "isdefaultcnst") test = "\"__o\".type='D'";
            else if (p == "isconstraint") test = "\"__o\".type IN ('K','D','UQ')";
            else return Make("NULL", T(TypeId::Int));
            return Make("(SELECT CASE WHEN " + test + " THEN 1 ELSE 0 END FROM sysobjects AS \"__o\" WHERE \"__o\".id=" + id.sql + ")",
                        T(TypeId::Int));
        }
        if (n == "db_name") return Const(Value::Str(ctx_.databaseName), T(TypeId::VarChar, 128));
        Fail("'" + n + "' is not a recognized built-in function name.", 195);
    }

    // ---------- SELECT ----------
    void BindFrom(const std::vector<TableRefPtr>& from, Scope& scope, std::string& sql) {
        for (size_t i = 0; i < from.size(); ++i) {
            if (i) sql += ", ";
            sql += BindTableRef(*from[i], scope);
        }
    }

    std::string BindTableRef(const TableRef& t, Scope& scope) {
        switch (t.kind) {
            case TableRef::Kind::Table: {
                bool sysdb = false;
                const TableInfo& info = ResolveTable(t.name, &sysdb);
                if (sysdb) {
                    Source s = SysDatabasesSource(t.alias);
                    std::string sql = fromOverride_ + " AS " + s.sqlAlias;
                    AddSource(scope, std::move(s));
                    return sql;
                }
                Source s = TableSource(info, t.alias);
                std::string sql = QuoteIdent(info.name) + " AS " + s.sqlAlias;
                // UPDATE ... FROM sees its sources through a subquery where
                // only named columns exist: the target's row id is named.
                if (!rowidSource_.empty() && EqualNoCase(s.alias, rowidSource_))
                    sql = "(SELECT rowid AS \"__rid\",* FROM " + QuoteIdent(info.name) + ") AS " + s.sqlAlias;
                AddSource(scope, std::move(s));
                return sql;
            }
            case TableRef::Kind::Derived: {
                if (t.alias.empty()) Fail("Incorrect syntax near ')': a derived table needs an alias.", 102);
                BoundSelect sub = BindSelect(*t.derived, scope.parent);
                Source s;
                s.alias = t.alias;
                s.sqlAlias = QuoteIdent(t.alias);
                const BoundCore& first = FirstCore(sub);
                for (size_t i = 0; i < first.items.size(); ++i) {
                    const BoundItem& it = first.items[i];
                    if (!it.hasName)
                        Fail("No column name was specified for column " + Num(static_cast<std::int64_t>(i + 1)) + " of '" + t.alias + "'.", 8155);
                    SourceCol c;
                    c.name = it.name;
                    c.type = sub.types[i];
                    c.nullable = sub.nullable[i];
                    c.identity = it.identity;
                    c.info = it.expr.column;
                    c.baseTable = it.expr.baseTable;
                    c.sqlName = QuoteIdent(it.name);
                    s.cols.push_back(c);
                }
                std::string sql = "(" + RenderSelect(sub, nullptr) + ") AS " + s.sqlAlias;
                AddSource(scope, std::move(s));
                return sql;
            }
            case TableRef::Kind::Join: {
                std::string l = BindTableRef(*t.left, scope);
                std::string r = BindTableRef(*t.right, scope);
                std::string type = t.joinType == "inner" ? " JOIN " : t.joinType == "left" ? " LEFT JOIN " :
                                   t.joinType == "right" ? " RIGHT JOIN " : t.joinType == "full" ? " FULL JOIN " : " CROSS JOIN ";
                std::string sql = l + type + r;
                if (t.on) sql += " ON " + Truth(Bind(*t.on, scope));
                return sql;
            }
        }
        return "";
    }

    void AddSource(Scope& scope, Source s) {
        for (const auto& other : scope.sources)
            if (EqualNoCase(other.alias, s.alias))
                Fail("The objects \"" + other.alias + "\" and \"" + s.alias +
                         "\" in the FROM clause have the same exposed names. Use correlation names to distinguish them.", 1013);
        scope.sources.push_back(std::move(s));
    }

    static const BoundCore& FirstCore(const BoundSelect& s) {
        const BoundCore& c = s.cores[0];
        return c.nested ? FirstCore(*c.nested) : c;
    }

    BoundCore BindCore(const Select::Core& core, const Scope* parent, std::vector<BoundItem>* outItems = nullptr) {
        BoundCore b;
        if (core.nested) {
            b.nested = std::make_unique<BoundSelect>(BindSelect(*core.nested, parent));
            return b;
        }
        Scope scope;
        scope.parent = parent;
        BindFrom(core.from, scope, b.fromSql);
        b.distinct = core.distinct;
        if (core.top) {
            BExpr t = Bind(*core.top, scope);
            if (core.topPercent) Fail("TOP ... PERCENT is not supported by this database engine.", 50000);
            b.top = Convert(t, T(TypeId::BigInt)).sql;
        }
        for (const auto& it : core.items) {
            if (it.expr->kind == Expr::Kind::Star) {
                bool any = false;
                for (const auto& src : scope.sources) {
                    if (!it.expr->parts.empty() && !EqualNoCase(src.alias, it.expr->parts[0])) continue;
                    any = true;
                    for (const auto& c : src.cols) {
                        BoundItem bi;
                        bi.expr.sql = src.sqlAlias + "." + c.sqlName;
                        bi.expr.type = c.type;
                        bi.expr.nullable = c.nullable;
                        bi.expr.column = c.info;
                        bi.expr.baseTable = c.baseTable;
                        bi.name = c.name;
                        bi.hasName = true;
                        bi.identity = c.identity;
                        bi.baseColumn = c.info ? c.info->name : "";
                        b.items.push_back(bi);
                    }
                }
                if (!any) {
                    if (it.expr->parts.empty()) Fail("Must specify table to select from.", 263);
                    Fail("The object name '" + it.expr->parts[0] + "' is not valid.", 4104);
                }
                continue;
            }
            BoundItem bi;
            bi.expr = Bind(*it.expr, scope);
            if (isBoolean_.count(bi.expr.sql) && it.expr->kind != Expr::Kind::Column)
                Fail("Incorrect syntax near '='.", 102);
            if (it.hasAlias) {
                bi.name = it.alias;
                bi.hasName = true;
            } else if (it.expr->kind == Expr::Kind::Column) {
                bi.name = bi.expr.column ? bi.expr.column->name : it.expr->parts.back();
                bi.hasName = true;
            }
            if (bi.expr.column) {
                bi.identity = bi.expr.column->identity;
                bi.baseColumn = bi.expr.column->name;
            }
            b.items.push_back(std::move(bi));
        }
        if (core.where) b.whereSql = Truth(Bind(*core.where, scope));
        for (const auto& g : core.groupBy) {
            BExpr e = Bind(*g, scope);
            if (!b.groupSql.empty()) b.groupSql += ",";
            b.groupSql += e.sql + (e.type.IsText() ? kCollate : "");
        }
        if (core.having) b.havingSql = Truth(Bind(*core.having, scope));
        lastScope_ = std::make_unique<Scope>(std::move(scope));
        (void)outItems;
        return b;
    }

    std::unique_ptr<Scope> lastScope_;

    BoundSelect BindSelect(const Select& sel, const Scope* parent) {
        BoundSelect b;
        std::unique_ptr<Scope> firstScope;
        for (size_t i = 0; i < sel.cores.size(); ++i) {
            b.cores.push_back(BindCore(sel.cores[i], parent));
            if (i == 0) firstScope = std::move(lastScope_);
        }
        b.unionAll = sel.unionAll;
        // Unified column types.
        size_t n = ItemsOf(b.cores[0]).size();
        b.types.assign(n, T(TypeId::Null));
        b.nullable.assign(n, false);
        for (const auto& c : b.cores) {
            const auto& items = ItemsOf(c);
            if (items.size() != n)
                Fail("All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of expressions in their target lists.", 205);
            for (size_t i = 0; i < n; ++i) {
                const SqlType& t = TypesOf(c, i);
                if (b.cores.size() > 1 && !Comparable(b.types[i], t))
                    Fail("Operand type clash: " + TypeWord(b.types[i]) + " is incompatible with " + TypeWord(t), 206);
                b.types[i] = CommonType(b.types[i], t);
                b.nullable[i] = b.nullable[i] || items[i].expr.nullable;
            }
        }
        // ORDER BY: output names first, then the columns of the sources.
        const auto& items = ItemsOf(b.cores[0]);
        for (const auto& o : sel.orderBy) {
            std::string term;
            SqlType type;
            int position = -1;
            if (o.expr->kind == Expr::Kind::Column && o.expr->parts.size() == 1) {
                for (size_t i = 0; i < items.size(); ++i)
                    if (items[i].hasName && EqualNoCase(items[i].name, o.expr->parts[0])) {
                        position = static_cast<int>(i);
                        break;
                    }
            } else if (o.expr->kind == Expr::Kind::Number) {
                if (tl_literals && o.expr->literal >= 0) tl_literals->folded.insert(o.expr->literal);
                auto k = conv::TextToInt(o.expr->text);
                if (!k || *k < 1 || *k > static_cast<std::int64_t>(items.size()))
                    Fail("The ORDER BY position number " + o.expr->text + " is out of range of the number of items in the select list.", 108);
                position = static_cast<int>(*k - 1);
            }
            if (position >= 0) {
                if (b.cores.size() > 1 || b.cores[0].nested) {
                    term = Num(position + 1);
                } else {
                    type = b.types[position];
                    term = OrderTerm(items[position].expr.sql, type.IsText(), !b.cores[0].top.empty());
                }
            } else {
                if (b.cores.size() > 1 || b.cores[0].nested || !firstScope)
                    Fail("ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator.", 104);
                BExpr e = Bind(*o.expr, *firstScope);
                term = OrderTerm(e.sql, e.type.IsText(), !b.cores[0].top.empty());
            }
            b.orderTerms.push_back(term + (o.desc ? " DESC" : ""));
        }
        return b;
    }

    // A SELECT without TOP sorts its rows anyway. Sparing that sort by
    // reading a table in the order of an index makes SQLite visit every row
    // through the index even when the filter keeps a handful (joins with
    // grouped subqueries make it overrate the rows to sort), so the unary
    // plus, which keeps value and collation, leaves the index to the filter.
    // With TOP, reading in index order and stopping early still pays.
    static std::string OrderTerm(const std::string& sql, bool text, bool limited) {
        std::string term = limited ? sql : "+(" + sql + ")";
        return text ? term + kCollate : term;
    }

    static const std::vector<BoundItem>& ItemsOf(const BoundCore& c) {
        return c.nested ? ItemsOf(c.nested->cores[0]) : c.items;
    }
    static const SqlType& TypesOf(const BoundCore& c, size_t i) {
        return c.nested ? c.nested->types[i] : c.items[i].expr.type;
    }

    std::string RenderItem(const BoundItem& it, const Target* target, size_t index) {
        std::string sql;
        if (target && target->column) sql = Assign(it.expr, *target->column, target->table).sql;
        else if (target) sql = Convert(it.expr, target->type).sql;
        else sql = it.expr.sql;
        SqlType t = target ? target->type : it.expr.type;
        if (t.IsText() && !it.expr.column) sql += kCollate;
        std::string name = it.hasName ? it.name : "_c" + Num(static_cast<std::int64_t>(index + 1));
        return sql + " AS " + QuoteIdent(name);
    }

    std::string RenderCore(const BoundCore& c, const std::vector<Target>* targets, bool wrapLimited) {
        if (c.nested) return "SELECT * FROM (" + RenderSelect(*c.nested, targets) + ")";
        std::string s = "SELECT ";
        if (c.distinct) s += "DISTINCT ";
        for (size_t i = 0; i < c.items.size(); ++i) {
            if (i) s += ",";
            s += RenderItem(c.items[i], targets ? &(*targets)[i] : nullptr, i);
        }
        if (!c.fromSql.empty()) s += " FROM " + c.fromSql;
        if (!c.whereSql.empty()) s += " WHERE " + c.whereSql;
        if (!c.groupSql.empty()) s += " GROUP BY " + c.groupSql;
        if (!c.havingSql.empty()) s += " HAVING " + c.havingSql;
        if (!c.top.empty() && wrapLimited) return "SELECT * FROM (" + s + " LIMIT " + c.top + ")";
        return s;
    }

    std::string RenderSelect(const BoundSelect& b, const std::vector<Target>* targets) {
        std::vector<Target> unified;
        if (!targets && b.cores.size() > 1) {
            for (const auto& t : b.types) unified.push_back({t});
            targets = &unified;
        }
        if (b.cores.size() == 1 && !b.cores[0].nested) {
            const BoundCore& c = b.cores[0];
            std::string s = RenderCore(c, targets, false);
            if (!b.orderTerms.empty()) {
                s += " ORDER BY ";
                for (size_t i = 0; i < b.orderTerms.size(); ++i) s += (i ? "," : "") + b.orderTerms[i];
            }
            if (!c.top.empty()) s += " LIMIT " + c.top;
            return s;
        }
        std::string s;
        for (size_t i = 0; i < b.cores.size(); ++i) {
            if (i) s += b.unionAll[i - 1] ? " UNION ALL " : " UNION ";
            s += RenderCore(b.cores[i], targets, true);
        }
        if (!b.orderTerms.empty()) {
            s += " ORDER BY ";
            for (size_t i = 0; i < b.orderTerms.size(); ++i) s += (i ? "," : "") + b.orderTerms[i];
        }
        return s;
    }

    std::vector<Column> ResultColumns(const BoundSelect& b) {
        std::vector<Column> cols;
        const auto& items = ItemsOf(b.cores[0]);
        for (size_t i = 0; i < items.size(); ++i) {
            Column c;
            c.name = items[i].hasName ? items[i].name : "";
            c.type = b.types[i];
            if (c.type.id == TypeId::Null) c.type = T(TypeId::Int);
            c.nullable = b.nullable[i];
            c.identity = items[i].identity && b.cores.size() == 1;
            c.baseTable = items[i].expr.column ? items[i].expr.baseTable : "";
            c.baseColumn = items[i].baseColumn;
            c.readOnly = !items[i].expr.column || c.identity;
            cols.push_back(c);
        }
        return cols;
    }

    // ---------- assignment ----------
    BExpr Assign(const BExpr& e, const ColumnInfo& col, const std::string& table) {
        const SqlType& to = col.type;
        if (e.type.id == TypeId::Null || (e.isConst && e.value.IsNull())) return Const(Value::Null(), to);
        if (!Comparable(e.type, to) && !(IsBinaryType(to.id) && (e.type.IsText() || IsBinaryType(e.type.id))))
            Fail("Operand type clash: " + TypeWord(e.type) + " is incompatible with " + TypeWord(to), 206);
        if (to.IsText() && e.type.id == TypeId::UniqueIdentifier) {
            BExpr r = e;
            r.type = to;
            return LengthChecked(r, col, table);
        }
        BExpr r = Convert(e, to);
        if (r.isConst && IsIntFamily(to.id) && !r.value.IsNull()) {
            CheckIntRange(r.value.integer, to.id);
            if (r.slot >= 0) tl_literals->slots[static_cast<size_t>(r.slot)].rangeCheck = to.id;
        }
        if (to.IsText() || to.id == TypeId::Binary || to.id == TypeId::VarBinary) return LengthChecked(r, col, table);
        return r;
    }

    BExpr LengthChecked(BExpr r, const ColumnInfo& col, const std::string& table) {
        int n = col.type.size;
        if (n <= 0) return r;
        if (r.isConst && r.value.kind != Value::Kind::Null) {
            bool inChars = col.type.id == TypeId::NVarChar || col.type.id == TypeId::NChar;
            Value fitted = FitLength(r.value, n, inChars, table, col.name);
            if (r.slot >= 0) {
                LiteralSlot& slot = tl_literals->slots[static_cast<size_t>(r.slot)];
                slot.lengthLimit = n;
                slot.lengthInChars = inChars;
                slot.table = table;
                slot.column = col.name;
                slot.value = fitted;
                r.value = fitted;
                return r;
            }
            if (fitted.text.size() != r.value.text.size()) {
                BExpr c = Const(fitted, col.type);
                c.literal = r.literal;
                return c;
            }
            return r;
        }
        SqlType src = r.type;
        BExpr out = r;
        bool inChars = col.type.id == TypeId::NVarChar || col.type.id == TypeId::NChar;
        out.sql = std::string(inChars ? "tsql_nvlen(" : "tsql_vlen(") + r.sql + "," + Num(n) + "," + Quote(table) + "," +
                  Quote(col.name) + ")";
        return out;
    }

    // ---------- statements ----------
    Translation SelectStatement(const Select& sel) {
        BoundSelect b = BindSelect(sel, nullptr);
        result.sql.push_back(RenderSelect(b, nullptr));
        result.returnsRows = true;
        result.columns = ResultColumns(b);
        return std::move(result);
    }

    const TableInfo& WritableTable(const std::vector<std::string>& name) {
        const TableInfo& t = ResolveTable(name);
        if (t.system) Fail("Ad hoc updates to system catalogs are not allowed.", 259);
        return t;
    }

    std::string DefaultSql(const ColumnInfo& c, const std::string& table) {
        auto expr = ParseExpression(c.defaultText);
        Scope empty;
        BExpr e = Bind(*expr, empty);
        return Assign(e, c, table).sql;
    }

    Translation Insert(const Statement& st) {
        const TableInfo& t = WritableTable(st.table);
        std::vector<const ColumnInfo*> cols;
        if (st.columns.empty()) {
            for (const auto& c : t.columns)
                if (!c.identity) cols.push_back(&c);
        } else {
            for (const auto& n : st.columns) {
                const ColumnInfo* c = t.Find(n);
                if (!c) Fail("Invalid column name '" + n + "'.", 207);
                if (c->identity)
                    Fail("Cannot insert explicit value for identity column in table '" + t.name +
                             "' when IDENTITY_INSERT is set to OFF.", 544);
                for (auto* other : cols)
                    if (other == c)
                        Fail("The column name '" + c->name + "' is specified more than once in the SET clause or column list of an INSERT.", 264);
                cols.push_back(c);
            }
        }
        std::vector<const ColumnInfo*> defaults;
        for (const auto& c : t.columns) {
            if (c.identity || c.defaultText.empty()) continue;
            if (std::find(cols.begin(), cols.end(), &c) == cols.end()) defaults.push_back(&c);
        }
        std::string head = "INSERT INTO " + QuoteIdent(t.name) + "(";
        bool first = true;
        for (auto* c : cols) {
            head += (first ? "" : ",") + QuoteIdent(c->name);
            first = false;
        }
        for (auto* c : defaults) {
            head += (first ? "" : ",") + QuoteIdent(c->name);
            first = false;
        }
        head += ")";
        std::string defaultValues;
        for (auto* c : defaults) defaultValues += "," + DefaultSql(*c, t.name);
        if (st.defaultValues) {
            if (cols.size() + defaults.size() == 0) {
                result.sql.push_back("INSERT INTO " + QuoteIdent(t.name) + " DEFAULT VALUES");
            } else {
                std::string v;
                for (auto* c : defaults) v += (v.empty() ? "" : ",") + DefaultSql(*c, t.name);
                std::string h = "INSERT INTO " + QuoteIdent(t.name) + "(";
                for (size_t i = 0; i < defaults.size(); ++i) h += (i ? "," : "") + QuoteIdent(defaults[i]->name);
                result.sql.push_back(defaults.empty() ? "INSERT INTO " + QuoteIdent(t.name) + " DEFAULT VALUES"
                                                      : h + ") VALUES(" + v + ")");
            }
            return std::move(result);
        }
        if (!st.values.empty()) {
            std::string sql = head + " VALUES";
            Scope empty;
            for (size_t r = 0; r < st.values.size(); ++r) {
                const auto& row = st.values[r];
                if (row.size() > cols.size())
                    Fail("There are fewer columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.", 110);
                if (row.size() < cols.size())
                    Fail("There are more columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.", 109);
                sql += r ? ",(" : "(";
                for (size_t i = 0; i < row.size(); ++i) {
                    BExpr e;
                    if (row[i]->kind == Expr::Kind::Column && row[i]->parts.size() == 1 && EqualNoCase(row[i]->parts[0], "default")) {
                        sql += (i ? "," : "") + (cols[i]->defaultText.empty() ? std::string("NULL") : DefaultSql(*cols[i], t.name));
                        continue;
                    }
                    e = Bind(*row[i], empty);
                    sql += (i ? "," : "") + Assign(e, *cols[i], t.name).sql;
                }
                sql += defaultValues + ")";
            }
            result.sql.push_back(sql);
            return std::move(result);
        }
        BoundSelect b = BindSelect(*st.select, nullptr);
        if (b.types.size() != cols.size())
            Fail(b.types.size() > cols.size()
                     ? "The select list for the INSERT statement contains more items than the insert list. The number of SELECT values must match the number of INSERT columns."
                     : "The select list for the INSERT statement contains fewer items than the insert list. The number of SELECT values must match the number of INSERT columns.",
                 121);
        std::vector<Target> targets;
        for (auto* c : cols) targets.push_back({c->type, c, t.name});
        std::string sel = RenderSelect(b, &targets);
        if (defaults.empty()) result.sql.push_back(head + " " + sel);
        else result.sql.push_back(head + " SELECT *" + defaultValues + " FROM (" + sel + ")");
        return std::move(result);
    }

    // Finds the FROM source that an UPDATE or DELETE target names.
    static const Source* TargetSource(const Scope& scope, const std::string& name) {
        for (const auto& s : scope.sources)
            if (EqualNoCase(s.alias, name)) return &s;
        for (const auto& s : scope.sources)
            if (s.table && EqualNoCase(s.tableName, name) && EqualNoCase(s.alias, s.tableName)) return &s;
        return nullptr;
    }

    Translation Update(const Statement& st) {
        if (st.top) Fail("UPDATE TOP is not supported by this database engine.", 50000);
        Scope scope;
        std::string fromSql;
        const TableInfo* target = nullptr;
        std::string targetRef;
        std::string rowidJoin;
        if (!st.from.empty()) {
            if (st.table.size() == 1) rowidSource_ = st.table[0];
            BindFrom(st.from, scope, fromSql);
            rowidSource_.clear();
            const Source* src = st.table.size() == 1 ? TargetSource(scope, st.table[0]) : nullptr;
            if (src) {
                if (!src->table) Fail("The target '" + st.table[0] + "' of the UPDATE is not a table.", 4421);
                target = src->table;
                rowidJoin = "\"__target\".rowid=" + src->sqlAlias + ".\"__rid\"";
                targetRef = QuoteIdent(target->name) + " AS \"__target\"";
            } else if (st.table.size() == 1) {
                // The target is not among the sources: bind the FROM again
                // without the row id subquery.
                scope = Scope();
                fromSql.clear();
                BindFrom(st.from, scope, fromSql);
            }
        }
        if (!target) {
            target = &WritableTable(st.table);
            Source s = TableSource(*target, "");
            scope.sources.insert(scope.sources.begin(), std::move(s));
            targetRef = QuoteIdent(target->name);
        }
        if (target->system) Fail("Ad hoc updates to system catalogs are not allowed.", 259);
        std::string sql = "UPDATE " + targetRef + " SET ";
        for (size_t i = 0; i < st.sets.size(); ++i) {
            const auto& [name, expr] = st.sets[i];
            const ColumnInfo* c = target->Find(name.back());
            if (!c) Fail("Invalid column name '" + name.back() + "'.", 207);
            if (c->identity) Fail("Cannot update identity column '" + c->name + "'.", 8102);
            BExpr v = Bind(*expr, scope);
            if (expr->kind == Expr::Kind::Column && expr->parts.size() == 1 && EqualNoCase(expr->parts[0], "default"))
                v = Const(Value::Null(), c->type);
            sql += (i ? "," : "") + QuoteIdent(c->name) + "=" + Assign(v, *c, target->name).sql;
        }
        if (!fromSql.empty()) sql += " FROM " + fromSql;
        std::string where = st.where ? Truth(Bind(*st.where, scope)) : "";
        if (!rowidJoin.empty()) where = where.empty() ? rowidJoin : rowidJoin + " AND " + where;
        if (!where.empty()) sql += " WHERE " + where;
        result.sql.push_back(sql);
        return std::move(result);
    }

    Translation Delete(const Statement& st) {
        if (st.top) Fail("DELETE TOP is not supported by this database engine.", 50000);
        if (st.from.empty()) {
            const TableInfo& t = WritableTable(st.table);
            Scope scope;
            scope.sources.push_back(TableSource(t, ""));
            std::string sql = "DELETE FROM " + QuoteIdent(t.name);
            if (st.where) sql += " WHERE " + Truth(Bind(*st.where, scope));
            result.sql.push_back(sql);
            return std::move(result);
        }
        Scope scope;
        std::string fromSql;
        BindFrom(st.from, scope, fromSql);
        const Source* src = st.table.size() == 1 ? TargetSource(scope, st.table[0]) : nullptr;
        if (src) {
            if (!src->table || src->table->system) Fail("The target '" + st.table[0] + "' of the DELETE is not a user table.", 4421);
            std::string sql = "DELETE FROM " + QuoteIdent(src->table->name) + " WHERE rowid IN (SELECT " + src->sqlAlias +
                              ".rowid FROM " + fromSql;
            if (st.where) sql += " WHERE " + Truth(Bind(*st.where, scope));
            result.sql.push_back(sql + ")");
            return std::move(result);
        }
        const TableInfo& t = WritableTable(st.table);
        Scope outer;
        outer.sources.push_back(TableSource(t, ""));
        scope.parent = &outer;
        std::string sql = "DELETE FROM " + QuoteIdent(t.name) + " WHERE EXISTS (SELECT 1 FROM " + fromSql;
        if (st.where) sql += " WHERE " + Truth(Bind(*st.where, scope));
        result.sql.push_back(sql + ")");
        return std::move(result);
    }

    Translation Truncate(const Statement& st) {
        const TableInfo& t = WritableTable(st.table);
        result.sql.push_back("DELETE FROM " + QuoteIdent(t.name));
        if (t.IdentityIndex() >= 0) result.sql.push_back("DELETE FROM sqlite_sequence WHERE name=" + Quote(t.name));
        result.schemaChange = false;
        result.trusted = true;
        return std::move(result);
    }

    // ---------- DDL ----------
    static void CheckNewName(const std::string& name) {
        if (name.empty() || LowerAscii(name).rfind("sqlite_", 0) == 0)
            Fail("The name '" + name + "' is not permitted.", 50000);
    }

    std::string ObjectExists(const std::string& name) {
        return "SELECT 1 FROM sysobjects WHERE name=" + Quote(name);
    }

    // The default of a column, checked by binding it once.
    void CheckDefault(const ColumnDef& d, const SqlType& t, const std::string& table) {
        if (!d.defaultExpr) return;
        ColumnInfo ci;
        ci.name = d.name;
        ci.type = t;
        Scope empty;
        Assign(Bind(*d.defaultExpr, empty), ci, table);
    }

    std::string ColumnSql(const ColumnDef& d, const SqlType& t, bool isRowid, bool notNull) {
        std::string s = QuoteIdent(d.name) + " " + StorageOf(t);
        if (isRowid) return s + " PRIMARY KEY AUTOINCREMENT";
        if (notNull) s += " NOT NULL";
        if (t.IsText()) s += kCollate;
        return s;
    }

    std::string InsertObject(const std::string& name, const std::string& type, const std::string& parentName,
                             const std::string& info) {
        std::string parent = parentName.empty() ? "0" : "(SELECT id FROM sysobjects WHERE name=" + Quote(parentName) + " AND type='U')";
        std::string xtype = type == "K" ? "PK" : type;
        return "INSERT INTO sysobjects(id,name,xtype,type,parent_obj,crdate,info) VALUES((SELECT ifnull(max(id),0)+1 FROM sysobjects)," +
               Quote(name) + "," + Quote(xtype) + "," + Quote(type) + "," + parent + ",tsql_getdate()," +
               (info.empty() ? "NULL" : Quote(info)) + ")";
    }

    std::string InsertColumn(const std::string& table, const ColumnDef& d, const SqlType& t, bool nullable) {
        std::string tid = "(SELECT id FROM sysobjects WHERE name=" + Quote(table) + " AND type='U')";
        std::string cdef = d.defaultName.empty() || !d.defaultExpr
                               ? "0"
                               : "(SELECT id FROM sysobjects WHERE name=" + Quote(d.defaultName) + " AND type='D')";
        return "INSERT INTO syscolumns(id,colid,name,xtype,typename,length,xprec,xscale,isnullable,colstat,cdefault,defaulttext) VALUES(" +
               tid + ",(SELECT ifnull(max(colid),0)+1 FROM syscolumns WHERE id=" + tid + ")," + Quote(d.name) + "," +
               Num(XType(t.id)) + "," + Quote(TypeWord(t)) + "," + Num(t.size) + "," + Num(t.precision) + "," +
               Num(t.scale) + "," + (nullable ? "1" : "0") + "," + (d.identity ? "1" : "0") + "," + cdef + "," +
               (d.defaultExpr ? Quote(d.defaultText) : "NULL") + ")";
    }

    std::string KeyList(const std::vector<std::string>& cols, const std::vector<ColumnDef>& defs, const TableInfo* existing) {
        std::string s;
        for (size_t i = 0; i < cols.size(); ++i) {
            bool known = false;
            for (const auto& d : defs)
                if (EqualNoCase(d.name, cols[i])) known = true;
            if (existing && existing->Find(cols[i])) known = true;
            if (!known) Fail("Column name '" + cols[i] + "' does not exist in the target table or view.", 1911);
            s += (i ? "," : "") + cols[i];
        }
        return s;
    }

    Translation CreateTable(const Statement& st) {
        const std::string& name = st.table.back();
        CheckNewName(name);
        if (ctx_.catalog->Find(name)) Fail("There is already an object named '" + name + "' in the database.", 2714);
        result.schemaChange = true;
        std::vector<ColumnDef> const& defs = st.columnDefs;
        if (defs.empty()) Fail("A table must have at least one column.", 50000);
        std::string pkName, pkCols;
        std::vector<std::string> pkList;
        std::vector<std::pair<std::string, std::vector<std::string>>> uniques;
        int identities = 0;
        for (const auto& d : defs) {
            if (d.identity) ++identities;
            if (d.primaryKey) {
                if (!pkList.empty()) Fail("Cannot add multiple PRIMARY KEY constraints to table '" + name + "'.", 8110);
                pkList = {d.name};
                pkName = d.constraintName;
            }
            if (d.unique) uniques.push_back({d.constraintName, {d.name}});
        }
        if (identities > 1) Fail("Multiple identity columns specified for table '" + name + "'. Only one identity column per table is allowed.", 2744);
        std::vector<std::pair<std::string, std::string>> defaultsFor;  // column, constraint
        for (const auto& c : st.constraints) {
            if (c.kind == "primary") {
                if (!pkList.empty()) Fail("Cannot add multiple PRIMARY KEY constraints to table '" + name + "'.", 8110);
                pkList = c.columns;
                pkName = c.name;
            } else if (c.kind == "unique") {
                uniques.push_back({c.name, c.columns});
            } else {
                Fail("Incorrect syntax near 'FOR'.", 102);
            }
        }
        if (!pkList.empty() && pkName.empty()) pkName = "PK_" + name;
        pkCols = KeyList(pkList, defs, nullptr);
        std::string sql = "CREATE TABLE " + QuoteIdent(name) + "(";
        std::vector<std::string> catalogSql;
        catalogSql.push_back(InsertObject(name, "U", "", ""));
        std::set<std::string> seen;
        const ColumnDef* identity = nullptr;
        for (const auto& d : defs) {
            if (!seen.insert(LowerAscii(d.name)).second)
                Fail("Column names in each table must be unique. Column name '" + d.name + "' in table '" + name + "' is specified more than once.", 2705);
            SqlType t = TypeFromName(d.type);
            if (d.identity) {
                if (!IsIntFamily(t.id) && !(t.IsExact() && t.scale == 0))
                    Fail("Identity column '" + d.name + "' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale of 0, and constrained to be nonnullable.", 2749);
                if (d.increment != 1) Fail("An identity increment other than 1 is not supported by this database engine.", 50000);
                identity = &d;
            }
            CheckDefault(d, t, name);
            bool inKey = false;
            for (const auto& k : pkList)
                if (EqualNoCase(k, d.name)) inKey = true;
            bool notNull = d.notNull || inKey || d.identity;
            if (seen.size() > 1) sql += ",";
            sql += ColumnSql(d, t, d.identity, notNull);
            if (d.defaultExpr && !d.defaultName.empty()) catalogSql.push_back(InsertObject(d.defaultName, "D", name, d.name));
            catalogSql.push_back(InsertColumn(name, d, t, !notNull));
        }
        // The identity column is the rowid; a key that holds it is unique
        // already, any other key becomes a unique constraint.
        bool keyHoldsIdentity = false;
        for (const auto& k : pkList)
            if (identity && EqualNoCase(k, identity->name)) keyHoldsIdentity = true;
        if (!pkList.empty() && !keyHoldsIdentity) {
            sql += ",CONSTRAINT " + QuoteIdent(pkName) + " UNIQUE(";
            for (size_t i = 0; i < pkList.size(); ++i) sql += (i ? "," : "") + QuoteIdent(pkList[i]);
            sql += ")";
        }
        for (const auto& [un, cols] : uniques) {
            KeyList(cols, defs, nullptr);
            sql += ",UNIQUE(";
            for (size_t i = 0; i < cols.size(); ++i) sql += (i ? "," : "") + QuoteIdent(cols[i]);
            sql += ")";
        }
        sql += ")";
        if (!pkList.empty()) catalogSql.push_back(InsertObject(pkName, "K", name, pkCols));
        for (const auto& [un, cols] : uniques)
            if (!un.empty()) catalogSql.push_back(InsertObject(un, "UQ", name, KeyList(cols, defs, nullptr)));
        result.sql.push_back(sql);
        for (auto& c : catalogSql) result.sql.push_back(c);
        if (identity && identity->seed != 1)
            result.sql.push_back("INSERT INTO sqlite_sequence(name,seq) VALUES(" + Quote(name) + "," + Num(identity->seed - 1) + ")");
        return std::move(result);
    }

    Translation AlterTable(const Statement& st) {
        const TableInfo& t = WritableTable(st.table);
        result.schemaChange = true;
        std::string tid = "(SELECT id FROM sysobjects WHERE name=" + Quote(t.name) + " AND type='U')";
        for (const auto& d : st.columnDefs) {
            if (t.Find(d.name))
                Fail("Column names in each table must be unique. Column name '" + d.name + "' in table '" + t.name + "' is specified more than once.", 2705);
            SqlType ty = TypeFromName(d.type);
            if (d.identity) Fail("Adding an identity column to an existing table is not supported by this database engine.", 50000);
            if (d.primaryKey || d.unique) Fail("Adding a keyed column to an existing table is not supported by this database engine.", 50000);
            CheckDefault(d, ty, t.name);
            std::string sql = "ALTER TABLE " + QuoteIdent(t.name) + " ADD COLUMN " + QuoteIdent(d.name) + " " + StorageOf(ty);
            if (d.notNull) {
                // Existing rows take the default, as SQL Server fills a new
                // non-nullable column.
                if (!d.defaultExpr)
                    Fail("ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition specified, or the column being added is an identity or timestamp column.", 4901);
                ColumnInfo ci;
                ci.name = d.name;
                ci.type = ty;
                Scope empty;
                BExpr v = Assign(Bind(*d.defaultExpr, empty), ci, t.name);
                if (!v.isConst)
                    Fail("Adding a non-nullable column whose default is not a constant is not supported by this database engine.", 50000);
                sql += " NOT NULL DEFAULT " + LiteralSql(v.value);
            }
            if (ty.IsText()) sql += kCollate;
            result.sql.push_back(sql);
            if (d.defaultExpr && !d.defaultName.empty()) result.sql.push_back(InsertObject(d.defaultName, "D", t.name, d.name));
            result.sql.push_back(InsertColumn(t.name, d, ty, !d.notNull));
        }
        for (const auto& c : st.constraints) {
            if (!c.name.empty()) CheckConstraintName(c.name);
            if (c.kind == "default") {
                const ColumnInfo* col = t.Find(c.forColumn);
                if (!col) Fail("Invalid column name '" + c.forColumn + "'.", 207);
                if (!col->defaultText.empty())
                    Fail("Column already has a DEFAULT bound to it. Could not create constraint or index. See previous errors.", 1781);
                ColumnDef d;
                d.name = col->name;
                d.defaultExpr = ParseExpression(c.defaultText);
                CheckDefault(d, col->type, t.name);
                std::string name = c.name.empty() ? "DF_" + t.name + "_" + col->name : c.name;
                result.sql.push_back(InsertObject(name, "D", t.name, col->name));
                result.sql.push_back("UPDATE syscolumns SET defaulttext=" + Quote(c.defaultText) +
                                     ",cdefault=(SELECT id FROM sysobjects WHERE name=" + Quote(name) + " AND type='D') WHERE id=" +
                                     tid + " AND name=" + Quote(col->name));
            } else {
                if (c.kind == "primary" && !t.keyName.empty())
                    Fail("Table '" + t.name + "' already has a primary key defined on it.", 1779);
                std::string name = c.name.empty() ? (c.kind == "primary" ? "PK_" : "UQ_") + t.name : c.name;
                std::string cols = KeyList(c.columns, {}, &t);
                std::string idx = "CREATE UNIQUE INDEX " + QuoteIdent(t.name + "." + name) + " ON " + QuoteIdent(t.name) + "(";
                for (size_t i = 0; i < c.columns.size(); ++i) idx += (i ? "," : "") + QuoteIdent(c.columns[i]);
                result.sql.push_back(idx + ")");
                result.sql.push_back(InsertObject(name, c.kind == "primary" ? "K" : "UQ", t.name, cols));
            }
        }
        for (const auto& name : st.dropColumns) {
            const ColumnInfo* col = t.Find(name);
            if (!col) Fail("ALTER TABLE DROP COLUMN failed because column '" + name + "' does not exist in table '" + t.name + "'.", 4924);
            if (!col->defaultName.empty())
                Fail("The object '" + col->defaultName + "' is dependent on column '" + col->name + "'.", 5074);
            for (const auto& k : t.keyColumns)
                if (EqualNoCase(k, col->name))
                    Fail("The object '" + t.keyName + "' is dependent on column '" + col->name + "'.", 5074);
            result.sql.push_back("ALTER TABLE " + QuoteIdent(t.name) + " DROP COLUMN " + QuoteIdent(col->name));
            result.sql.push_back("DELETE FROM syscolumns WHERE id=" + tid + " AND name=" + Quote(col->name));
        }
        for (const auto& name : st.dropConstraints) {
            result.sql.push_back("SELECT tsql_require((SELECT count(*) FROM sysobjects WHERE name=" + Quote(name) + " AND parent_obj=" + tid +
                                 "), " + Quote("'" + name + "' is not a constraint.") + ")");
            result.sql.push_back("UPDATE syscolumns SET defaulttext=NULL, cdefault=0 WHERE cdefault=(SELECT id FROM sysobjects WHERE name=" +
                                 Quote(name) + " AND type='D' AND parent_obj=" + tid + ")");
            bool isKey = EqualNoCase(name, t.keyName);
            if (!isKey) result.sql.push_back("DROP INDEX IF EXISTS " + QuoteIdent(t.name + "." + name));
            else Fail("Dropping the primary key of a table is not supported by this database engine.", 50000);
            result.sql.push_back("DELETE FROM sysobjects WHERE name=" + Quote(name) + " AND parent_obj=" + tid);
        }
        return std::move(result);
    }

    void CheckConstraintName(const std::string& name) {
        CheckNewName(name);
        result.sql.push_back("SELECT tsql_require(NOT EXISTS(" + ObjectExists(name) + ")," +
                             Quote("There is already an object named '" + name + "' in the database.") + ")");
    }

    Translation CreateIndex(const Statement& st) {
        const TableInfo& t = WritableTable(st.table);
        result.schemaChange = true;
        KeyList(st.columns, {}, &t);
        std::string sql = std::string("CREATE ") + (st.unique ? "UNIQUE " : "") + "INDEX " + QuoteIdent(t.name + "." + st.indexName) +
                          " ON " + QuoteIdent(t.name) + "(";
        for (size_t i = 0; i < st.columns.size(); ++i) sql += (i ? "," : "") + QuoteIdent(t.Find(st.columns[i])->name);
        result.sql.push_back(sql + ")");
        return std::move(result);
    }

    Translation DropTable(const Statement& st) {
        result.schemaChange = true;
        for (const auto& n : st.names) {
            const TableInfo* t = ctx_.catalog->Find(n.back());
            if (!t || t->system)
                Fail("Cannot drop the table '" + Dotted(n) + "', because it does not exist or you do not have permission.", 3701);
            std::string tid = "(SELECT id FROM sysobjects WHERE name=" + Quote(t->name) + " AND type='U')";
            result.sql.push_back("DROP TABLE " + QuoteIdent(t->name));
            result.sql.push_back("DELETE FROM syscolumns WHERE id=" + tid);
            result.sql.push_back("DELETE FROM sysobjects WHERE parent_obj=" + tid);
            result.sql.push_back("DELETE FROM sysobjects WHERE id=" + tid);
            if (t->IdentityIndex() >= 0) result.sql.push_back("DELETE FROM sqlite_sequence WHERE name=" + Quote(t->name));
        }
        return std::move(result);
    }

    Translation DropIndex(const Statement& st) {
        result.schemaChange = true;
        for (const auto& n : st.names) {
            if (n.size() < 2) Fail("An index name must be given with its table: DROP INDEX table.index.", 159);
            const TableInfo& t = WritableTable({n[n.size() - 2]});
            std::string idx = t.name + "." + n.back();
            result.sql.push_back("SELECT tsql_require((SELECT count(*) FROM sqlite_master WHERE type='index' AND name=" + Quote(idx) +
                                 ")," + Quote("Cannot drop the index '" + t.name + "." + n.back() + "', because it does not exist or you do not have permission.") + ")");
            result.sql.push_back("DROP INDEX " + QuoteIdent(idx));
        }
        return std::move(result);
    }

private:
    const TranslateContext& ctx_;
};

}  // namespace

namespace {
Translation TranslateStatement(Binder& b, const Statement& st) {
    switch (st.kind) {
        case Statement::Kind::Select: return b.SelectStatement(*st.select);
        case Statement::Kind::Insert: return b.Insert(st);
        case Statement::Kind::Update: return b.Update(st);
        case Statement::Kind::Delete: return b.Delete(st);
        case Statement::Kind::Truncate: return b.Truncate(st);
        case Statement::Kind::CreateTable: return b.CreateTable(st);
        case Statement::Kind::AlterTable: return b.AlterTable(st);
        case Statement::Kind::CreateIndex: return b.CreateIndex(st);
        case Statement::Kind::DropTable: return b.DropTable(st);
        case Statement::Kind::DropIndex: return b.DropIndex(st);
        default: break;
    }
    throw Error("Internal error: statement cannot be translated.");
}

void TakeLiterals(Translation& t, LiteralScope& scope) {
    t.literals = std::move(scope.state.slots);
    t.reusable = scope.state.enabled && scope.state.folded.empty() && t.cacheable && !t.schemaChange && !t.trusted &&
                 t.params.empty();
}
}  // namespace

Translation Translate(const Statement& st, const TranslateContext& ctx) {
    {
        LiteralScope scope(ctx.parameterizeLiterals);
        Binder b(ctx);
        Translation t = TranslateStatement(b, st);
        // SQLite takes at most 32766 parameters; a statement with more
        // literals keeps them in its text.
        if (t.literals.size() <= 30000) {
            TakeLiterals(t, scope);
            return t;
        }
    }
    TranslateContext plain = ctx;
    plain.parameterizeLiterals = false;
    return Translate(st, plain);
}

Value SlotValue(const LiteralSlot& slot, const Token& literal) {
    std::string text = slot.negate ? "-" + literal.text : literal.text;
    auto [v, type] = LiteralOf(text, literal.kind == Tok::String, literal.national);
    for (const auto& to : slot.chain) {
        v = ConvertConst(v, type, to);
        type = to;
    }
    if (slot.rangeCheck != TypeId::Null && !v.IsNull()) CheckIntRange(v.integer, slot.rangeCheck);
    if (slot.lengthLimit > 0) v = FitLength(v, slot.lengthLimit, slot.lengthInChars, slot.table, slot.column);
    return v;
}

Translation TranslateCondition(const Expr& cond, const TranslateContext& ctx) {
    LiteralScope scope(ctx.parameterizeLiterals);
    Binder b(ctx);
    Scope empty;
    BExpr e = b.Bind(cond, empty);
    Translation t;
    t.sql.push_back("SELECT CASE WHEN " + b.Truth(e) + " THEN 1 ELSE 0 END");
    t.returnsRows = true;
    t.cacheable = b.result.cacheable;
    t.params = b.result.params;
    Column c;
    c.name = "";
    c.type.id = TypeId::Int;
    t.columns.push_back(c);
    TakeLiterals(t, scope);
    return t;
}

}  // namespace tsql
