// The built-in functions: one table, each entry with its typing and its
// SQLite emission side by side.
#include "platform/tsql/binder.h"
#include "platform/tsql/builtin_table.h"

#include "platform/tsql/collation.h"
#include "platform/tsql/convert.h"
#include "platform/tsql/datetime.h"
#include "platform/tsql/decimal.h"
#include "platform/tsql/parser.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace tsql::bind {

// Turns a parsed built-in call into a BExpr, which pairs SQLite text with its T-SQL type.
// Binder::Function finds the name in one table, checks the argument count and calls the entry's
// binder; that binds arguments through Arg, converts them with helpers such as AsText or AsInt,
// and joins the pieces through Make. Values are mostly worked out later, when SQLite runs the
// text, so checks that depend on them, such as RangeCheckedSql, are written into the SQL. The
// table is built once, on first use, and shared by later calls.
BExpr Binder::Arg(const Expr& f, size_t i, const Scope& scope) {
    if (i >= f.args.size())
        Fail("The " + f.text + " function requires " + Num(static_cast<std::int64_t>(i + 1)) + " argument(s).", 174);
    return Bind(*f.args[i], scope);
}

// Both limits are inclusive. The message names the lower one even when there are too many
// arguments: left with three reports that it requires 2.
void Binder::ArgCount(const Expr& f, size_t lo, size_t hi) {
    if (f.args.size() < lo || f.args.size() > hi)
        Fail("The " + f.text + " function requires " + Num(static_cast<std::int64_t>(lo)) + " argument(s).", 174);
}

// Text passes through with its own type, and its size matters: left, right and substring copy it
// to their result. A bare NULL becomes varchar(1), and other types get varchar(8000).
BExpr Binder::AsText(const BExpr& e) {
    if (e.type.IsText()) return e;
    if (e.type.id == TypeId::Null) return Convert(e, T(TypeId::VarChar, 1));
    return Convert(e, T(TypeId::VarChar, 8000));
}

// Members of the integer family keep their own width, so a bigint argument is not narrowed to int
// here; other types are converted to int.
BExpr Binder::AsInt(const BExpr& e) {
    return IsIntFamily(e.type.id) ? e : Convert(e, T(TypeId::Int));
}

// A smalldatetime that counts as a date type is not widened, which is why dateadd still tests for
// that type after calling this.
BExpr Binder::AsDateTime(const BExpr& e) {
    return e.type.IsDateTime() ? e : Convert(e, T(TypeId::DateTime));
}

// Reads the date part from the syntax tree instead of binding it: the day in datediff(day, ...)
// parses as a column name, and binding would look for such a column. A string literal is accepted
// too; other expressions leave the name empty. PartFromName only decides whether the name is
// known. What is returned is the name as written, lower-cased and quoted, so DAY becomes 'day' and
// the SQL functions must understand the same spellings.
std::string Binder::DatePartName(const Expr& f, size_t i) {
    if (i >= f.args.size()) Fail("The " + f.text + " function requires 3 argument(s).", 174);
    const Expr& p = *f.args[i];
    std::string name = p.kind == Expr::Kind::Column ? p.parts.back() : p.kind == Expr::Kind::String ? p.text : "";
    auto part = dt::PartFromName(name);
    if (!part) Fail("Invalid parameter 1 specified for " + f.text + ".", 9810);
    return Quote(LowerAscii(name));
}

// Sets only the text and the type; an aggregate must also go through Agg to be marked as one.
BExpr Binder::Make(std::string sql, SqlType t) {
    BExpr r;
    r.sql = std::move(sql);
    r.type = t;
    return r;
}

BExpr Binder::Agg(BExpr e) {
    e.aggregate = true;
    return e;
}

