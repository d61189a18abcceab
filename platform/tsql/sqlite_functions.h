#pragma once
// What every connection of the engine gets: the database collation, the
// T-SQL functions the translator calls, and the guard that keeps SQLite's
// own escape hatches (ATTACH, PRAGMA, extensions, writes to its schema)
// out of reach of client statements.
#include <atomic>
#include <string>
#include <vector>

struct sqlite3;

namespace tsql {

// Per-connection state the functions and the guard read.
struct ConnectionState {
    // Statements the engine itself issues (catalog writes, DDL) run trusted.
    bool trusted = false;
    // getdate() is fixed for the duration of a statement, as SQL Server has it.
    std::string statementTime;
    int transactionDepth = 0;
    // While the engine prepares a statement: the tables it writes (lower
    // case; "*" for a change of the schema), for the database's WriteClock.
    std::vector<std::string>* writes = nullptr;
    // While the engine prepares a derived table it may keep: what it reads
    // (kept_results.h).
    struct ReadProbe* probe = nullptr;
};

// A SQL function whose value changes from call to call (getdate(), newid(),
// rand(), SQLite's random() and date functions): its results are never kept.
bool IsVolatileFunction(const char* name);

// Configures a freshly opened connection: defensive mode, no extension
// loading, untrusted schema, collation, functions and the guard. `state`
// must outlive the connection; null gives a connection without the guard
// (tools that check a file: integrity checks, benchmarks).
// It also gets the triggers that keep the substring indexes of the file
// (search_index.h); throws Error when they cannot be made.
void ConfigureConnection(sqlite3* db, ConnectionState* state);

// The functions behind the text, math and date built-ins that SQLite lacks
// (sqlite_builtins.cpp); part of ConfigureConnection.
void RegisterBuiltInFunctions(sqlite3* db);

}  // namespace tsql
