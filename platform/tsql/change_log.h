#pragma once
// The rows that the sessions of a database change in the tables that kept
// groupings read (kept_results.h), by row id, so that a session can bring
// its kept rows up to date from the changed rows instead of grouping anew.
//
// A connection notes every row it changes in a watched table as SQLite
// changes it (the pre-update hook: triggers' changes and rows deleted by an
// emptying DELETE included), before its transaction commits. The notes of an
// open transaction are pending; when the transaction ends (committed or
// rolled back: a rolled back note only costs a needless look) they move into
// the log under the next position. A reader that reads the position before
// its snapshot opens, and the changes after that position (pending ones
// included) once it is open, holds every row in which its snapshot may
// differ from the one its kept rows were made in.
//
// Bounded: a transaction that changes more than kMaxRowsPerTable rows of a
// table notes the whole table instead, and the log keeps at most kMaxLogRows
// rows; a reader whose rows are older than that groups anew.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace tsql {

class ChangeLog {
public:
    static constexpr std::size_t kMaxRowsPerTable = 20000;
    static constexpr std::size_t kMaxLogRows = 200000;

    // Who writes: one per connection.
    using Writer = const void*;

    // From now on the changed rows of `tables` (lower case) are noted.
    void Watch(const std::vector<std::string>& tables);
    bool Watched(const std::string& table) const;
    // Changes each time a table starts being watched.
    std::uint64_t WatchVersion() const { return watchVersion_.load(std::memory_order_acquire); }

    // A statement of the writer's transaction is about to write `tables`
    // (lower case; "*" for a schema change), watched or not.
    void Writing(Writer writer, const std::vector<std::string>& tables);
    void Note(Writer writer, const std::string& table, std::int64_t rowid);
    // The writer's transaction has ended.
    void Settle(Writer writer);

    std::uint64_t Position() const;
    // True when every change of `tables` that a transaction ending after
    // `position` makes is noted: the tables were watched before any
    // transaction still open then wrote them.
    bool NotesAll(const std::vector<std::string>& tables, std::uint64_t position) const;

    struct Changes {
        bool complete = true;  // false: not every changed row is known
        std::map<std::string, std::set<std::int64_t>> rows;
    };
    // The rows of `tables` changed by transactions that ended after
    // `position`, and by those still open.
    Changes Since(std::uint64_t position, const std::vector<std::string>& tables) const;

private:
    struct Rows {
        std::map<std::string, std::vector<std::int64_t>> byTable;
        std::set<std::string> whole;  // tables changed beyond kMaxRowsPerTable
    };
    struct Open {
        std::set<std::string> tables;  // written, watched or not
        Rows rows;
    };
    struct Entry {
        std::uint64_t position = 0;
        std::string table;
        std::vector<std::int64_t> rows;
        bool whole = false;
    };
    struct Watching {
        std::set<Writer> unsure;  // open when the watch began, having written the table
        std::uint64_t notedSince = 0;
    };
    static void Add(Changes& out, const std::string& table, const std::vector<std::int64_t>& rows, bool whole);
    void Trim();

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Watching> watched_;
    std::atomic<std::uint64_t> watchVersion_{0};
    std::unordered_map<Writer, Open> open_;
    std::deque<Entry> log_;
    std::size_t logRows_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t floor_ = 0;  // entries up to this position may be gone
};

// What a connection notes for the log: installed with the connection,
// removed before it closes.
class RowNotes {
public:
    RowNotes(sqlite3* db, ChangeLog& log);
    ~RowNotes();
    RowNotes(const RowNotes&) = delete;
    RowNotes& operator=(const RowNotes&) = delete;

    ChangeLog& Log() { return log_; }
    ChangeLog::Writer Writer() const { return this; }
    // Called by SQLite for each row it changes.
    void Changed(const char* database, const char* table, std::int64_t oldRowid, std::int64_t newRowid, int op);

private:
    bool WatchedTable(const char* table);

    sqlite3* db_;
    ChangeLog& log_;
    // Whether a table is watched, by SQLite's name of it (the same pointer
    // while the schema stays): asked of the log once per table and version.
    std::uint64_t version_ = ~std::uint64_t{0};
    std::unordered_map<const char*, std::pair<std::string, bool>> known_;
};

}  // namespace tsql
