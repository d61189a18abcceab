#pragma once
// The table of the built-in functions: each entry the arguments a function
// takes and how a call is typed and written in SQLite's SQL, side by side.
// builtin_functions.cpp holds the table and the functions the clients'
// statements use most; builtin_text.cpp, builtin_math.cpp and
// builtin_date.cpp add the rest of SQL Server's text, math and date
// functions.
#include "platform/tsql/binder.h"

#include <cstddef>
#include <map>
#include <string_view>

namespace tsql::bind {

struct BuiltIn {
    size_t minArgs, maxArgs;
    BExpr (*bind)(Binder& b, const Expr& f, const Scope& scope);
    bool star = false;  // f(*) is a call of its own
};

inline constexpr size_t kAny = static_cast<size_t>(-1);

using BuiltInTable = std::map<std::string_view, BuiltIn>;

void AddTextBuiltIns(BuiltInTable& table);
void AddMathBuiltIns(BuiltInTable& table);
void AddDateBuiltIns(BuiltInTable& table);

}  // namespace tsql::bind
