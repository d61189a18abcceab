// SQL Server's date functions beyond those of builtin_functions.cpp. The
// engine has no date type of its own: a date comes as a datetime at
// midnight.
#include "platform/tsql/builtin_table.h"

namespace tsql::bind {
namespace {

// Turns calls of date functions into SQL text that calls tsql_ functions at run time. Each binder
// converts its arguments with the Binder helpers, joins their SQL into one call and gives the
// result a T-SQL type. AddDateBuiltIns enters the binders in the shared table with their argument
// limits, which Binder::Function checks before it calls one.
BExpr DateName(Binder& b, const Expr& f, const Scope& scope) {
    const std::string part = b.DatePartName(f, 0);
    BExpr d = b.AsDateTime(b.Arg(f, 1, scope));
    return b.Make("tsql_datename(" + part + "," + d.sql + ")", T(TypeId::NVarChar, 30));
}

// DATEFROMPARTS, DATETIMEFROMPARTS, SMALLDATETIMEFROMPARTS: the parts in
// order; parts a type has not are 0.
BExpr FromParts(Binder& b, const Expr& f, const Scope& scope) {
    const bool small = f.text == "smalldatetimefromparts";
    const char* kind = f.text == "datefromparts" ? "date" : small ? "smalldatetime" : "datetime";
    std::string sql = std::string("tsql_fromparts('") + kind + "'";
    // The loop takes whatever count the call has, so the limits in the table (3, 7 or 5) alone fix
    // how many parts reach tsql_fromparts.
    for (size_t i = 0; i < f.args.size(); ++i) sql += "," + b.AsInt(b.Arg(f, i, scope)).sql;
    return b.Make(sql + ")", T(small ? TypeId::SmallDateTime : TypeId::DateTime));
}

BExpr EndOfMonth(Binder& b, const Expr& f, const Scope& scope) {
    BExpr d = b.AsDateTime(b.Arg(f, 0, scope));
    const std::string months = f.args.size() > 1 ? b.AsInt(b.Arg(f, 1, scope)).sql : "0";
    return b.Make("tsql_eomonth(" + d.sql + "," + months + ")", T(TypeId::DateTime));
}

BExpr UtcNow(Binder& b, const Expr&, const Scope&) {
    return b.Make("tsql_utcnow()", T(TypeId::DateTime));
}

BExpr IsDate(Binder& b, const Expr& f, const Scope& scope) {
    BExpr x = b.Arg(f, 0, scope);
    // A value already typed as a date needs no parsing: the null test gives 1 or 0, never NULL.
    if (x.type.IsDateTime()) return b.Make("(" + x.sql + " IS NOT NULL)", T(TypeId::Int));
    return b.Make("tsql_isdate(" + b.AsText(x).sql + ")", T(TypeId::Int));
}

BExpr DateDiffBig(Binder& b, const Expr& f, const Scope& scope) {
    const std::string part = b.DatePartName(f, 0);
    BExpr x = b.AsDateTime(b.Arg(f, 1, scope)), y = b.AsDateTime(b.Arg(f, 2, scope));
    // datediff calls the same SQL function with a further argument of 32 and is typed int; here
    // that argument is left out and the result is bigint.
    return b.Make("tsql_datediff(" + part + "," + x.sql + "," + y.sql + ")", T(TypeId::BigInt));
}

}  // namespace

void AddDateBuiltIns(BuiltInTable& table) {
    table.insert({
        {"datename", {2, 2, DateName}},
        {"datefromparts", {3, 3, FromParts}},
        {"datetimefromparts", {7, 7, FromParts}},
        {"smalldatetimefromparts", {5, 5, FromParts}},
        {"eomonth", {1, 2, EndOfMonth}},
        {"getutcdate", {0, 0, UtcNow}},
        {"sysutcdatetime", {0, 0, UtcNow}},
        {"isdate", {1, 1, IsDate}},
        {"datediff_big", {3, 3, DateDiffBig}},
    });
}

}  // namespace tsql::bind
