#include "platform/tsql/search_index.h"

#include "platform/tsql/catalog.h"
#include "platform/tsql/collation.h"
#include "platform/tsql/sqlite_functions.h"
#include "platform/tsql/translator.h"

#include <algorithm>
#include <map>
#include <set>
#include <sqlite3.h>

namespace tsql {

namespace {

constexpr const char* kRegistry = "tsql_search";
// Rows changed since their index last took them in: the triggers note them
// here, a write is a plain row, and searches take them as candidates until
// FlushSearchPending moves them into the index at the end of a transaction.
// "had" and "old" of a row's first note tell what the index holds for it.
constexpr const char* kPending = "tsql_search_pending";
// The format of the indexes; an index of another format is built anew.
// Raise it whenever SearchKey or the FTS5 table definitions change.
constexpr int kFormat = 3;
// Beside its table of three-character pieces, each index has one of the
// pairs of characters in a row, for searches whose pattern holds no three
// literal characters in a row ("%74%"). The trigram tokenizer cannot take
// pieces of two, so each pair goes in as a word of hex digits.
constexpr const char* kPairsSuffix = "_pairs";
// More pieces narrow the candidates little but cost a posting list each.
constexpr size_t kMaxQueryPieces = 12;
// A row that the index gives is looked up by its row id, which costs about
// as much as reading this many rows in order (measured on a million stock
// rows, memory-mapped or not).
constexpr std::int64_t kLookupCost = 10;

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
            throw Error("The substring index cannot be kept: " + std::string(sqlite3_errmsg(db)));
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool Row() {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE)
            throw Error("The substring index cannot be kept: " + std::string(sqlite3_errmsg(sqlite3_db_handle(s))));
        return false;
    }
    std::string Text(int i) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
    }
    void Bind(int i, const std::string& v) {
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    std::int64_t Int(int i) const { return sqlite3_column_int64(s, i); }
};

void Exec(sqlite3* db, const std::string& sql) {
    Stmt s(db, sql);
    while (s.Row()) {
    }
}

