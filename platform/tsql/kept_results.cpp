#include "platform/tsql/kept_results.h"

#include "platform/tsql/kept_rows.h"
#include "platform/tsql/sqlite_functions.h"

#include <algorithm>
#include <sqlite3.h>
#include <sys/stat.h>

namespace tsql {

namespace {

// Kept tables of one session; the least recently used goes first.
constexpr std::size_t kMaxEntries = 16;
// Changed rows beyond which a followed grouping is made anew, unless they
// are fewer than a quarter of its rows.
constexpr std::size_t kMaxChangedRows = 2000;
// Prepared statements a session keeps for bringing kept rows up to date.
constexpr std::size_t kMaxStatements = 64;

void AppendValue(std::string& key, const Value& v) {
    key += static_cast<char>('0' + static_cast<int>(v.kind));
    switch (v.kind) {
        case Value::Kind::Null:
            break;
        case Value::Kind::Int:
        case Value::Kind::Decimal:
            key += std::to_string(v.integer) + "e" + std::to_string(v.scale);
            break;
        case Value::Kind::Float: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%a", v.real);
            key += buf;
            break;
        }
        case Value::Kind::Text:
        case Value::Kind::Blob:
            key += std::to_string(v.text.size()) + ":" + v.text;
            break;
    }
    key += ';';
}

// The TEMP tables of kept rows are the engine's own: the guard lets only
// the engine make and drop tables.
struct EngineRights {
    ConnectionState& st;
    bool saved;
    explicit EngineRights(ConnectionState& s) : st(s), saved(s.trusted) { st.trusted = true; }
    ~EngineRights() { st.trusted = saved; }
    EngineRights(const EngineRights&) = delete;
    EngineRights& operator=(const EngineRights&) = delete;
};

// The index of a kept table's first key by its hash (KeptDerived::textKey).
std::string HashIndex(const std::string& table) {
    return table + "_h";
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

void WriteClock::Begin(const std::string& table) {
    std::lock_guard<std::mutex> lock(mutex_);
    Tick& t = ticks_[table];
    ++t.count;
    ++t.writers;
}

void WriteClock::End(const std::string& table) {
    std::lock_guard<std::mutex> lock(mutex_);
    Tick& t = ticks_[table];
    ++t.count;
    --t.writers;
}

WriteClock::Ticks WriteClock::Now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ticks_;
}

bool WriteClock::Quiet(const Stamps& stamps) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [table, count] : stamps) {
        auto it = ticks_.find(table);
        const Tick now = it == ticks_.end() ? Tick{} : it->second;
        if (now.count != count || now.writers != 0) return false;
    }
    return true;
}

void WriteMarks::Note(const std::vector<std::string>& tables) {
    if (tables.empty()) return;
    std::vector<std::string> added;
    for (const auto& t : tables)
        if (open_.insert(t).second) {
            clock_.Begin(t);
            added.push_back(t);
        }
    log_.Writing(writer_, added);
}

void WriteMarks::Settle() {
    if (open_.empty()) return;
    // The changed rows go into the log before the clock says the
    // transaction has ended.
    log_.Settle(writer_);
    for (const auto& t : open_) clock_.End(t);
    open_.clear();
}

KeptResults::KeptResults(sqlite3* db, ConnectionState& state, WriteClock& clock, ChangeLog& log, std::string path,
                         Limits limits)
    : db_(db), state_(state), clock_(clock), log_(log), path_(std::move(path)), limits_(limits) {}

KeptResults::~KeptResults() {
    for (auto& [sql, s] : statements_) sqlite3_finalize(s);
    // The TEMP tables go with the connection.
    for (const auto& [key, e] : entries_) clock_.keptRows -= e.rows;
}

// Statements that run again and again (the steps that bring kept rows up
// to date) stay prepared; the others are prepared for the one run.
sqlite3_stmt* KeptResults::Prepared(const std::string& sql, bool keep) {
    if (keep)
        for (auto it = statements_.begin(); it != statements_.end(); ++it)
            if (it->first == sql) {
                statements_.splice(statements_.begin(), statements_, it);
                return it->second;
            }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        throw Error(std::string("Cannot keep a grouped result: ") + sqlite3_errmsg(db_));
    }
    if (!keep) return s;
    statements_.emplace_front(sql, s);
    if (statements_.size() > kMaxStatements) {
        sqlite3_finalize(statements_.back().second);
        statements_.pop_back();
    }
    return s;
}

