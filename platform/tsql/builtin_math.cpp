// SQL Server's math functions beyond abs, ceiling, floor and round.
#include "platform/tsql/builtin_table.h"


namespace tsql::bind {
namespace {

// Spliced into the SQL as a literal, so SQLite reads it as a REAL.
constexpr const char* kPi = "3.141592653589793";

// Binds argument i afresh on each call and hands back only its SQL; a caller that needs the
// argument's own type has to ask b.Arg for it separately.
std::string AsFloat(Binder& b, const Expr& f, size_t i, const Scope& scope) {
    return Convert(b.Arg(f, i, scope), T(TypeId::Float)).sql;
}

// acos, sin, sqrt... : a float of a float.
BExpr FloatOfFloat(Binder& b, const Expr& f, const Scope& scope) {
    // The function's name travels as a quoted text, so sin(x) becomes tsql_fmath('sin',x), with x
    // converted to float first.
    return b.Make("tsql_fmath('" + f.text + "'," + AsFloat(b, f, 0, scope) + ")", T(TypeId::Float));
}

BExpr Log(Binder& b, const Expr& f, const Scope& scope) {
    // With one argument the name 'log' goes through unchanged; with two, 'logb' receives the value
    // first and the base second.
    if (f.args.size() == 1) return FloatOfFloat(b, f, scope);
    return b.Make("tsql_fmath('logb'," + AsFloat(b, f, 0, scope) + "," + AsFloat(b, f, 1, scope) + ")",
                  T(TypeId::Float));
}

BExpr Atn2(Binder& b, const Expr& f, const Scope& scope) {
    return b.Make("tsql_fmath('atn2'," + AsFloat(b, f, 0, scope) + "," + AsFloat(b, f, 1, scope) + ")",
                  T(TypeId::Float));
}

// The type SQL Server gives POWER, SIGN, DEGREES and RADIANS: that of the
// argument, small integers widened to int, texts taken as float.
SqlType NumericResult(const SqlType& t) {
    // The small integers have to be tested before the integer family, which would otherwise return
    // them unwidened. Of a decimal only the scale survives: decimal(5,2) gives precision 38, scale
    // 2.
    if (t.id == TypeId::Bit || t.id == TypeId::TinyInt || t.id == TypeId::SmallInt) return T(TypeId::Int);
    if (IsIntFamily(t.id)) return t;
    if (t.id == TypeId::Decimal) return T(TypeId::Decimal, 0, 38, t.scale);
    if (t.IsExact()) return t;
    return T(TypeId::Float);
}

// A float computed for a result of `type`: integers lose the fraction (and
// stop where they overflow), decimals are rounded to their scale.
std::string FromFloat(const std::string& sql, const SqlType& type) {
    if (IsIntFamily(type.id)) return RangeCheckedSql(sql, type);
    if (type.IsExact()) return "tsql_f2d(" + sql + "," + Num(type.scale) + ")";
    return sql;
}

// The first argument alone decides the result type: power(2, 0.5) is computed as 1.414... but
// typed int, so it yields 1.
BExpr Power(Binder& b, const Expr& f, const Scope& scope) {
    const SqlType t = NumericResult(b.Arg(f, 0, scope).type);
    const std::string value = "tsql_fmath('power'," + AsFloat(b, f, 0, scope) + "," + AsFloat(b, f, 1, scope) + ")";
    return b.Make(FromFloat(value, t), t);
}

BExpr DegreesOrRadians(Binder& b, const Expr& f, const Scope& scope) {
    const SqlType t = NumericResult(b.Arg(f, 0, scope).type);
    // The factors are 180/pi and pi/180. An int argument gives an int result: radians(180) is
    // 3.14... and ends as 3.
    const char* factor = f.text == "degrees" ? "57.29577951308232" : "0.017453292519943295";
    return b.Make(FromFloat("tsql_fchain(" + AsFloat(b, f, 0, scope) + ",'*'," + factor + ")", t), t);
}

BExpr Sign(Binder& b, const Expr& f, const Scope& scope) {
    BExpr x = b.Arg(f, 0, scope);
    if (x.type.IsText()) x = Convert(x, T(TypeId::Float));
    const SqlType t = NumericResult(x.type);
    // Each comparison yields 1 or 0, so -5 gives 0 - 1 = -1 and zero gives 0. A null makes both
    // comparisons null, and the result with them.
    const std::string sign = "((" + x.sql + " > 0) - (" + x.sql + " < 0))";
    if (IsFloat(t.id)) return b.Make("CAST(" + sign + " AS REAL)", t);
    // The plain -1, 0 or 1 has to be multiplied by the unit of the scale to be a value of type t.
    if (t.IsExact()) return b.Make("(" + sign + " * " + ScaleUnitSql(t.scale) + ")", t);
    return b.Make(sign, t);
}

BExpr Pi(Binder& b, const Expr&, const Scope&) {
    return b.Make(kPi, T(TypeId::Float));
}

BExpr Rand(Binder& b, const Expr& f, const Scope& scope) {
    if (f.args.empty()) return b.Make("tsql_rand()", T(TypeId::Float));
    return b.Make("tsql_rand(" + b.AsInt(b.Arg(f, 0, scope)).sql + ")", T(TypeId::Float));
}

}  // namespace

void AddMathBuiltIns(BuiltInTable& table) {
    // The map's keys are string_views, which stay valid because they point at string literals. The
    // two numbers bound the argument count; the binders index f.args relying on them.
    for (const char* name : {"acos", "asin", "atan", "cos", "cot", "exp", "log10", "sin", "sqrt", "square", "tan"})
        table.insert({name, {1, 1, FloatOfFloat}});
    table.insert({
        {"log", {1, 2, Log}},
        {"atn2", {2, 2, Atn2}},
        {"power", {2, 2, Power}},
        {"degrees", {1, 1, DegreesOrRadians}},
        {"radians", {1, 1, DegreesOrRadians}},
        {"sign", {1, 1, Sign}},
        {"pi", {0, 0, Pi}},
        {"rand", {0, 1, Rand}},
    });
}

}  // namespace tsql::bind