bool TableExists(sqlite3* db, const std::string& name) {
    Stmt s(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
    s.Bind(1, name);
    return s.Row();
}

std::string_view TextOf(sqlite3_value* v) {
    auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

void FnSearchKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string key = collation::SearchKey(TextOf(argv[0]));
    sqlite3_result_text(ctx, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

std::string HexWord(std::string_view piece) {
    static const char digits[] = "0123456789abcdef";
    std::string word;
    for (char c : piece) {
        const auto b = static_cast<unsigned char>(c);
        word += digits[b >> 4];
        word += digits[b & 15];
    }
    return word;
}

// The pairs of a text's key as the pairs table holds them: hex words.
void FnSearchPairs(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string words;
    for (const auto& pair : collation::Pairs(collation::SearchKey(TextOf(argv[0]))))
        words += (words.empty() ? "" : " ") + HexWord(pair);
    sqlite3_result_text(ctx, words.data(), static_cast<int>(words.size()), SQLITE_TRANSIENT);
}

struct Registered {
    std::string table, column, fts;
    int format = 0;
};

std::vector<Registered> Registry(sqlite3* db) {
    std::vector<Registered> r;
    if (!TableExists(db, kRegistry)) return r;
    Stmt s(db, std::string("SELECT tbl,col,fts,format FROM ") + kRegistry + " ORDER BY fts");
    while (s.Row()) r.push_back({s.Text(0), s.Text(1), s.Text(2), sqlite3_column_int(s.s, 3)});
    return r;
}

// A listed column as the catalog names it, with the name of its index;
// nullopt when the table or the column is missing or not text.
std::optional<Registered> Resolve(sqlite3* db, const SearchColumn& c) {
    Stmt s(db,
           "SELECT o.name,c.name,o.id,c.colid,c.typename FROM sysobjects o JOIN syscolumns c ON c.id=o.id"
           " WHERE o.type='U' AND o.name=?1 AND c.name=?2");
    s.Bind(1, c.table);
    s.Bind(2, c.column);
    if (!s.Row()) return std::nullopt;
    ast::TypeName type;
    type.name = s.Text(4);
    try {
        if (!TypeFromName(type).IsText()) return std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
    return Registered{s.Text(0), s.Text(1), "tsql_search_" + s.Text(2) + "_" + s.Text(3), kFormat};
}

void ForgetPending(sqlite3* db, const std::string& fts) {
    Exec(db, std::string("DELETE FROM ") + kPending + " WHERE fts=" + Quote(fts));
}

// The index takes in the pending rows of one table: it drops what it held
// for each row before the row's first note and adds the row's value now.
// The notes stay; the caller forgets them.
// The two tables of an index and what each holds of a text.
struct Piece {
    std::string table, function;
};
std::vector<Piece> PiecesOf(const std::string& fts) {
    return {{fts, "tsql_search_key"}, {fts + kPairsSuffix, "tsql_search_pairs"}};
}

void Apply(sqlite3* db, const Registered& r) {
    const std::string name = Quote(r.fts), column = QuoteIdent(r.column);
    for (const auto& [table, function] : PiecesOf(r.fts)) {
        const std::string fts = QuoteIdent(table);
        // Of min(), SQLite gives the other columns of the row with the least id.
        Exec(db, "INSERT INTO " + fts + "(" + fts + ",rowid,k) SELECT 'delete',rid," + function +
                     "(old) FROM (SELECT rid,had,old,min(id) FROM " + kPending + " WHERE fts=" + name +
                     " GROUP BY rid) WHERE had=1");
        Exec(db, "INSERT INTO " + fts + "(rowid,k) SELECT t.rowid," + function + "(t." + column + ") FROM " +
                     QuoteIdent(r.table) + " t WHERE t.rowid IN (SELECT rid FROM " + kPending + " WHERE fts=" + name +
                     ") AND t." + column + " IS NOT NULL");
    }
}

void DropIndex(sqlite3* db, const std::string& fts) {
    ForgetPending(db, fts);
    for (const auto& piece : PiecesOf(fts)) Exec(db, "DROP TABLE IF EXISTS " + QuoteIdent(piece.table));
    Stmt s(db, std::string("DELETE FROM ") + kRegistry + " WHERE fts=?1");
    s.Bind(1, fts);
    s.Row();
}

void BuildIndex(sqlite3* db, const Registered& r) {
    const std::string column = QuoteIdent(r.column);
    ForgetPending(db, r.fts);
    for (const auto& [table, function] : PiecesOf(r.fts)) {
        const std::string fts = QuoteIdent(table);
        const bool pairs = table != r.fts;
        Exec(db, "DROP TABLE IF EXISTS " + fts);
        Exec(db, "CREATE VIRTUAL TABLE " + fts + " USING fts5(k, content='', detail=none, columnsize=0, tokenize='" +
                     (pairs ? "ascii" : "trigram case_sensitive 1") + "')");
        Exec(db, "INSERT INTO " + fts + "(rowid,k) SELECT rowid," + function + "(" + column + ") FROM " +
                     QuoteIdent(r.table) + " WHERE " + column + " IS NOT NULL");
    }
    Stmt s(db, std::string("INSERT INTO ") + kRegistry + "(tbl,col,fts,format) VALUES(?1,?2,?3,?4)");
    s.Bind(1, r.table);
    s.Bind(2, r.column);
    s.Bind(3, r.fts);
    sqlite3_bind_int(s.s, 4, r.format);
    s.Row();
}

}  // namespace

void RegisterSearchFunctions(sqlite3* db) {
    sqlite3_create_function_v2(db, "tsql_search_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               FnSearchKey, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_search_pairs", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, FnSearchPairs, nullptr, nullptr, nullptr);
}

void DropSearchTriggers(sqlite3* db) {
    std::vector<std::string> names;
    {
        Stmt s(
            db,
            "SELECT name FROM sqlite_temp_master WHERE type='trigger' AND name LIKE 'tsql\\_search\\_%' ESCAPE '\\'");
        while (s.Row()) names.push_back(s.Text(0));
    }
    for (const auto& n : names) Exec(db, "DROP TRIGGER IF EXISTS temp." + QuoteIdent(n));
}

void InstallSearchTriggers(sqlite3* db, ConnectionState* state) {
    struct Trust {
        ConnectionState* st;
        bool saved;
        explicit Trust(ConnectionState* s) : st(s), saved(s && s->trusted) {
            if (st) st->trusted = true;
        }
        ~Trust() {
            if (st) st->trusted = saved;
        }
    } trust(state);
    DropSearchTriggers(db);
    for (const auto& r : Registry(db)) {
        if (!TableExists(db, r.table)) continue;
        const std::string on = " ON main." + QuoteIdent(r.table), c = QuoteIdent(r.column), fts = Quote(r.fts);
        const std::string note =
            std::string(" BEGIN INSERT INTO ") + kPending + "(fts,rid,had,old) VALUES(" + fts + ",";
        Exec(db, "CREATE TEMP TRIGGER " + QuoteIdent(r.fts + "_insert") + " AFTER INSERT" + on + " WHEN new." + c +
                     " IS NOT NULL" + note + "new.rowid,0,NULL); END");
        Exec(db, "CREATE TEMP TRIGGER " + QuoteIdent(r.fts + "_delete") + " AFTER DELETE" + on + " WHEN old." + c +
                     " IS NOT NULL" + note + "old.rowid,1,old." + c + "); END");
        // A change of case or of trailing blanks is a change of the key.
        Exec(db, "CREATE TEMP TRIGGER " + QuoteIdent(r.fts + "_update") + " AFTER UPDATE" + on +
                     " WHEN old.rowid IS NOT new.rowid OR old." + c + " IS NOT new." + c + " COLLATE BINARY" + note +
                     "old.rowid,old." + c + " IS NOT NULL,old." + c + "); INSERT INTO " + kPending +
                     "(fts,rid,had,old) SELECT " + fts + ",new.rowid,0,NULL WHERE new.rowid IS NOT old.rowid; END");
    }
}

void SyncSearchIndexes(sqlite3* db, const std::vector<SearchColumn>& columns) {
    std::vector<Registered> existing = Registry(db);
    if (columns.empty() && existing.empty()) return;
    if (!TableExists(db, kRegistry))
        Exec(db, std::string("CREATE TABLE ") + kRegistry +
                     "(fts TEXT PRIMARY KEY, tbl TEXT NOT NULL, col TEXT NOT NULL, format INTEGER NOT NULL)");
    if (!TableExists(db, kPending))
        Exec(db,
             std::string("CREATE TABLE ") + kPending +
                 "(id INTEGER PRIMARY KEY, fts TEXT NOT NULL, rid INTEGER NOT NULL, had INTEGER NOT NULL, old TEXT)");
    // Files of before kept an index of the notes, which made every note
    // two writes; the notes are read whole at the end of a transaction.
    Exec(db, std::string("DROP INDEX IF EXISTS ") + kPending + "_rid");
    FlushSearchPending(db);
    std::vector<Registered> wanted;
    for (const auto& c : columns)
        if (auto r = Resolve(db, c)) wanted.push_back(*r);
    std::set<std::string> kept;
    for (const auto& r : existing) {
        bool keep = r.format == kFormat && TableExists(db, r.fts) && TableExists(db, r.fts + kPairsSuffix) &&
                    std::any_of(wanted.begin(), wanted.end(), [&](const Registered& w) {
                        return w.fts == r.fts && w.table == r.table && w.column == r.column;
                    });
        if (keep)
            kept.insert(r.fts);
        else
            DropIndex(db, r.fts);
    }
    for (const auto& w : wanted)
        if (kept.insert(w.fts).second) BuildIndex(db, w);
}

bool HasSearchPending(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    const std::string sql = std::string("SELECT 1 FROM ") + kPending + " LIMIT 1";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return false;
    bool any = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return any;
}

void FlushSearchPending(sqlite3* db) {
    if (!HasSearchPending(db)) return;
    std::vector<std::string> indexes;
    {
        Stmt s(db, std::string("SELECT DISTINCT fts FROM ") + kPending);
        while (s.Row()) indexes.push_back(s.Text(0));
    }
    if (indexes.empty()) return;
    const std::vector<Registered> registry = Registry(db);
    Exec(db, "SAVEPOINT tsql_search_flush");
    try {
        for (const auto& fts : indexes) {
            auto r = std::find_if(registry.begin(), registry.end(), [&](const Registered& x) { return x.fts == fts; });
            if (r != registry.end()) Apply(db, *r);
        }
        Exec(db, std::string("DELETE FROM ") + kPending);
        Exec(db, "RELEASE tsql_search_flush");
    } catch (const Error&) {
        sqlite3_exec(db, "ROLLBACK TO tsql_search_flush; RELEASE tsql_search_flush", nullptr, nullptr, nullptr);
        throw;
    }
}

namespace {

// The first row's first column of a statement that `prepare` gives, as an
// integer (0 without rows); the statement is reset.
std::int64_t FirstInt(sqlite3_stmt* s) {
    struct Reset {
        sqlite3_stmt* s;
        ~Reset() { sqlite3_reset(s); }
    } reset{s};
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return sqlite3_column_int64(s, 0);
    if (rc != SQLITE_DONE)
        throw Error("The substring index cannot be read: " + std::string(sqlite3_errmsg(sqlite3_db_handle(s))));
    return 0;
}

void BindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// About as many rows as the table holds: the span of its row ids, which a
// delete in the middle only widens.
std::int64_t RowSpan(const std::string& table, const PrepareFn& prepare) {
    const std::string t = QuoteIdent(table);
    return FirstInt(prepare("SELECT (SELECT max(rowid) FROM " + t + ") - (SELECT min(rowid) FROM " + t + ") + 1"));
}

// The rows an index gives for an FTS5 query, with the rows noted since it
// last took rows in, counted up to `limit`.
std::int64_t CandidatesUpTo(const SearchProbe& p, const std::string& query, std::int64_t limit,
                            const PrepareFn& prepare) {
    const std::string fts = QuoteIdent(p.pieces);
    sqlite3_stmt* s =
        prepare("SELECT (SELECT count(*) FROM (SELECT 1 FROM " + fts + " WHERE " + fts +
                " MATCH ?1 LIMIT ?3)) + (SELECT count(*) FROM (SELECT 1 FROM " + kPending + " WHERE fts=?2 LIMIT ?3))");
    BindText(s, 1, query);
    BindText(s, 2, p.index);
    sqlite3_bind_int64(s, 3, limit);
    return FirstInt(s);
}

}  // namespace

bool SearchIndexPays(const std::vector<SearchProbe>& probes, const PrepareFn& prepare) {
    // The rows each table may still give through its indexes.
    std::map<std::string, std::int64_t> budget;
    for (const auto& p : probes) {
        auto [it, fresh] = budget.try_emplace(p.table, 0);
        if (fresh) it->second = RowSpan(p.table, prepare) / kLookupCost;
        std::int64_t rows = CandidatesUpTo(p, p.ends, it->second + 1, prepare);
        if (rows > it->second && p.ends != p.query) rows = CandidatesUpTo(p, p.query, it->second + 1, prepare);
        it->second -= rows;
        if (it->second < 0) return false;
    }
    return true;
}

std::string SearchRowsSql(const SearchProbe& p) {
    const std::string fts = QuoteIdent(p.pieces);
    return "SELECT rowid FROM " + fts + " WHERE " + fts + " MATCH " + Quote(p.query) + " UNION ALL SELECT rid FROM " +
           kPending + " WHERE fts=" + Quote(p.index);
}

void SearchProbe::Name(const std::string& indexName) {
    index = indexName;
    pieces = pairs ? indexName + kPairsSuffix : indexName;
}

std::optional<SearchProbe> SearchQuery(std::string_view likePattern) {
    auto grams = collation::LikeTrigrams(likePattern);
    if (!grams) return std::nullopt;
    // Without three literal characters in a row, the pairs.
    const bool pairs = grams->empty();
    if (pairs) grams = collation::LikePieces(likePattern, 2);
    std::vector<std::string> pieces;
    for (auto& g : *grams) {
        if (pairs) g = HexWord(g);
        if (std::find(pieces.begin(), pieces.end(), g) == pieces.end()) pieces.push_back(std::move(g));
    }
    if (pieces.empty()) return std::nullopt;
    // Pieces spread over the whole pattern, its ends included.
    std::vector<std::string> chosen;
    const size_t n = std::min(pieces.size(), kMaxQueryPieces);
    for (size_t i = 0; i < n; ++i) chosen.push_back(pieces[n == 1 ? 0 : i * (pieces.size() - 1) / (n - 1)]);
    // An FTS5 string is quoted as an SQL name is.
    SearchProbe probe;
    probe.pairs = pairs;
    for (const auto& piece : chosen) probe.query += (probe.query.empty() ? "" : " AND ") + QuoteIdent(piece);
    probe.ends = QuoteIdent(chosen.front());
    if (chosen.size() > 1) probe.ends += " AND " + QuoteIdent(chosen.back());
    return probe;
}

}  // namespace tsql