std::int64_t KeptResults::Step(const std::string& sql, const Bind* bind, bool keep) {
    sqlite3_stmt* s = Prepared(sql, keep);
    // Reset or finalized however it ends: a statement left running would
    // keep its tables from being dropped.
    struct Done {
        sqlite3_stmt* s;
        bool keep;
        ~Done() {
            if (keep) {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            } else {
                sqlite3_finalize(s);
            }
        }
    } done{s, keep};
    if (bind) (*bind)(s);
    std::int64_t first = 0;
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) first = sqlite3_column_int64(s, 0);
    while (rc == SQLITE_ROW) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) throw Error(std::string("Cannot keep a grouped result: ") + sqlite3_errmsg(db_));
    return first;
}

// Reading SQLite's data version opens the transaction's snapshot.
std::int64_t KeptResults::OpenSnapshot() {
    return Step("PRAGMA data_version", nullptr, true);
}

// Another file at the database's path. Not its size or time: every
// checkpoint of our own changes those, and would drop everything kept after
// each write of any table.
bool KeptResults::FileReplaced() {
    struct stat st {};
    std::string stamp;
    if (stat(path_.c_str(), &st) == 0) stamp = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    if (stamp == fileStamp_) return false;
    fileStamp_ = stamp;
    return true;
}

std::string KeptResults::Rewrite(const std::string& sql, const std::vector<KeptDerived>& parts,
                                 const WriteClock::Ticks& before, std::uint64_t position, const LiteralOf& literal,
                                 const Bind& bind) {
    dataVersion_ = OpenSnapshot();
    if (FileReplaced()) {
        std::vector<std::string> keys;
        for (const auto& [key, e] : entries_) keys.push_back(key);
        for (const auto& key : keys) Forget(key);
    }
    std::string out = sql;
    // Outer derived tables first: an inner one is part of their rows.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        const std::string inner = "(" + part->sql + ")";
        if (out.find(inner) == std::string::npos || refused_.count(part->sql)) continue;
        std::string key = part->sql;
        key += '\0';
        for (int n : part->params) AppendValue(key, literal(n));
        const std::string table = TableFor(*part, key, before, position, bind);
        if (table.empty()) continue;
        if (part->lookup) {
            // Each row of the join seeks its partners by the hash of its key
            // value; the join's own condition still decides.
            const KeptDerived::Lookup& l = *part->lookup;
            ReplaceAll(out, inner + " AS " + l.alias + " ON " + l.on,
                       "temp." + table + " AS " + l.alias + " INDEXED BY " + HashIndex(table) + " ON tsql_keyhash(" +
                           l.alias + "." + part->textKey + ") = tsql_keyhash(" + l.probe + ") AND (" + l.on + ")");
        }
        ReplaceAll(out, inner, "temp." + table);
    }
    return out;
}

std::string KeptResults::TableFor(const KeptDerived& part, const std::string& key, const WriteClock::Ticks& before,
                                  std::uint64_t position, const Bind& bind) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        Entry& e = it->second;
        if (Serves(key, e, part, position, bind)) {
            e.lastUse = ++uses_;
            ++clock_.keptReads;
            return e.table;
        }
        Forget(key);
    }
    ReadProbe probe;
    if (!Readable(part.sql, probe)) {
        if (refused_.size() >= 256) refused_.clear();
        refused_.insert(part.sql);
        return "";
    }
    // Followed when its rows come from exactly the tables it reads.
    std::vector<std::string> joined = part.rows ? part.rows->tables : std::vector<std::string>{};
    std::sort(joined.begin(), joined.end());
    joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
    const bool follow = part.rows && limits_.heldByProcess && joined == probe.tables;
    if (follow) log_.Watch(probe.tables);
    Entry e;
    Make(part, follow, bind, e);
    e.dataVersion = dataVersion_;
    e.lastUse = ++uses_;
    e.position = position;
    ++clock_.keptMade;
    // The rows are this snapshot's; they may serve later statements only if
    // no table they read was written or being written since before it (a
    // followed grouping: if the log holds every change after it, and no
    // schema changed).
    bool quiet = !follow || log_.NotesAll(probe.tables, position);
    std::vector<std::string> stamped{WriteClock::kEveryTable};
    if (!follow) stamped.insert(stamped.end(), probe.tables.begin(), probe.tables.end());
    const WriteClock::Ticks now = clock_.Now();
    for (const auto& t : stamped) {
        auto was = before.find(t);
        auto is = now.find(t);
        const WriteClock::Tick a = was == before.end() ? WriteClock::Tick{} : was->second;
        const WriteClock::Tick b = is == now.end() ? WriteClock::Tick{} : is->second;
        if (a.count != b.count || a.writers != 0 || b.writers != 0) quiet = false;
        e.stamps.emplace_back(t, a.count);
    }
    const std::string table = e.table;
    if (quiet && e.rows <= limits_.databaseRows / 4 && clock_.keptRows + e.rows <= limits_.databaseRows) {
        Keep(key, std::move(e));
    } else {
        dropLater_.push_back(table);
        if (!e.rowsTable.empty()) dropLater_.push_back(e.rowsTable);
    }
    return table;
}