namespace {

// The trailing blank lets the result stand directly before the argument, and the empty string
// leaves the call unchanged.
std::string Distinct(const Expr& f) {
    return f.distinct ? "DISTINCT " : "";
}

BExpr Count(Binder& b, const Expr& f, const Scope& scope) {
    SqlType t = T(f.text == "count" ? TypeId::Int : TypeId::BigInt);
    // COUNT(*) has no argument to bind, so this must return before args[0] is read.
    if (f.star) return b.Agg(b.Make("COUNT(*)", t));
    BExpr a = b.Bind(*f.args[0], scope);
    // The collation decides which texts are equal, so it matters only with DISTINCT; a plain COUNT
    // merely skips nulls.
    return b.Agg(b.Make("COUNT(" + Distinct(f) + a.sql + (a.type.IsText() && f.distinct ? kCollate : "") + ")", t));
}

// Types the result first, then emits one form for each group of types. Text, bit, date and
// uniqueidentifier arguments are refused while binding, before any SQL is run.
BExpr SumOrAvg(Binder& b, const Expr& f, const Scope& scope) {
    const std::string& n = f.text;
    std::string distinct = Distinct(f);
    BExpr a = b.Bind(*f.args[0], scope);
    if (a.type.IsText() || a.type.id == TypeId::Bit || a.type.IsDateTime() || a.type.id == TypeId::UniqueIdentifier)
        Fail("Operand data type " + TypeWord(a.type) + " is invalid for " + n + " operator.", 8117);
    SqlType t = a.type;
    // Narrower integers total as int, while bigint stays bigint. A decimal gets the full 38 digits
    // and keeps its scale: decimal(10,2) sums to decimal(38,2).
    if (IsIntFamily(t.id) && t.id != TypeId::BigInt) t = T(TypeId::Int);
    if (t.id == TypeId::Decimal) t.precision = 38;
    // SQLite sums 64-bit integers: a sum of ints is checked against int.
    if (n == "sum") {
        const std::string sum = "SUM(" + distinct + a.sql + ")";
        return b.Agg(b.Make(t.id == TypeId::Int ? RangeCheckedSql(sum, t)
                            : IsFloat(t.id)     ? "tsql_ffinite(" + sum + ")"
                                                : sum,
                            t));
    }
    // Dividing two integers in SQLite cuts the fraction off: the average of 1 and 2 is 3/2, which
    // gives 1. DISTINCT has to stand in both aggregates: for 2, 2, 4 they give 6/2 = 3. With no
    // non-null rows the SUM is NULL, and so is the result.
    if (IsIntFamily(t.id)) return b.Agg(b.Make("(SUM(" + distinct + a.sql + ")/COUNT(" + distinct + a.sql + "))", t));
    // SQLite sums floats past their range into an infinity, where SQL
    // Server stops.
    if (IsFloat(t.id)) return b.Agg(b.Make("tsql_ffinite(AVG(" + distinct + a.sql + "))", t));
    // The average has at least six decimals: decimal(10,2) gives decimal(38,6), while a scale of 8
    // stays 8. Money keeps its own type and scale.
    int s = std::max(6, t.scale);
    SqlType rt = t.id == TypeId::Money ? t : T(TypeId::Decimal, 0, 38, s);
    // tsql_ddiv gets the scale of each operand after it: the sum has that of the argument, the
    // count has 0. The last argument is the result's scale and must agree with rt.
    return b.Agg(b.Make("tsql_ddiv(SUM(" + distinct + a.sql + ")," + Num(t.scale) + ",COUNT(" + distinct + a.sql +
                            "),0," + Num(rt.scale) + ")",
                        rt));
}

BExpr MinOrMax(Binder& b, const Expr& f, const Scope& scope) {
    BExpr a = b.Bind(*f.args[0], scope);
    std::string fn = f.text == "min" ? "MIN(" : "MAX(";
    // The order of texts depends on the collation, so it is attached inside the aggregate. The
    // result keeps the argument's type.
    return b.Agg(b.Make(fn + a.sql + (a.type.IsText() ? kCollate : "") + ")", a.type));
}

BExpr GetDate(Binder& b, const Expr&, const Scope&) {
    return b.Make("tsql_getdate()", T(TypeId::DateTime));
}

// The count may be an expression known only at run time, so it cannot narrow the result's size;
// the source's size serves as the upper bound.
BExpr LeftOrRight(Binder& b, const Expr& f, const Scope& scope) {
    BExpr s = b.AsText(b.Arg(f, 0, scope));
    std::string k = b.AsInt(b.Arg(f, 1, scope)).sql;
    if (f.text == "left") return b.Make("tsql_substring(" + s.sql + ",1," + k + ")", T(TypeId::VarChar, s.type.size));
    return b.Make("tsql_right(" + s.sql + "," + k + ")", T(TypeId::VarChar, s.type.size));
}

// ltrim, rtrim, upper, lower: the text's own type; the trims cut blanks only.
BExpr TextToText(Binder& b, const Expr& f, const Scope& scope) {
    BExpr s = b.AsText(b.Arg(f, 0, scope));
    bool trim = f.text == "ltrim" || f.text == "rtrim";
    // The T-SQL name goes into the SQL as it stands, since SQLite has functions of the same four
    // names. A name added to this binder must exist there too.
    return b.Make(f.text + "(" + s.sql + (trim ? ",' ')" : ")"), s.type);
}

// Integers are already whole and come back untouched. Exact types stay exact with scale 0, so
// 12.34 of a decimal(5,2) becomes 13 as decimal(38,0) under ceiling. Everything else is worked out
// as float.
BExpr CeilingOrFloor(Binder& b, const Expr& f, const Scope& scope) {
    BExpr a = b.Arg(f, 0, scope);
    std::string which = f.text == "ceiling" ? "ceil" : "floor";
    if (IsIntFamily(a.type.id)) return a;
    if (a.type.IsExact())
        return b.Make("tsql_d" + which + "(" + a.sql + "," + Num(a.type.scale) + ")",
                      T(a.type.id == TypeId::Decimal ? TypeId::Decimal : a.type.id, 0, 38, 0));
    BExpr x = Convert(a, T(TypeId::Float));
    return b.Make("tsql_f" + which + "(" + x.sql + ")", T(TypeId::Float));
}

BExpr YearMonthDay(Binder& b, const Expr& f, const Scope& scope) {
    BExpr d = b.AsDateTime(b.Arg(f, 0, scope));
    // The positions rely on dates being text that begins like 2024-03-15: counted from 1, the
    // month is two characters from 6, and the cast turns 03 into 3. A change to that text form
    // would break this.
    const char* pos = f.text == "year" ? "1,4" : f.text == "month" ? "6,2" : "9,2";
    return b.Make("CAST(substr(" + d.sql + "," + pos + ") AS INTEGER)", T(TypeId::Int));
}

// An entry holds the least and greatest argument count, the binder, and optionally whether a star
// may replace the argument. Binders that serve several names tell them apart by f.text and treat
// unmatched names as the last case: in Count, any name but count gives bigint. Check those
// branches before adding a name.
BuiltInTable CoreBuiltIns() {
    return {
        // aggregates
        {"count", {1, 1, Count, true}},
        {"count_big", {1, 1, Count, true}},
        {"sum", {1, 1, SumOrAvg}},
        {"avg", {1, 1, SumOrAvg}},
        {"min", {1, 1, MinOrMax}},
        {"max", {1, 1, MinOrMax}},
        // dates
        {"getdate", {0, 0, GetDate}},
        {"current_timestamp", {0, 0, GetDate}},
        {"sysdatetime", {0, 0, GetDate}},
        {"datediff",
         {3, 3,
          [](Binder& b, const Expr& f, const Scope& scope) {
              std::string part = b.DatePartName(f, 0);
              BExpr x = b.AsDateTime(b.Arg(f, 1, scope)), y = b.AsDateTime(b.Arg(f, 2, scope));
              // The 32 goes with the int result type; datediff_big leaves it out and returns
              // bigint.
              return b.Make("tsql_datediff(" + part + "," + x.sql + "," + y.sql + ",32)", T(TypeId::Int));
          }}},
        {"dateadd",
         {3, 3,
          [](Binder& b, const Expr& f, const Scope& scope) {
              std::string part = b.DatePartName(f, 0);
              BExpr k = b.AsInt(b.Arg(f, 1, scope)), d = b.AsDateTime(b.Arg(f, 2, scope));
              std::string s = "tsql_dateadd(" + part + "," + k.sql + "," + d.sql + ")";
              // The result keeps the type of the date argument, so a smalldatetime is passed
              // through tsql_cdt as well before it is labelled as one.
              if (d.type.id == TypeId::SmallDateTime) s = "tsql_cdt(" + s + ",1)";
              return b.Make(s, d.type);
          }}},
        {"datepart",
         {2, 2,
          [](Binder& b, const Expr& f, const Scope& scope) {
              std::string part = b.DatePartName(f, 0);
              BExpr d = b.AsDateTime(b.Arg(f, 1, scope));
              return b.Make("tsql_datepart(" + part + "," + d.sql + ")", T(TypeId::Int));
          }}},
        {"year", {1, 1, YearMonthDay}},
        {"month", {1, 1, YearMonthDay}},
        {"day", {1, 1, YearMonthDay}},
        // nulls
        {"isnull",
         {2, 2,
          [](Binder& b, const Expr& f, const Scope& scope) {
              BExpr x = b.Arg(f, 0, scope), y = b.Arg(f, 1, scope);
              // The first argument sets the type and the second is converted to it, unlike
              // coalesce, which looks for a common type. Only a bare NULL in first place lets the
              // second decide.
              SqlType t = x.type.id == TypeId::Null ? y.type : x.type;
              return b.Make("ifnull(" + Convert(x, t).sql + "," + Convert(y, t).sql + ")", t);
          }}},
        {"coalesce",
         {1, kAny,
          [](Binder& b, const Expr& f, const Scope& scope) {
              std::vector<BExpr> xs;
              SqlType t = T(TypeId::Null);
              // Conversion waits for a second loop because the common type is known only once the
              // last argument is bound.
              for (size_t i = 0; i < f.args.size(); ++i) {
                  xs.push_back(b.Arg(f, i, scope));
                  t = CommonType(t, xs.back().type);
              }
              std::string s = "coalesce(";
              for (size_t i = 0; i < xs.size(); ++i) s += (i ? "," : "") + Convert(xs[i], t).sql;
              // SQLite's coalesce needs at least two arguments; the added NULL satisfies it
              // without changing the value.
              if (xs.size() == 1) s += ",NULL";
              return b.Make(s + ")", t);
          }}},
        {"nullif",
         {2, 2,
          [](Binder& b, const Expr& f, const Scope& scope) {
              BExpr x = b.Arg(f, 0, scope), y = b.Arg(f, 1, scope);
              // If either side is NULL the result is still right: a null y makes the test not true
              // and yields x, and a null x yields NULL either way. The SQL of x is written twice,
              // and its type alone sets the result's.
              return b.Make("(CASE WHEN " + b.Compare(x, "=", y) + " THEN NULL ELSE " + x.sql + " END)", x.type);
          }}},
        // texts
        {"len",
         {1, 1,
          [](Binder& b, const Expr& f, const Scope& scope) {
              return b.Make("tsql_len(" + b.AsText(b.Arg(f, 0, scope)).sql + ")", T(TypeId::Int));
          }}},
        {"datalength",
         {1, 1,
          [](Binder& b, const Expr& f, const Scope& scope) {
              BExpr a = b.Arg(f, 0, scope);
              // SQLite's length counts characters for text but bytes for a blob, hence the cast.
              if (IsBinaryType(a.type.id)) return b.Make("length(CAST(" + a.sql + " AS BLOB))", T(TypeId::Int));
              return b.Make("tsql_datalength(" + b.AsText(a).sql + ")", T(TypeId::Int));
          }}},
        {"charindex",
         {2, 3,
          [](Binder& b, const Expr& f, const Scope& scope) {
              std::string s =
                  "tsql_charindex(" + b.AsText(b.Arg(f, 0, scope)).sql + "," + b.AsText(b.Arg(f, 1, scope)).sql;
              if (f.args.size() > 2) s += "," + b.AsInt(b.Arg(f, 2, scope)).sql;
              return b.Make(s + ")", T(TypeId::Int));
          }}},
        // Codes above 127 are only lead bytes in the code page, so they have
        // no character of their own; SQL Server gives NULL past 255.
        {"char",
         {1, 1,
          [](Binder& b, const Expr& f, const Scope& scope) {
              BExpr k = b.AsInt(b.Arg(f, 0, scope));
              // A CASE without ELSE yields NULL, so char(200) is NULL, as is a NULL code.
              return b.Make("(CASE WHEN " + k.sql + " BETWEEN 0 AND 127 THEN char(" + k.sql + ") END)",
                            T(TypeId::Char, 1));
          }}},
        {"substring",
         {3, 3,
          [](Binder& b, const Expr& f, const Scope& scope) {
              BExpr s = b.AsText(b.Arg(f, 0, scope));
              return b.Make("tsql_substring(" + s.sql + "," + b.AsInt(b.Arg(f, 1, scope)).sql + "," +
                                b.AsInt(b.Arg(f, 2, scope)).sql + ")",
                            T(TypeId::VarChar, s.type.size));
          }}},
        {"left", {2, 2, LeftOrRight}},
        {"right", {2, 2, LeftOrRight}},
        {"replace",
         {3, 3,
          [](Binder& b, const Expr& f, const Scope& scope) {
              BExpr s = b.AsText(b.Arg(f, 0, scope));
              // A replacement may be longer than what it replaces, so the source's size is no
              // bound and 8000 is used.
              return b.Make("tsql_replace(" + s.sql + "," + b.AsText(b.Arg(f, 1, scope)).sql + "," +
                                b.AsText(b.Arg(f, 2, scope)).sql + ")",
                            T(TypeId::VarChar, 8000));
          }}},
        {"ltrim", {1, 1, TextToText}},
        {"rtrim", {1, 1, TextToText}},
        {"upper", {1, 1, TextToText}},
        {"lower", {1, 1, TextToText}},
        // numbers
        {"abs",
         {1, 1,
          [](Binder& b, const Expr& f, const Scope& scope) {
              BExpr a = b.Arg(f, 0, scope);
              if (!a.type.IsNumeric()) a = Convert(a, T(TypeId::Float));
              // abs of the smallest value of an integer type leaves it.
              std::string sql = "abs(" + a.sql + ")";
              // For a smallint, abs(-32768) is 32768, one more than the type holds. Types without
              // an integer width skip the check.
              if (IntWidth(a.type.id) > 0) sql = RangeCheckedSql(sql, a.type);
              return b.Make(sql, a.type);
          }}},
        {"round",
         {2, 3,
          [](Binder& b, const Expr& f, const Scope& scope) {
              BExpr a = b.Arg(f, 0, scope);
              BExpr d = b.AsInt(b.Arg(f, 1, scope));
              // Without a third argument 0 is passed, so the SQL functions get this argument in
              // either case.
              std::string trunc = f.args.size() > 2 ? b.AsInt(b.Arg(f, 2, scope)).sql : "0";
              if (a.type.IsText()) a = Convert(a, T(TypeId::Float));
              if (a.type.IsExact() || IsIntFamily(a.type.id)) {
                  // Rounding up may carry a value out of its type: 999.5 of a
                  // decimal(4,1) to 1000.0, an int to tens past its range.
                  std::string sql = "tsql_dround(" + a.sql + "," + Num(ScaleOf(a.type)) + "," + d.sql + "," + trunc + ")";
                  // The int 2147483647 rounded to tens is 2147483650, past the limit of
                  // 2147483647. Bigint is left out of this range check but still goes through
                  // DigitsCheckedSql, as the other exact types do.
                  if (IntWidth(a.type.id) > 0 && a.type.id != TypeId::BigInt) sql = RangeCheckedSql(sql, a.type);
                  sql = DigitsCheckedSql(sql, a.type);
                  return b.Make(sql, a.type);
              }
              return b.Make("tsql_fround(" + a.sql + "," + d.sql + "," + trunc + ")", T(TypeId::Float));
          }}},
        {"ceiling", {1, 1, CeilingOrFloor}},
        {"floor", {1, 1, CeilingOrFloor}},
        {"isnumeric",
         {1, 1,
          [](Binder& b, const Expr& f, const Scope& scope) {
              return b.Make("tsql_isnumeric(" + b.AsText(b.Arg(f, 0, scope)).sql + ")", T(TypeId::Int));
          }}},
        // the catalog and the system
        {"newid",
         {0, 0,
          [](Binder& b, const Expr&, const Scope&) { return b.Make("tsql_newid()", T(TypeId::UniqueIdentifier)); }}},
        {"object_id",
         {1, 2,
          [](Binder& b, const Expr& f, const Scope& scope) {
              BExpr a = b.AsText(b.Arg(f, 0, scope));
              // The argument's SQL lands inside the subquery and may name outer columns, so the
              // alias needs a name that queries are unlikely to use. When no object matches, the
              // subquery yields NULL.
              return b.Make("(SELECT \"__o\".id FROM sysobjects AS \"__o\" WHERE \"__o\".name=tsql_objname(" + a.sql +
                                ") AND \"__o\".parent_obj=0)",
                            T(TypeId::Int));
          }}},
        {"objectproperty",
         {2, 2,
          [](Binder& b, const Expr& f, const Scope& scope) {
              BExpr id = b.AsInt(b.Arg(f, 0, scope));
              BExpr prop = b.Arg(f, 1, scope);
              // The property chooses which SQL is written, so its value must be known while
              // binding. Folding comes before the isConst test for that reason; a property that is
              // still not constant text gives NULL.
              Folded(prop);
              if (!prop.isConst || prop.value.kind != Value::Kind::Text) return b.Make("NULL", T(TypeId::Int));
              std::string p = LowerAscii(prop.value.text);
              std::string test;
              if (p == "isusertable" || p == "istable")
                  test = "\"__o\".type='U'";
              else if (p == "isprimarykey")
                  test = "\"__o\".type='K'";
              else if (p == "isdefaultcnst")
                  test = "\"__o\".type='D'";
              else if (p == "isconstraint")
                  test = "\"__o\".type IN ('K','D','UQ')";
              else
                  return b.Make("NULL", T(TypeId::Int));
              // An id with no row in sysobjects gives NULL, since the subquery is then empty; 0
              // means the object exists but is of another type.
              return b.Make("(SELECT CASE WHEN " + test +
                                " THEN 1 ELSE 0 END FROM sysobjects AS \"__o\" WHERE \"__o\".id=" + id.sql + ")",
                            T(TypeId::Int));
          }}},
        {"db_name",
         {0, kAny,
          [](Binder& b, const Expr&, const Scope&) {
              // The name comes from the binder's context, so the result is a constant fixed while
              // binding.
              return Const(Value::Str(b.Context().databaseName), T(TypeId::VarChar, 128));
          }}},
        // choices
        {"iif",
         {3, 3,
          [](Binder& b, const Expr& f, const Scope& scope) {
              // A test that comes out NULL falls to ELSE and picks the third argument. Both
              // results are converted to one type, so the column's type does not depend on the
              // row.
              const std::string test = b.Truth(b.Arg(f, 0, scope));
              BExpr x = b.Arg(f, 1, scope), y = b.Arg(f, 2, scope);
              const SqlType t = CommonType(x.type, y.type);
              return b.Make("(CASE WHEN " + test + " THEN " + Convert(x, t).sql + " ELSE " + Convert(y, t).sql + " END)",
                            t);
          }}},
        {"choose",
         {2, kAny,
          [](Binder& b, const Expr& f, const Scope& scope) {
              const std::string index = b.AsInt(b.Arg(f, 0, scope)).sql;
              std::vector<BExpr> xs;
              SqlType t = T(TypeId::Null);
              for (size_t i = 1; i < f.args.size(); ++i) {
                  xs.push_back(b.Arg(f, i, scope));
                  t = CommonType(t, xs.back().type);
              }
              // The index is written once, as the operand of the CASE, and choices count from 1:
              // choose(2,'a','b') compares 2 with 1, then with 2, and gives b. Without an ELSE, an
              // index that is NULL or out of range gives NULL.
              std::string s = "(CASE " + index;
              for (size_t i = 0; i < xs.size(); ++i)
                  s += " WHEN " + Num(static_cast<std::int64_t>(i + 1)) + " THEN " + Convert(xs[i], t).sql;
              return b.Make(s + " END)", t);
          }}},
    };
}

const BuiltInTable& BuiltIns() {
    // The static is filled on the first call, and C++ makes that initialization run once even with
    // several threads. It is const afterwards, so iterators into it stay valid.
    static const BuiltInTable table = [] {
        BuiltInTable t = CoreBuiltIns();
        AddTextBuiltIns(t);
        AddMathBuiltIns(t);
        AddDateBuiltIns(t);
        return t;
    }();
    return table;
}

}  // namespace

// The name must arrive in lower case, because the binders compare f.text with lower-case literals.
BExpr Binder::Function(const Expr& f, const Scope& scope) {
    auto it = BuiltIns().find(f.text);
    // Fail must not return: the next line dereferences the iterator.
    if (it == BuiltIns().end()) Fail("'" + f.text + "' is not a recognized built-in function name.", 195);
    const BuiltIn& fn = it->second;
    // The table lets coalesce take a single argument, so ArgCount would report 1 for an empty
    // call; testing here first makes the message say 2.
    if (f.text == "coalesce" && f.args.empty()) Fail("The coalesce function requires 2 argument(s).", 174);
    // count(*) would fail the minimum of one argument, so the check is skipped, but only where the
    // entry allows a star.
    if (!(f.star && fn.star)) ArgCount(f, fn.minArgs, fn.maxArgs);
    return fn.bind(*this, f, scope);
}

}  // namespace tsql::bind
