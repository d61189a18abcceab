#pragma once
// Grouped derived tables kept between statements.
//
// The stock search joins the open quantities of all open order lines,
// grouped, whatever its key: grouping 100,000 lines on every search costs
// far more than the search. A session keeps the rows of such a derived table
// in a TEMP table, with an index on its first group key column, and reads
// them instead.
//
// What is kept: a derived table of one grouped SELECT that reaches no column
// outside itself (Translation::keptDerived), reads only the database's own
// tables (no TEMP or engine table, no substring index) and calls no function
// whose value changes from call to call (getdate(), newid(), rand()). Kept
// rows are read only outside a transaction, so that a session always sees its
// own uncommitted writes.
//
// Followed groupings: when the grouped rows come from base tables joined
// left to right (KeptRows) and the file is the process's alone, the session
// also keeps the joined rows, and brings rows and groups up to date from the
// rows that other sessions' writes changed (change_log.h, kept_rows.h), in
// the snapshot of the statement that reads them: a write costs the next
// search a look at the changed rows instead of grouping everything anew.
//
// When other kept rows are stale: every SQLite statement that writes a table
// (as SQLite reports it while preparing the statement: INSERT, UPDATE,
// DELETE, the writes of its triggers; a schema change counts as a write of
// every table) ticks the table in the database's WriteClock before it runs,
// and again once its transaction has ended. Kept rows are used only while
// none of their tables has ticked since they were made and no open
// transaction has written one (for followed groupings: while no schema has
// changed). Rows made while such a transaction was open, or while a table
// ticked, serve the statement that made them and are dropped. A file that
// other processes may write (not held by the process) also compares SQLite's
// data version; another file put at the database's path drops everything kept.
#include "platform/tsql/change_log.h"
#include "platform/tsql/translator.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tsql {

struct ConnectionState;

// Per database: how often and by whom each table has been written.
class WriteClock {
public:
    // The name that a schema change ticks: it counts for every table.
    static constexpr const char* kEveryTable = "*";
    struct Tick {
        std::uint64_t count = 0;
        int writers = 0;  // open transactions that have written the table
    };
    using Ticks = std::unordered_map<std::string, Tick>;
    using Stamps = std::vector<std::pair<std::string, std::uint64_t>>;

    void Begin(const std::string& table);
    void End(const std::string& table);
    Ticks Now() const;
    // True while no table of `stamps` has ticked and none is being written.
    bool Quiet(const Stamps& stamps) const;

    // Rows kept by all sessions of the database, for its cap.
    std::atomic<std::int64_t> keptRows{0};
    // Statements that read kept rows instead of grouping anew.
    std::atomic<std::uint64_t> keptReads{0};
    // Kept groupings brought up to date from changed rows, and made.
    std::atomic<std::uint64_t> keptRefreshes{0};
    std::atomic<std::uint64_t> keptMade{0};

private:
    mutable std::mutex mutex_;
    Ticks ticks_;
};

// The tables that a session's current transaction has written.
class WriteMarks {
public:
    WriteMarks(WriteClock& clock, ChangeLog& log, ChangeLog::Writer writer)
        : clock_(clock), log_(log), writer_(writer) {}
    ~WriteMarks() { Settle(); }
    WriteMarks(const WriteMarks&) = delete;
    WriteMarks& operator=(const WriteMarks&) = delete;

    // Before a statement that writes `tables` runs.
    void Note(const std::vector<std::string>& tables);
    // Once the transaction has ended, committed or rolled back.
    void Settle();

private:
    WriteClock& clock_;
    ChangeLog& log_;
    ChangeLog::Writer writer_;
    std::set<std::string> open_;
};

// What a derived table reads, noted by the connection's guard while the
// engine prepares it.
struct ReadProbe {
    std::vector<std::string> tables;  // lower case
    bool refused = false;             // a TEMP or engine table, a volatile function
};

// The kept rows of one session (connection).
class KeptResults {
public:
    struct Limits {
        std::int64_t databaseRows = 0;  // all sessions' rows; 0 keeps none
        bool heldByProcess = false;
    };
    // Binds the statement's literals (?N) to a statement of this connection.
    using Bind = std::function<void(sqlite3_stmt*)>;
    // The value of literal ?N of the statement being run.
    using LiteralOf = std::function<const Value&(int)>;

    KeptResults(sqlite3* db, ConnectionState& state, WriteClock& clock, ChangeLog& log, std::string path,
                Limits limits);
    ~KeptResults();
    KeptResults(const KeptResults&) = delete;
    KeptResults& operator=(const KeptResults&) = delete;

    bool Enabled() const { return limits_.databaseRows > 0; }

    // Inside a read transaction that nothing has read in yet: opens its
    // snapshot and gives `sql` with every derived table of `parts` that can
    // be kept read from its TEMP table, made now from this snapshot when
    // missing or stale, or brought up to date. `before` and `position` are
    // the clock and the change log as they were before the transaction
    // began.
    std::string Rewrite(const std::string& sql, const std::vector<KeptDerived>& parts, const WriteClock::Ticks& before,
                        std::uint64_t position, const LiteralOf& literal, const Bind& bind);
    // After the transaction: committed (kept rows made in it stay) or not.
    void Finish(bool committed);

private:
    struct Entry {
        std::string table;
        std::string rowsTable;  // the joined rows of a followed grouping; "" for others
        WriteClock::Stamps stamps;
        std::int64_t dataVersion = 0;
        std::int64_t rows = 0;  // in both tables
        std::uint64_t position = 0;  // of the change log, for a followed grouping
        std::uint64_t lastUse = 0;
    };

    std::string TableFor(const KeptDerived& part, const std::string& key, const WriteClock::Ticks& before,
                         std::uint64_t position, const Bind& bind);
    bool Serves(const std::string& key, Entry& e, const KeptDerived& part, std::uint64_t position, const Bind& bind);
    void Refresh(Entry& e, const KeptDerived& part, const ChangeLog::Changes& changes, const Bind& bind);
    bool Readable(const std::string& sql, ReadProbe& probe);
    void Make(const KeptDerived& part, bool follow, const Bind& bind, Entry& e);
    std::string CoveredColumns(const std::string& table);
    sqlite3_stmt* Prepared(const std::string& sql, bool keep);
    std::int64_t Step(const std::string& sql, const Bind* bind, bool keep = false);
    void Keep(const std::string& key, Entry entry);
    void Forget(const std::string& key);
    bool FileReplaced();
    std::int64_t OpenSnapshot();

    sqlite3* db_;
    ConnectionState& state_;
    WriteClock& clock_;
    ChangeLog& log_;
    std::string path_;
    Limits limits_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> refused_;  // derived SELECTs that cannot be kept
    std::vector<std::string> madeNow_;         // keys kept in the current transaction
    std::vector<std::string> refreshedNow_;    // keys brought up to date in it
    std::vector<std::string> dropLater_;       // tables to drop once it has ended
    std::list<std::pair<std::string, sqlite3_stmt*>> statements_;  // most recently used first
    std::int64_t dataVersion_ = 0;
    std::uint64_t uses_ = 0;
    std::uint64_t made_ = 0;
    std::string fileStamp_;
};

}  // namespace tsql
