#pragma once
// Inside the translator: bound expressions, the scopes of names, and the
// Binder that gives every expression of a statement its SQL Server type and
// writes the SQLite SQL that runs it. Its parts live in the bind_*.cpp
// files by concern; the conversions in bind_conversions.cpp, the built-in
// functions in builtin_functions.cpp.
#include "platform/tsql/ast.h"
#include "platform/tsql/catalog.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/translator.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tsql::bind {

using namespace ast;

inline constexpr const char* kCollate = " COLLATE TSQL";

inline SqlType T(TypeId id, int size = 0, int precision = 0, int scale = 0) {
    SqlType t;
    t.id = id;
    t.size = size;
    t.precision = precision;
    t.scale = scale;
    return t;
}
inline bool IsIntFamily(TypeId id) {
    return id == TypeId::Bit || id == TypeId::TinyInt || id == TypeId::SmallInt || id == TypeId::Int ||
           id == TypeId::BigInt;
}
inline bool IsFloat(TypeId id) {
    return id == TypeId::Float || id == TypeId::Real;
}
inline bool IsBinaryType(TypeId id) {
    return id == TypeId::Binary || id == TypeId::VarBinary || id == TypeId::Image;
}

// SQL Server's data type precedence: the higher wins a conversion.
int Precedence(TypeId id);
std::string TypeWord(const SqlType& t);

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
    // When sql wraps an operator expression (chainInner) whose top operator
    // has SQLite precedence chainPrec, a chain continues chainInner instead
    // of nesting sql. Valid only while sql is still chainOf.
    // A checked chain of int or bigint arithmetic (chainCheck 32 or 64) is
    // a tsql_ichain call: chainInner is then the list of its operands and
    // operators after the width, chainLinks the number of its operators.
    int chainPrec = 0;
    int chainCheck = 0;
    int chainLinks = 0;
    std::string chainOf, chainInner;
};

// SQLite looks numbered parameters up in a list, which costs the square of
// their number: a statement with more (a long IN list) keeps its literals in
// its text, which SQLite reads in linear time.
inline constexpr std::size_t kMaxLiteralSlots = 1000;
// Thrown by the binding that would pass kMaxLiteralSlots: the statement is
// translated again with its literals in the text, at once instead of after
// a whole binding's worth of slots.
struct TooManyLiterals {};

// Literals of the statement being translated (one translation at a time
// per thread).
struct LiteralState {
    bool enabled = false;
    std::vector<LiteralSlot> slots;
    std::set<int> folded;  // literals whose value shaped the translation
    // Keeps the slot and answers its number.
    int Add(LiteralSlot slot) {
        if (slots.size() >= kMaxLiteralSlots) throw TooManyLiterals{};
        slots.push_back(std::move(slot));
        return static_cast<int>(slots.size()) - 1;
    }
};
extern thread_local LiteralState* tl_literals;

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
void Folded(const BExpr& e);
inline std::string SlotSql(int slot) {
    return "?" + std::to_string(slot + 1);
}
inline std::string Num(std::int64_t v) {
    return std::to_string(v);
}
[[noreturn]] inline void Fail(const std::string& msg, int number = 50000) {
    throw Error(msg, number);
}

std::string LiteralSql(const Value& v);
BExpr Const(Value v, SqlType t);
[[noreturn]] void ConversionError(const std::string& value, const SqlType& to);
void CheckIntRange(std::int64_t v, TypeId id);
// Bytes of an integer type (0 for bit and the others).
int IntWidth(TypeId id);
// SQL Server's error for a value that leaves the type it is converted or
// written to (8115).
[[noreturn]] void OverflowError(const SqlType& to);
// The SQL of a value that must fit the integer type `to`: out of its range
// it stops with OverflowError's message; a real loses its fraction.
std::string RangeCheckedSql(const std::string& sql, const SqlType& to);
// A number or text literal as SQL Server types it.
std::pair<Value, SqlType> LiteralOf(const std::string& s, bool isString, bool national);
// A text written to varchar(n): blanks beyond the length are dropped
// silently, as SQL Server does; anything else that does not fit is refused.
// nvarchar(n) counts characters, varchar(n) bytes of the code page.
Value FitLength(Value v, int n, bool inChars, const std::string& table, const std::string& column);
// Folds a constant into another type (the conversion SQL Server would do
// when the statement runs).
Value ConvertConst(const Value& v, const SqlType& from, const SqlType& to);
// A scale the engine cannot hold (above 18) is refused, as a declared one is.
void CheckScale(int scale);
// 10^scale, the unit of a decimal of that scale, as SQL.
std::string ScaleUnitSql(int scale);
// Rescales a scaled-integer expression of at most `digits` digits.
std::string RescaleSql(const std::string& sql, int from, int to, int digits);
int ScaleOf(const SqlType& t);
// The most digits a value of the type has (38 where the engine cannot tell).
int DigitsOf(const SqlType& t);
// The SQL of a scaled decimal that must fit the digits of `to`, a decimal
// of at most 18, or stop with the overflow error.
std::string DigitsCheckedSql(const std::string& sql, const SqlType& to);
// The runtime conversion of an expression to another type.
BExpr Convert(const BExpr& e, const SqlType& to, bool explicitConvert = false, int style = -1);
// The type both sides of a comparison or arithmetic take.
SqlType CommonType(const SqlType& a, const SqlType& b);
bool Comparable(const SqlType& a, const SqlType& b);

