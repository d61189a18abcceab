#pragma once
// What the engine's SQLite functions share: reading a text argument,
// answering a text or an error, and registering a table of functions.
#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tsql {

inline std::string_view TextArg(sqlite3_value* v) {
    auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

inline void ResultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

inline void Err(sqlite3_context* ctx, const std::string& msg) {
    sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

struct SqlFunction {
    const char* name;
    int args;  // -1: any number
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

// Remembers a function whose value changes from call to call, for
// IsVolatileFunction (sqlite_functions.h).
void NoteVolatileFunction(const char* name);

// Registers the functions on the connection, each with `userData`.
template <std::size_t N>
void CreateFunctions(sqlite3* db, const SqlFunction (&functions)[N], void* userData) {
    for (const auto& f : functions) {
        if (!f.deterministic) NoteVolatileFunction(f.name);
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.args, flags, userData, f.fn, nullptr, nullptr, nullptr);
    }
}

}  // namespace tsql
