#include "platform/tsql/kept_results.h"

#include "platform/tsql/sqlite_functions.h"

#include <algorithm>
#include <sqlite3.h>
#include <sys/stat.h>

namespace tsql {

namespace {

// Kept tables of one session; the least recently used goes first.
constexpr std::size_t kMaxEntries = 16;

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
    for (const auto& t : tables)
        if (open_.insert(t).second) clock_.Begin(t);
}

void WriteMarks::Settle() {
    for (const auto& t : open_) clock_.End(t);
    open_.clear();
}

KeptResults::KeptResults(sqlite3* db, ConnectionState& state, WriteClock& clock, std::string path, Limits limits)
    : db_(db), state_(state), clock_(clock), path_(std::move(path)), limits_(limits) {}

KeptResults::~KeptResults() {
    // The TEMP tables go with the connection.
    for (const auto& [key, e] : entries_) clock_.keptRows -= e.rows;
}

std::int64_t KeptResults::Step(const std::string& sql, const Bind* bind) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        throw Error(std::string("Cannot keep a grouped result: ") + sqlite3_errmsg(db_));
    }
    if (bind) (*bind)(s);
    std::int64_t first = 0;
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) first = sqlite3_column_int64(s, 0);
    while (rc == SQLITE_ROW) rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) throw Error(std::string("Cannot keep a grouped result: ") + sqlite3_errmsg(db_));
    return first;
}

// Reading SQLite's data version opens the transaction's snapshot.
std::int64_t KeptResults::OpenSnapshot() {
    return Step("PRAGMA data_version", nullptr);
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
                                 const WriteClock::Ticks& before, const LiteralOf& literal, const Bind& bind) {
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
        const std::string table = TableFor(*part, key, before, bind);
        if (!table.empty()) ReplaceAll(out, inner, "temp." + table);
    }
    return out;
}

std::string KeptResults::TableFor(const KeptDerived& part, const std::string& key, const WriteClock::Ticks& before,
                                  const Bind& bind) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        Entry& e = it->second;
        if (clock_.Quiet(e.stamps) && (limits_.heldByProcess || e.dataVersion == dataVersion_)) {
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
    Entry e;
    e.table = Make(part, bind, e.rows);
    e.dataVersion = dataVersion_;
    e.lastUse = ++uses_;
    // The rows are this snapshot's; they may serve later statements only if
    // no table they read was written or being written since before it.
    probe.tables.push_back(WriteClock::kEveryTable);
    const WriteClock::Ticks now = clock_.Now();
    bool quiet = true;
    for (const auto& t : probe.tables) {
        auto was = before.find(t);
        auto is = now.find(t);
        const WriteClock::Tick a = was == before.end() ? WriteClock::Tick{} : was->second;
        const WriteClock::Tick b = is == now.end() ? WriteClock::Tick{} : is->second;
        if (a.count != b.count || a.writers != 0 || b.writers != 0) quiet = false;
        e.stamps.emplace_back(t, a.count);
    }
    const std::string table = e.table;
    if (quiet && e.rows <= limits_.databaseRows / 4 && clock_.keptRows + e.rows <= limits_.databaseRows)
        Keep(key, std::move(e));
    else
        dropLater_.push_back(table);
    return table;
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

std::string KeptResults::Make(const KeptDerived& part, const Bind& bind, std::int64_t& rows) {
    const std::string table = "tsql_kept" + std::to_string(++made_);
    const EngineRights rights(state_);
    try {
        Step("CREATE TEMP TABLE " + table + " AS " + part.sql, &bind);
        for (std::size_t i = 0; i < part.keys.size(); ++i)
            Step("CREATE INDEX temp." + table + "_" + std::to_string(i) + " ON " + table + "(" + part.keys[i] + ")",
                 nullptr);
        // A fresh table numbers its rows from 1.
        rows = Step("SELECT max(rowid) FROM temp." + table, nullptr);
    } catch (const Error&) {
        dropLater_.push_back(table);
        throw;
    }
    return table;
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
    entries_.erase(it);
}

void KeptResults::Finish(bool committed) {
    if (!committed) {
        // The rollback took the tables made in the transaction with it.
        for (const auto& key : madeNow_) {
            auto it = entries_.find(key);
            if (it == entries_.end()) continue;
            clock_.keptRows -= it->second.rows;
            entries_.erase(it);
        }
    }
    madeNow_.clear();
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