struct SourceCol {
    std::string name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    const ColumnInfo* info = nullptr;
    std::string baseTable;
    std::string sqlName;  // the column's name in the SQLite source
    // The table column whose stored value this column gives unchanged (or
    // NULL for a row an outer join adds), null when it computes its value.
    const ColumnInfo* stored = nullptr;
    std::string rowidSql;  // the row id of the row it is stored in, "" when out of reach
};

struct Source {
    std::string alias;      // name visible in T-SQL (alias, or the table name)
    std::string sqlAlias;   // quoted name used in the SQL
    std::string tableName;  // base table name, "" for derived tables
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
    // As SourceCol::stored and rowidSql, for a plain column item.
    const ColumnInfo* stored = nullptr;
    std::string storedRowid;
};

// A table of a FROM that joins base tables one after the other, left to
// right.
struct ChainLink {
    std::string table;   // lower case
    std::string alias;   // as the SQL names it, quoted
    std::string source;  // "\"Table\" AS \"alias\""
    std::string join;    // " JOIN ", " LEFT JOIN ", " CROSS JOIN "; "" for the first
    std::string on;      // its ON condition; "" without
};

// The FROM of a core when it is nothing but such a chain, or one derived
// table that passes on the rows of such a chain: a kept grouping over it can
// follow the rows that writes change (kept_results.h).
struct FromChain {
    bool plain = true;
    std::vector<ChainLink> links;
    struct Derived {
        std::string alias;   // quoted
        std::string select;  // "SELECT <its columns>"
        std::string where;
        std::vector<std::string> names;
        std::vector<ChainLink> links;
    };
    std::optional<Derived> derived;
};

struct BoundCore {
    bool distinct = false;
    std::string top;  // LIMIT expression
    std::vector<BoundItem> items;
    std::string fromSql, whereSql, groupSql, havingSql;
    std::vector<std::string> groupKeys;  // the GROUP BY expressions, without collation
    std::string innerOrder;              // for a nested member with its own ORDER BY
    std::unique_ptr<struct BoundSelect> nested;
    FromChain chain;
};

