/*
 * Records which rows of watched tables each writer touches, so that a reader can ask what changed
 * after a given position. SQLite's pre-update hook calls RowNotes, which passes the row ids to
 * ChangeLog::Note; they stay with the open writer until Settle moves them to the log under a new
 * position. Since combines the log's tail with the rows of writers still open, and reports an
 * incomplete answer when the notes may have gaps. One mutex guards the shared state.
 */
#include "platform/tsql/change_log.h"

#include "platform/tsql/catalog.h"

// The hook is declared only for builds of SQLite that have it; the build
// checks that the library does (CMakeLists.txt).
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace tsql {

void ChangeLog::Watch(const std::vector<std::string>& tables) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool added = false;
    for (const auto& t : tables) {
        if (watched_.count(t)) continue;
        Watching w;
        // A writer that announced this table, or "*" for any, may have changed rows before the
        // watch began. Until it settles, the table's notes cannot be relied on.
        for (const auto& [writer, open] : open_)
            if (open.tables.count(t) || open.tables.count("*")) w.unsure.insert(writer);
        w.notedSince = position_;
        watched_.emplace(t, std::move(w));
        added = true;
    }
    // Tells each RowNotes to forget its cached answers; without it a newly watched table would
    // still be taken as unwatched.
    if (added) watchVersion_.fetch_add(1, std::memory_order_acq_rel);
}

bool ChangeLog::Watched(const std::string& table) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return watched_.count(table) != 0;
}

// Announces tables before they are written, so that a later Watch knows which open writers may
// have changes that were not noted.
void ChangeLog::Writing(Writer writer, const std::vector<std::string>& tables) {
    if (tables.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Open& open = open_[writer];
    open.tables.insert(tables.begin(), tables.end());
}

void ChangeLog::Note(Writer writer, const std::string& table, std::int64_t rowid) {
    std::lock_guard<std::mutex> lock(mutex_);
    Rows& rows = open_[writer].rows;
    if (rows.whole.count(table)) return;
    std::vector<std::int64_t>& ids = rows.byTable[table];
    // Past the limit the single ids are given up and the table counts as wholly changed. Repeated
    // ids count towards the limit, as duplicates are removed only in Settle.
    if (ids.size() >= kMaxRowsPerTable) {
        rows.whole.insert(table);
        rows.byTable.erase(table);
        return;
    }
    ids.push_back(rowid);
}

void ChangeLog::Settle(Writer writer) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = open_.find(writer);
    if (it == open_.end()) return;
    // All entries of one writer share this position, so a reader sees its changes together or not
    // at all.
    const std::uint64_t position = ++position_;
    for (auto& [table, ids] : it->second.rows.byTable) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        // Counted before the move below empties ids.
        logRows_ += ids.size();
        log_.push_back({position, table, std::move(ids), false});
    }
    for (const auto& table : it->second.rows.whole) log_.push_back({position, table, {}, true});
    open_.erase(it);
    // When the last unsure writer is gone, the notes are complete from this position on, not from
    // the time of the Watch.
    for (auto& [table, w] : watched_)
        if (w.unsure.erase(writer) && w.unsure.empty()) w.notedSince = position;
    Trim();
}

// Expects the caller to hold the mutex. Entries for whole tables hold no rows, so the number of
// entries is limited as well.
void ChangeLog::Trim() {
    while (!log_.empty() && (logRows_ > kMaxLogRows || log_.size() > kMaxLogRows)) {
        // Remembers the newest position dropped. After dropping one at 7, Since(6) is incomplete,
        // while Since(7) still has all it needs.
        floor_ = std::max(floor_, log_.front().position);
        logRows_ -= log_.front().rows.size();
        log_.pop_front();
    }
}

std::uint64_t ChangeLog::Position() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return position_;
}

bool ChangeLog::NotesAll(const std::vector<std::string>& tables, std::uint64_t position) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& t : tables) {
        auto it = watched_.find(t);
        // Notes that begin after the asked position would miss the changes in between.
        if (it == watched_.end() || !it->second.unsure.empty() || it->second.notedSince > position) return false;
    }
    return true;
}

void ChangeLog::Add(Changes& out, const std::string& table, const std::vector<std::int64_t>& rows, bool whole) {
    if (whole) {
        out.complete = false;
        return;
    }
    out.rows[table].insert(rows.begin(), rows.end());
}

ChangeLog::Changes ChangeLog::Since(std::uint64_t position, const std::vector<std::string>& tables) const {
    Changes out;
    auto wanted = [&](const std::string& t) { return std::find(tables.begin(), tables.end(), t) != tables.end(); };
    std::lock_guard<std::mutex> lock(mutex_);
    if (position < floor_) out.complete = false;
    for (const auto& t : tables) {
        auto w = watched_.find(t);
        if (w == watched_.end() || !w->second.unsure.empty()) out.complete = false;
    }
    if (!out.complete) return out;
    // The log is in position order: the entries after `position` are its tail.
    auto from = std::partition_point(log_.begin(), log_.end(), [&](const Entry& e) { return e.position <= position; });
    for (auto e = from; e != log_.end(); ++e)
        if (wanted(e->table)) Add(out, e->table, e->rows, e->whole);
    // Rows of open writers are included although they have no position yet; the same rows can be
    // reported again after Settle.
    for (const auto& [writer, open] : open_) {
        for (const auto& [table, ids] : open.rows.byTable)
            if (wanted(table)) Add(out, table, ids, false);
        for (const auto& table : open.rows.whole)
            if (wanted(table)) Add(out, table, {}, true);
    }
    return out;
}

namespace {

void OnPreUpdate(void* user, sqlite3*, int op, const char* database, const char* table, sqlite3_int64 oldRowid,
                 sqlite3_int64 newRowid) {
    static_cast<RowNotes*>(user)->Changed(database, table, oldRowid, newRowid, op);
}

}  // namespace

RowNotes::RowNotes(sqlite3* db, ChangeLog& log) : db_(db), log_(log) {
    // A connection has a single pre-update hook, and it keeps this pointer; the object must stay
    // in place until its destructor removes the hook.
    sqlite3_preupdate_hook(db_, OnPreUpdate, this);
}

RowNotes::~RowNotes() {
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
}

bool RowNotes::WatchedTable(const char* table) {
    // Read before asking the log: if a Watch slips in between, the next call sees a newer version
    // and clears the answer cached here.
    const std::uint64_t version = log_.WatchVersion();
    if (version != version_) {
        known_.clear();
        version_ = version;
    }
    auto it = known_.find(table);
    // Another table may come to the place of a dropped one: its name decides.
    if (it != known_.end() && it->second.first == table) return it->second.second;
    const bool watched = log_.Watched(LowerAscii(table));
    known_[table] = {table, watched};
    return watched;
}

void RowNotes::Changed(const char* database, const char* table, std::int64_t oldRowid, std::int64_t newRowid,
                       int op) {
    // Changes in temp or attached databases are ignored.
    if (!database || !table || std::strcmp(database, "main") != 0 || !WatchedTable(table)) return;
    const std::string name = LowerAscii(table);
    // An update that moves row 5 to 9 notes both ids; one that keeps the id notes it once. The
    // object itself is the writer, so Settle has to be given the same pointer.
    if (op != SQLITE_INSERT) log_.Note(this, name, oldRowid);
    if (op != SQLITE_DELETE && (op == SQLITE_INSERT || newRowid != oldRowid)) log_.Note(this, name, newRowid);
}

}  // namespace tsql