// Whether kept rows still serve: a followed grouping is first brought up to
// date with the rows changed since it was last.
bool KeptResults::Serves(const std::string& key, Entry& e, const KeptDerived& part, std::uint64_t position,
                         const Bind& bind) {
    if (!clock_.Quiet(e.stamps) || !(limits_.heldByProcess || e.dataVersion == dataVersion_)) return false;
    if (e.rowsTable.empty()) return true;
    if (!part.rows) return false;
    const ChangeLog::Changes changes = log_.Since(e.position, part.rows->tables);
    if (!changes.complete) return false;
    std::size_t changed = 0;
    for (const auto& [table, ids] : changes.rows) changed += ids.size();
    if (changed > kMaxChangedRows && static_cast<std::int64_t>(changed) > e.rows / 4) return false;
    if (changed > 0) {
        refreshedNow_.push_back(key);
        try {
            Refresh(e, part, changes, bind);
        } catch (const Error&) {
            // Half brought up to date: made anew instead.
            return false;
        }
        ++clock_.keptRefreshes;
    }
    e.position = position;
    return clock_.keptRows <= limits_.databaseRows;
}

void KeptResults::Refresh(Entry& e, const KeptDerived& part, const ChangeLog::Changes& changes, const Bind& bind) {
    const KeptRows& r = *part.rows;
    const EngineRights rights(state_);
    for (const auto& sql : keptrows::WorkTables()) Step(sql, nullptr, true);
    for (const auto& sql : keptrows::ClearWork()) Step(sql, nullptr, true);
    std::set<std::size_t> positions;
    sqlite3_stmt* note = Prepared(keptrows::NoteChanged(), true);
    int rc = SQLITE_DONE;
    for (std::size_t p = 0; p < r.tables.size() && rc == SQLITE_DONE; ++p) {
        auto ids = changes.rows.find(r.tables[p]);
        if (ids == changes.rows.end() || ids->second.empty()) continue;
        positions.insert(p);
        for (std::int64_t id : ids->second) {
            sqlite3_bind_int64(note, 1, static_cast<sqlite3_int64>(p));
            sqlite3_bind_int64(note, 2, id);
            rc = sqlite3_step(note);
            sqlite3_reset(note);
            if (rc != SQLITE_DONE) break;
        }
    }
    if (rc != SQLITE_DONE) throw Error(std::string("Cannot keep a grouped result: ") + sqlite3_errmsg(db_));
    for (const auto& step : keptrows::Refresh(r, e.rowsTable, e.table, part.keys[0], positions)) {
        Step(step.sql, &bind, true);
        const std::int64_t n = sqlite3_changes64(db_);
        const bool added = step.count == keptrows::Step::RowsAdded || step.count == keptrows::Step::GroupsAdded;
        const bool taken = step.count == keptrows::Step::RowsTaken || step.count == keptrows::Step::GroupsTaken;
        const std::int64_t delta = added ? n : taken ? -n : 0;
        e.rows += delta;
        clock_.keptRows += delta;
    }
}

