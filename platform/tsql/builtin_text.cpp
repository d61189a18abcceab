// SQL Server's text functions beyond those of builtin_functions.cpp.
#include "platform/tsql/builtin_table.h"

namespace tsql::bind {
namespace {

// A varchar(8000) result, or varchar(max) when the text it is made of is.
SqlType TextResult(const BExpr& from) {
    // A negative size stands for max, and -1 is the form passed on.
    return T(TypeId::VarChar, from.type.size < 0 ? -1 : 8000);
}

// Binds a function of one text; the caller names the SQL function and fixes the result type, which
// does not depend on the argument.
BExpr OfText(Binder& b, const Expr& f, const Scope& scope, const char* fn, SqlType type) {
    return b.Make(std::string(fn) + "(" + b.AsText(b.Arg(f, 0, scope)).sql + ")", type);
}

// Joins the texts with SQLite's || operator. One null operand would make the whole result null, so
// each is wrapped in ifnull and counts as empty.
BExpr Concat(Binder& b, const Expr& f, const Scope& scope) {
    std::string sql;
    int size = 0;
    for (size_t i = 0; i < f.args.size(); ++i) {
        BExpr x = b.AsText(b.Arg(f, i, scope));
        // Declared sizes add up to at most 8000: 10 and 20 give 30, 7000 and 3000 give 8000. Once
        // one text is max, size stays -1 for the rest of the loop.
        size = size < 0 || x.type.size < 0 ? -1 : std::min(8000, size + x.type.size);
        sql += (i ? " || " : "") + std::string("ifnull(") + x.sql + ",'')";
    }
    return b.Make("(" + sql + ")", T(TypeId::VarChar, size));
}

// Argument 0 is the separator, so the loop starts at 1 and the separator's size has no say in the
// result type. Unlike in Concat, nulls are passed on as they are, for tsql_concat_ws to deal with.
BExpr ConcatWs(Binder& b, const Expr& f, const Scope& scope) {
    std::string sql = "tsql_concat_ws(" + b.AsText(b.Arg(f, 0, scope)).sql;
    int size = 0;
    for (size_t i = 1; i < f.args.size(); ++i) {
        BExpr x = b.AsText(b.Arg(f, i, scope));
        size = size < 0 || x.type.size < 0 ? -1 : 8000;
        sql += "," + x.sql;
    }
    return b.Make(sql + ")", T(TypeId::VarChar, size == 0 ? 8000 : size));
}

BExpr Replicate(Binder& b, const Expr& f, const Scope& scope) {
    BExpr s = b.AsText(b.Arg(f, 0, scope));
    // The size serves twice: as the result type and as the third SQL argument, which is 8000 for
    // ordinary texts and -1 for max.
    const SqlType t = TextResult(s);
    return b.Make("tsql_replicate(" + s.sql + "," + b.AsInt(b.Arg(f, 1, scope)).sql + "," + Num(t.size) + ")", t);
}

// Shares tsql_replicate with Replicate, repeating a single blank with the fixed limit of 8000.
BExpr Space(Binder& b, const Expr& f, const Scope& scope) {
    return b.Make("tsql_replicate(' '," + b.AsInt(b.Arg(f, 0, scope)).sql + ",8000)", T(TypeId::VarChar, 8000));
}

BExpr Reverse(Binder& b, const Expr& f, const Scope& scope) {
    BExpr s = b.AsText(b.Arg(f, 0, scope));
    // Reversing does not change the length, so the argument's type is kept.
    return b.Make("tsql_reverse(" + s.sql + ")", s.type);
}

// The SQL arguments keep T-SQL's order: text, start, length, replacement. Only the first text
// decides between varchar(8000) and max, however long the replacement's type is.
BExpr Stuff(Binder& b, const Expr& f, const Scope& scope) {
    BExpr s = b.AsText(b.Arg(f, 0, scope));
    return b.Make("tsql_stuff(" + s.sql + "," + b.AsInt(b.Arg(f, 1, scope)).sql + "," +
                      b.AsInt(b.Arg(f, 2, scope)).sql + "," + b.AsText(b.Arg(f, 3, scope)).sql + ")",
                  TextResult(s));
}

BExpr Str(Binder& b, const Expr& f, const Scope& scope) {
    BExpr x = Convert(b.Arg(f, 0, scope), T(TypeId::Float));
    // Omitted arguments are filled in here, so tsql_str receives three each time: str(x) becomes
    // tsql_str(x,10,0).
    std::string length = f.args.size() > 1 ? b.AsInt(b.Arg(f, 1, scope)).sql : "10";
    std::string decimals = f.args.size() > 2 ? b.AsInt(b.Arg(f, 2, scope)).sql : "0";
    return b.Make("tsql_str(" + x.sql + "," + length + "," + decimals + ")", T(TypeId::VarChar, 8000));
}

// The pattern comes first and the searched text second, as in T-SQL.
BExpr PatIndex(Binder& b, const Expr& f, const Scope& scope) {
    return b.Make("tsql_patindex(" + b.AsText(b.Arg(f, 0, scope)).sql + "," + b.AsText(b.Arg(f, 1, scope)).sql + ")",
                  T(TypeId::Int));
}

BExpr QuoteName(Binder& b, const Expr& f, const Scope& scope) {
    std::string sql = "tsql_quotename(" + b.AsText(b.Arg(f, 0, scope)).sql;
    // Without a second argument the SQL call has one argument too, which leaves the choice of
    // delimiter to tsql_quotename.
    if (f.args.size() > 1) sql += "," + b.AsText(b.Arg(f, 1, scope)).sql;
    return b.Make(sql + ")", T(TypeId::NVarChar, 258));
}

BExpr Translate(Binder& b, const Expr& f, const Scope& scope) {
    BExpr s = b.AsText(b.Arg(f, 0, scope));
    // Characters are exchanged one for one, so the text keeps its type.
    return b.Make("tsql_translate(" + s.sql + "," + b.AsText(b.Arg(f, 1, scope)).sql + "," +
                      b.AsText(b.Arg(f, 2, scope)).sql + ")",
                  s.type);
}

BExpr Difference(Binder& b, const Expr& f, const Scope& scope) {
    return b.Make(
        "tsql_difference(" + b.AsText(b.Arg(f, 0, scope)).sql + "," + b.AsText(b.Arg(f, 1, scope)).sql + ")",
        T(TypeId::Int));
}

// TRIM(text): the blanks at both ends.
BExpr Trim(Binder& b, const Expr& f, const Scope& scope) {
    BExpr s = b.AsText(b.Arg(f, 0, scope));
    // Naming the blank limits the trimming to it: tabs and line breaks at the ends stay.
    return b.Make("trim(" + s.sql + ",' ')", s.type);
}

BExpr StringAgg(Binder& b, const Expr& f, const Scope& scope) {
    BExpr x = b.AsText(b.Arg(f, 0, scope));
    BExpr sep = b.AsText(b.Arg(f, 1, scope));
    // group_concat skips null texts and gives null when none is left. The call goes through b.Agg,
    // unlike the scalar functions here. A varchar(50) argument gives varchar(8000), since many
    // rows are joined.
    return b.Agg(b.Make("group_concat(" + x.sql + "," + sep.sql + ")", TextResult(x)));
}

}  // namespace

void AddTextBuiltIns(BuiltInTable& table) {
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in BuiltIn.
    table.insert({
        {"ascii", {1, 1, [](Binder& b, const Expr& f, const Scope& s) { return OfText(b, f, s, "tsql_ascii", T(TypeId::Int)); }}},
        {"unicode",
         {1, 1, [](Binder& b, const Expr& f, const Scope& s) { return OfText(b, f, s, "tsql_unicode", T(TypeId::Int)); }}},
        {"nchar",
         {1, 1,
          [](Binder& b, const Expr& f, const Scope& s) {
              // The argument is a character code, so it is bound as an integer; OfText would turn
              // it into text.
              return b.Make("tsql_nchar(" + b.AsInt(b.Arg(f, 0, s)).sql + ")", T(TypeId::NChar, 1));
          }}},
        {"soundex",
         {1, 1, [](Binder& b, const Expr& f, const Scope& s) { return OfText(b, f, s, "tsql_soundex", T(TypeId::VarChar, 4)); }}},
        {"concat", {2, 254, Concat}},
        {"concat_ws", {3, 126, ConcatWs}},
        {"replicate", {2, 2, Replicate}},
        {"space", {1, 1, Space}},
        {"reverse", {1, 1, Reverse}},
        {"stuff", {4, 4, Stuff}},
        {"str", {1, 3, Str}},
        {"patindex", {2, 2, PatIndex}},
        {"quotename", {1, 2, QuoteName}},
        {"translate", {3, 3, Translate}},
        {"difference", {2, 2, Difference}},
        {"trim", {1, 1, Trim}},
        {"string_agg", {2, 2, StringAgg}},
    });
}

}  // namespace tsql::bind