struct BoundSelect {
    std::vector<BoundCore> cores;
    std::vector<std::string> setOps;
    std::vector<std::string> orderTerms;  // rendered
    // The same terms when each names an output column, for a reader that
    // orders the rows itself; empty otherwise.
    std::vector<OrderKeyTerm> outputOrder;
    std::vector<SqlType> types;  // unified column types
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
    Translation result;
    // ---------- names ----------
    const TableInfo& ResolveTable(const std::vector<std::string>& parts, bool* isSysDatabases = nullptr);
    static std::string Dotted(const std::vector<std::string>& parts);
    Source TableSource(const TableInfo& t, const std::string& alias);
    Source SysDatabasesSource(const std::string& alias);
    std::string fromOverride_;
    std::string rowidSource_;
    BExpr ResolveColumn(const std::vector<std::string>& parts, const Scope& scope);
    struct FoundColumn {
        const Source* source;
        const SourceCol* column;
    };
    FoundColumn LookupColumn(const std::vector<std::string>& parts, const Scope& scope);
    // ---------- expressions ----------
    BExpr Literal(const Expr& e);
    BExpr Numbered(BExpr c, const Expr& e);
    // The parser bounds nesting already; the binder counts against the same
    // bound, so that a tree built another way cannot exhaust the stack.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) {
            if (++depth > kMaxNesting) ThrowNestedTooDeeply();
        }
        ~Depth() { --depth; }
    };
    int depth_ = 0;
    BExpr Bind(const Expr& e, const Scope& scope);
    BExpr Bool(std::string sql);
    std::set<std::string> isBoolean_;
    BExpr Param(const Expr& e);
    BExpr Variable(const Expr& e);
    std::string Operand(const BExpr& e, const SqlType& common);
    std::string Compare(const BExpr& a, const std::string& op, const BExpr& b);
    BExpr Unary(const Expr& e, const Scope& scope);
    std::string Truth(const BExpr& e);
    BExpr BinaryOp(const Expr& e, const Scope& scope);
    BExpr Combine(const std::string& op, BExpr a, BExpr b);
    BExpr Arith(const std::string& op, BExpr a, BExpr b);
    static std::string OpName(const std::string& op);
    BExpr FoldIfConst(BExpr r, const BExpr& a, const BExpr& b);
    BExpr InList(const Expr& e, const Scope& scope);
    BExpr Like(const Expr& e, const Scope& scope);
    std::string SearchFilter(const Expr& column, const BExpr& pattern, const Scope& scope);
    BExpr Case(const Expr& e, const Scope& scope);
    int StyleArg(const Expr& e, const Scope& scope);
    BExpr ConvertExpr(const Expr& e, const Scope& scope);
    BExpr TryConvert(const BExpr& a, const SqlType& to, int style);
    BExpr Arg(const Expr& f, size_t i, const Scope& scope);
    void ArgCount(const Expr& f, size_t lo, size_t hi);
    BExpr AsText(const BExpr& e);
    BExpr AsInt(const BExpr& e);
    BExpr AsDateTime(const BExpr& e);
    std::string DatePartName(const Expr& f, size_t i);
    BExpr Make(std::string sql, SqlType t);
    BExpr Agg(BExpr e);
    BExpr Function(const Expr& f, const Scope& scope);
    // ---------- SELECT ----------
    void BindFrom(const std::vector<TableRefPtr>& from, Scope& scope, std::string& sql);
    std::string BindTableRef(const TableRef& t, Scope& scope);
    std::string BindJoins(const TableRef& t, Scope& scope);
    void ExposeRowids(BoundSelect& sub, Source& derived);
    // The derived tables being bound, innermost last, each with the scope
    // beyond which it must not reach and whether it did.
    std::vector<std::pair<const Scope*, bool>> derivedBounds_;
    void NoteReach(const Scope* found);
    void KeepIfGrouped(const BoundSelect& sub, const std::string& sql);
    void NoteKeptLookup(const Expr& on, const Scope& scope, const std::string& alias, const std::string& onSql,
                        KeptDerived& kept);
    // The FROM being bound at the level of the core that binds it.
    FromChain* chain_ = nullptr;
    void NoteDerivedRows(const BoundSelect& sub, const std::string& alias);
    void AddSource(Scope& scope, Source s);
    static const BoundCore& FirstCore(const BoundSelect& s);
    BoundCore BindCore(const Select::Core& core, const Scope* parent, std::vector<BoundItem>* outItems = nullptr);
    std::unique_ptr<Scope> lastScope_;
    BoundSelect BindSelect(const Select& sel, const Scope* parent);
    static const std::vector<BoundItem>& ItemsOf(const BoundCore& c);
    static const SqlType& TypesOf(const BoundCore& c, size_t i);
    std::string RenderItem(const BoundItem& it, const Target* target, size_t index);
    std::string RenderCore(const BoundCore& c, const std::vector<Target>* targets, bool wrapLimited);
    std::string RenderSelect(const BoundSelect& b, const std::vector<Target>* targets);
    std::vector<Column> ResultColumns(const BoundSelect& b);
    // ---------- assignment ----------
    BExpr Assign(const BExpr& e, const ColumnInfo& col, const std::string& table);
    BExpr LengthChecked(BExpr r, const ColumnInfo& col, const std::string& table);
    // ---------- statements ----------
    Translation SelectStatement(const Select& sel);
    const TableInfo& WritableTable(const std::vector<std::string>& name);
    std::string DefaultSql(const ColumnInfo& c, const std::string& table);
    Translation Insert(const Statement& st);
    static const Source* TargetSource(const Scope& scope, const std::string& name);
    Translation Update(const Statement& st);
    Translation Delete(const Statement& st);
    Translation Truncate(const Statement& st);
    // ---------- DDL ----------
    static void CheckNewName(const std::string& name);
    std::string ObjectExists(const std::string& name);
    void CheckDefault(const ColumnDef& d, const SqlType& t, const std::string& table);
    std::string ColumnSql(const ColumnDef& d, const SqlType& t, bool isRowid, bool notNull);
    std::string InsertObject(const std::string& name, const std::string& type, const std::string& parentName,
                             const std::string& info);
    std::string InsertColumn(const std::string& table, const ColumnDef& d, const SqlType& t, bool nullable);
    std::string KeyList(const std::vector<std::string>& cols, const std::vector<ColumnDef>& defs,
                        const TableInfo* existing);
    Translation CreateTable(const Statement& st);
    Translation AlterTable(const Statement& st);
    void CheckConstraintName(const std::string& name);
    Translation CreateIndex(const Statement& st);
    Translation DropTable(const Statement& st);
    Translation DropIndex(const Statement& st);

    explicit Binder(const TranslateContext& ctx) : ctx_(ctx) {}
    const TranslateContext& Context() const { return ctx_; }

private:
    const TranslateContext& ctx_;
};

}  // namespace tsql::bind