// Prepared under the connection's guard, as the statement itself would be:
// what it reads and calls decides whether its rows can be kept.
bool KeptResults::Readable(const std::string& sql, ReadProbe& probe) {
    state_.probe = &probe;
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr);
    state_.probe = nullptr;
    bool ok = rc == SQLITE_OK && s && !probe.refused && !probe.tables.empty();
    // Its columns become the TEMP table's: two of one name would not.
    if (ok) {
        std::set<std::string> names;
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            if (!names.insert(LowerAscii(sqlite3_column_name(s, i))).second) ok = false;
    }
    sqlite3_finalize(s);
    std::sort(probe.tables.begin(), probe.tables.end());
    probe.tables.erase(std::unique(probe.tables.begin(), probe.tables.end()), probe.tables.end());
    return ok;
}

// Every column of a kept table after the hash: a join that seeks its
// partners by the hash then reads them from the index alone, without a
// second seek into the table for each.
std::string KeptResults::CoveredColumns(const std::string& table) {
    std::string columns;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, ("SELECT * FROM temp." + table).c_str(), -1, &s, nullptr) == SQLITE_OK)
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            columns += "," + QuoteIdent(sqlite3_column_name(s, i));
    sqlite3_finalize(s);
    return columns;
}

void KeptResults::Make(const KeptDerived& part, bool follow, const Bind& bind, Entry& e) {
    const std::string table = "tsql_kept" + std::to_string(++made_);
    const EngineRights rights(state_);
    e.table = table;
    try {
        if (follow) {
            e.rowsTable = table + "r";
            Step(keptrows::MakeRows(*part.rows, e.rowsTable), &bind);
            for (const auto& sql : keptrows::IndexRows(*part.rows, e.rowsTable)) Step(sql, nullptr);
            e.rows = Step("SELECT max(rowid) FROM temp." + e.rowsTable, nullptr);
            Step(keptrows::MakeGroups(*part.rows, e.rowsTable, table), &bind);
        } else {
            Step("CREATE TEMP TABLE " + table + " AS " + part.sql, &bind);
        }
        for (std::size_t i = 0; i < part.keys.size(); ++i)
            Step("CREATE INDEX temp." + table + "_" + std::to_string(i) + " ON " + table + "(" + part.keys[i] + ")",
                 nullptr);
        if (!part.textKey.empty())
            Step("CREATE INDEX temp." + HashIndex(table) + " ON " + table + "(tsql_keyhash(" + part.textKey + ")" +
                     CoveredColumns(table) + ")",
                 nullptr);
        // A fresh table numbers its rows from 1.
        e.rows += Step("SELECT max(rowid) FROM temp." + table, nullptr);
    } catch (const Error&) {
        dropLater_.push_back(table);
        if (!e.rowsTable.empty()) dropLater_.push_back(e.rowsTable);
        throw;
    }
}

void KeptResults::Keep(const std::string& key, Entry entry) {
    if (entries_.size() >= kMaxEntries) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        Forget(oldest->first);
    }
    clock_.keptRows += entry.rows;
    entries_[key] = std::move(entry);
    madeNow_.push_back(key);
}

void KeptResults::Forget(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    clock_.keptRows -= it->second.rows;
    dropLater_.push_back(it->second.table);
    if (!it->second.rowsTable.empty()) dropLater_.push_back(it->second.rowsTable);
    entries_.erase(it);
}

void KeptResults::Finish(bool committed) {
    if (!committed) {
        // The rollback took the tables made in the transaction with it, and
        // took back what was brought up to date in others.
        for (const auto& key : madeNow_) {
            auto it = entries_.find(key);
            if (it == entries_.end()) continue;
            clock_.keptRows -= it->second.rows;
            entries_.erase(it);
        }
        for (const auto& key : refreshedNow_) Forget(key);
    }
    madeNow_.clear();
    refreshedNow_.clear();
    const EngineRights rights(state_);
    // A table that cannot be dropped now (a statement still reading) is
    // tried again after the next statement.
    std::vector<std::string> left;
    for (const auto& table : dropLater_)
        if (sqlite3_exec(db_, ("DROP TABLE IF EXISTS temp." + table).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            left.push_back(table);
    dropLater_ = std::move(left);
}

}  // namespace tsql
