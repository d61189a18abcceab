/*
 * Runs T-SQL batches on one SQLite connection. A batch text is found as a parsed program or as a
 * known shape; each statement becomes a translation of one or more SQLite texts, which are stepped
 * through kept prepared statements, their rows going to a sink or a result set and their errors
 * coming back under SQL Server numbers. Transactions, the catalog version, the search index
 * triggers and the marks on written tables are state that these steps share, so their order
 * matters: notes go into the indexes before a commit, the catalog is reloaded after a schema
 * change, and marks settle once no transaction is open.
 */
#include "platform/tsql/database_impl.h"
#include "platform/tsql/datetime.h"
#include "platform/tsql/kept_results.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/raiserror.h"
#include "platform/tsql/search_index.h"
#include "platform/tsql/sqlite_functions.h"
#include "platform/tsql/sqlite_row.h"

#include <list>
#include <sqlite3.h>

namespace tsql {

// No lock guards the members here, so calls on one session must not overlap; what sessions share
// is reached through D(). `params`, `stream` and `literalValues` point at objects of the running
// call and are put back when it ends, also on a throw, so nothing may keep them longer.
struct Session::Impl {
    std::shared_ptr<Database> owner;
    sqlite3* db = nullptr;
    ConnectionState state;
    // True from BeginTx to CommitTx or RollbackTx. The short transactions that RunTranslation and
    // StepWithKeptResults open for a single statement do not set it, which is why several tests
    // also ask sqlite3_get_autocommit.
    bool inTransaction = false;
    // Run reloads the catalog right after a schema change, even inside an open transaction; this
    // tells RollbackTx that the catalog must be read again once the change is undone.
    bool schemaChangedInTransaction = false;
    // Inside RunInTransaction: the work is all or nothing, so its texts may
    // not end or begin transactions of their own.
    bool atomicWork = false;
    const Params* params = nullptr;
    // Where the rows of the statements of a streamed text go (Stream).
    RowSink* stream = nullptr;

    // Prepared statements by SQL text, most recently used first, with the
    // tables each writes.
    struct Prepared {
        std::string sql;
        sqlite3_stmt* stmt;
        // Kept with the statement because the tables are named only while it compiles, yet Step
        // needs them at each run.
        std::vector<std::string> writes;
    };
    // A list, so that splice can move an entry to the front without copying it. Step relies on the
    // entry of the last Prepare being the front one.
    std::list<Prepared> statements;
    static constexpr size_t kMaxStatements = 64;

    // The tables this session's transaction writes, and the grouped results
    // it keeps (kept_results.h); made with the connection.
    std::unique_ptr<RowNotes> notes;
    std::unique_ptr<WriteMarks> marks;
    std::unique_ptr<KeptResults> kept;

    // Statements are finalized first because sqlite3_close refuses a connection that still has
    // any; the objects built on the connection go before it too. `db` is null when opening the
    // connection failed in OpenSession.
    ~Impl() {
        for (auto& p : statements) sqlite3_finalize(p.stmt);
        kept.reset();
        notes.reset();
        if (db) {
            if (inTransaction) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
    }

    Database::Impl& D() { return owner->impl(); }

    // The database's catalog, taken again only when another has been
    // published since: every statement asks for it.
    std::shared_ptr<const Catalog> catalog;
    // The usual case costs one atomic load and no copy. The returned reference is to the member,
    // which a later call may replace, so a caller that needs one catalog across several steps
    // copies the pointer, as TranslationOf does.
    const std::shared_ptr<const Catalog>& CurrentCatalog() {
        const std::uint64_t published = D().publishedVersion.load(std::memory_order_acquire);
        if (!catalog || catalog->version != published) catalog = D().CurrentCatalog();
        return catalog;
    }

    // Statements longer than this (long IN lists) run once: their compiled
    // form can take a hundred times their text, which a kept statement
    // would pin for the connection's life.
    static constexpr size_t kLongestKeptSql = 64 * 1024;

    // The connection's guard names the tables the statement writes.
    sqlite3_stmt* PrepareUncached(const std::string& sql, std::vector<std::string>* writes = nullptr) {
        // The destructor clears the pointer also when the compile throws: the vector belongs to
        // the caller's frame, and a later compile must not write into it.
        struct Noting {
            ConnectionState& st;
            Noting(ConnectionState& s, std::vector<std::string>* w) : st(s) { st.writes = w; }
            ~Noting() { st.writes = nullptr; }
        } noting(state, writes);
        sqlite3_stmt* s = nullptr;
        // Only the first statement of the text is compiled, as no tail is asked for, so each text
        // of a translation has to hold exactly one. On failure SQLite leaves `s` null and there is
        // nothing to finalize.
        int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr);
        if (rc != SQLITE_OK) throw MapError(rc, sql);
        return s;
    }

    // The statement of `sql`, at the front of `statements`.
    sqlite3_stmt* Prepare(const std::string& sql) {
        // A reset alone keeps the old bindings. Clearing them makes a parameter that BindParams
        // has no value for read as NULL, not as the value of the run before.
        for (auto it = statements.begin(); it != statements.end(); ++it) {
            if (it->sql == sql) {
                statements.splice(statements.begin(), statements, it);
                sqlite3_reset(it->stmt);
                sqlite3_clear_bindings(it->stmt);
                return it->stmt;
            }
        }
        std::vector<std::string> writes;
        sqlite3_stmt* s = PrepareUncached(sql, &writes);
        statements.push_front({sql, s, std::move(writes)});
        // At the 65th entry the least recently used one goes. The new statement is at the front
        // and stays, but a pointer from an earlier Prepare may be finalized here once enough other
        // texts have been prepared, so callers must not store one.
        if (statements.size() > kMaxStatements) {
            sqlite3_finalize(statements.back().stmt);
            statements.pop_back();
        }
        return s;
    }

    // Reads the connection's last error, so it has to be called before anything else runs on `db`.
    // The tests go from specific to general: extended constraint codes, then primary codes, then
    // the wording of the message, and last a number made from the code.
    Error MapError(int rc, const std::string& sql) {
        std::string msg = sqlite3_errmsg(db);
        int ext = sqlite3_extended_errcode(db);
        // Takes apart SQLite's constraint messages: "NOT NULL constraint failed: Orders.Total"
        // gives "Orders" and "Total". Without a ": " both parts are empty.
        auto tableOf = [&](const std::string& m) {
            auto colon = m.find(": ");
            std::string rest = colon == std::string::npos ? "" : m.substr(colon + 2);
            auto dot = rest.find('.');
            return std::make_pair(rest.substr(0, dot), dot == std::string::npos ? "" : rest.substr(dot + 1));
        };
        if (ext == SQLITE_CONSTRAINT_NOTNULL) {
            auto [t, c] = tableOf(msg);
            bool insert = sql.rfind("INSERT", 0) == 0;
            return Error("Cannot insert the value NULL into column '" + c + "', table '" + owner->Name() + ".dbo." + t +
                             "'; column does not allow nulls. " + (insert ? "INSERT" : "UPDATE") + " fails.",
                         515);
        }
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_ROWID) {
            auto [t, c] = tableOf(msg);
            auto cat = CurrentCatalog();
            const TableInfo* info = cat->Find(t);
            if (info && !info->keyName.empty())
                return Error("Violation of PRIMARY KEY constraint '" + info->keyName +
                                 "'. Cannot insert duplicate key in object 'dbo." + info->name + "'.",
                             2627);
            return Error("Cannot insert duplicate key row in object 'dbo." + t + "' with unique index.", 2601);
        }
        // The low byte is the primary code, so extended forms are caught too: SQLITE_BUSY_SNAPSHOT
        // is 517, and 517 & 0xFF is 5, SQLITE_BUSY.
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
            return Error("Lock request time out period exceeded.", 1222);
        if ((rc & 0xFF) == SQLITE_AUTH)
            return Error("The statement was refused: it reaches beyond what clients may do in this database.", 229);
        if (msg == "integer overflow")
            return Error("Arithmetic overflow error converting expression to data type int.", 8115);
        // Messages of the engine's own functions carry SQL Server's numbers.
        static const std::pair<const char*, int> numbered[] = {
            {"String or binary data would be truncated", 8152},
            {"Conversion failed when converting date", 241},
            {"Conversion failed when converting from a character string to uniqueidentifier", 8169},
            {"Conversion failed when converting the varchar value", 245},
            {"The conversion of the varchar value", 248},
            {"Error converting data type", 8114},
            {"Divide by zero", 8134},
            {"An invalid floating point operation occurred", 3623},
            {"Cannot construct data type", 289},
            {"The second and third arguments of the TRANSLATE", 9828},
            {"Arithmetic overflow", 8115},
            {"The conversion of a varchar data type to a smalldatetime", 242},
        };
        // Only the start of the message is compared, and the whole message is passed on, so
        // whatever detail follows the prefix reaches the client. A function that rewords its error
        // loses its number here and falls through to the general case at the end.
        for (const auto& [prefix, number] : numbered)
            if (msg.rfind(prefix, 0) == 0) return Error(msg, number);
        if (msg.rfind("index ", 0) == 0 && msg.find(" already exists") != std::string::npos) {
            // SQLite names the index "<table>.<index>" as the engine creates it.
            std::string full = msg.substr(6, msg.find(" already exists") - 6);
            // For "index Orders.IX_Date already exists" `full` is "Orders.IX_Date", which splits
            // into table "Orders" and index "IX_Date". A name without a dot is taken as the index,
            // with an empty table.
            auto dot = full.find('.');
            std::string table = dot == std::string::npos ? "" : full.substr(0, dot);
            std::string index = dot == std::string::npos ? full : full.substr(dot + 1);
            return Error("The operation failed because an index or statistics with name '" + index +
                             "' already exists on table '" + table + "'.",
                         1913);
        }
        if (msg.find("Cannot add a NOT NULL column") != std::string::npos)
            return Error(
                "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition "
                "specified.",
                4901);
        if (msg.rfind("error in ", 0) == 0 || msg.find("cannot drop") != std::string::npos ||
            msg.find("cannot be dropped") != std::string::npos)
            return Error("The column cannot be dropped: " + msg, 5074);
        // A plain SQLITE_ERROR becomes 50000; other codes stay recognizable in the number, such as
        // SQLITE_FULL, 13, as 50013.
        return Error(msg, (rc & 0xFF) == SQLITE_ERROR ? 50000 : 50000 + (rc & 0xFF));
    }

    void ExecRaw(const char* sql) {
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        // The copy of the message can go at once: MapError reads the text from the connection.
        sqlite3_free(err);
        if (rc != SQLITE_OK) throw MapError(rc, sql);
    }

    // SQLITE_TRANSIENT has SQLite copy text and blob bytes, so a value need not outlive the call.
    // A Decimal binds only its integer field; no scale goes with it.
    static void BindValue(sqlite3_stmt* s, int idx, const Value& v) {
        switch (v.kind) {
            case Value::Kind::Null:
                sqlite3_bind_null(s, idx);
                break;
            case Value::Kind::Int:
            case Value::Kind::Decimal:
                sqlite3_bind_int64(s, idx, v.integer);
                break;
            case Value::Kind::Float:
                sqlite3_bind_double(s, idx, v.real);
                break;
            case Value::Kind::Text:
                sqlite3_bind_text(s, idx, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
                break;
            case Value::Kind::Blob:
                sqlite3_bind_blob(s, idx, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
                break;
        }
    }

    // Literal values of another text of the translation's shape, or null
    // for the text it was made from.
    const std::vector<Value>* literalValues = nullptr;

    // Literals take positions 1 to n, parameters are found by name. One translation can hold
    // several SQLite texts that do not all use each value, so literals beyond the text's count and
    // names it lacks are passed over. Names in `t.params` are lower case already; only the
    // caller's are folded.
    void BindParams(sqlite3_stmt* s, const Translation& t) {
        int count = sqlite3_bind_parameter_count(s);
        for (size_t i = 0; i < t.literals.size() && static_cast<int>(i) < count; ++i)
            BindValue(s, static_cast<int>(i) + 1, literalValues ? (*literalValues)[i] : t.literals[i].value);
        if (t.params.empty() || !params) return;
        for (const auto& name : t.params) {
            int idx = sqlite3_bind_parameter_index(s, (":" + name).c_str());
            if (idx == 0) continue;
            const Value* v = nullptr;
            for (const auto& [n, val] : *params)
                if (LowerAscii(n) == name) v = &val;
            if (v) BindValue(s, idx, *v);
        }
    }

    // Runs one SQLite statement, handing its rows to `rows` when given, by
    // key of `order` when given.
    std::int64_t Step(const std::string& sql, const Translation& t, RowSink* rows, const RowOrder* order = nullptr) {
        const bool once = sql.size() > kLongestKeptSql;
        std::vector<std::string> onceWrites;
        // Both ways through Prepare, a hit or a new statement, leave `s` at the front, so
        // `statements.front().writes` below belongs to it. Preparing anything in between would
        // pair the run with another statement's tables.
        sqlite3_stmt* s = once ? PrepareUncached(sql, &onceWrites) : Prepare(sql);
        // Kept results of the tables it writes stop serving before it runs.
        marks->Note(once ? onceWrites : statements.front().writes);
        // However the run ends (a reader of the rows may throw half way),
        // the statement lets go of its read.
        struct Reset {
            sqlite3_stmt* s;
            bool once;
            ~Reset() {
                if (once)
                    sqlite3_finalize(s);
                else
                    sqlite3_reset(s);
            }
        } reset{s, once};
        BindParams(s, t);
        const SqliteRow row(s, t.columns);
        int rc;
        // With an order the rows arrive in whatever order SQLite finds them, each with a key made
        // from its order columns, and the sink sorts them. EndKeyed is called only after a
        // complete read, so a read that fails half way is not presented as a finished result.
        if (order) {
            std::string key;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                key.clear();
                AppendOrderKey(s, *order, key);
                rows->KeyedRow(row, key);
            }
            if (rc == SQLITE_DONE) rows->EndKeyed();
        } else {
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                if (rows) rows->Row(row);
        }
        if (rc != SQLITE_DONE) throw MapError(rc, sql);
        // SQLite counts here only rows changed by the statement itself, not by triggers, so the
        // notes of the search triggers do not swell the count. After a read it still holds the
        // count of an earlier change, so callers use it only for data changes.
        return sqlite3_changes64(db);
    }

    // The rows of a statement that gives them go to `rows`, or, without
    // one, into a result set of `out`.
    void RunTranslation(const Translation& t, BatchResult& out, bool isDataChange, RowSink* rows) {
        std::optional<ResultSetRows> keptRows;
        // Set once for all SQLite texts of the statement, so that they share one time.
        state.statementTime = dt::Now();
        // Trust can be raised here but not lowered: a statement run while the connection is
        // already trusted stays so, and the earlier value returns on each way out, exceptions
        // included.
        struct Trust {
            ConnectionState& st;
            bool saved;
            Trust(ConnectionState& s, bool on) : st(s), saved(s.trusted) { st.trusted = saved || on; }
            ~Trust() { st.trusted = saved; }
        } trust(state, t.trusted || t.schemaChange);
        // Decided at each run and not in the translation: a translation is reused while the rows
        // of its tables change, and the index may pay for one run and not for the next.
        const std::vector<std::string>& sql =
            t.searchProbes.empty() ||
                    SearchIndexPays(t.searchProbes, [this](const std::string& q) { return Prepare(q); })
                ? t.sql
                : t.sqlWithoutIndexes;
        if (sql.size() == 1 && !t.schemaChange && t.returnsRows) {
            if (!rows) {
                keptRows.emplace(out.resultSets.emplace_back());
                rows = &*keptRows;
            }
            // Called before the first step, so the sink learns the columns even when no row
            // follows.
            rows->Begin(t.columns);
            // The reader orders the rows: SQLite runs the text without its
            // ORDER BY.
            const RowOrder* order =
                t.rowOrder && rows->OrdersByKey() && sql[0].ends_with(t.rowOrder->clause) ? &*t.rowOrder : nullptr;
            // For "SELECT Id FROM T ORDER BY Id" with the clause " ORDER BY Id" the last 12 of 28
            // characters go and "SELECT Id FROM T" runs. The ends_with test above ensures that the
            // cut removes just the clause.
            std::string unordered;
            if (order) unordered = sql[0].substr(0, sql[0].size() - order->clause.size());
            const std::string& text = order ? unordered : sql[0];
            if (KeepsResults(t))
                StepWithKeptResults(text, t, rows, order);
            else
                Step(text, t, rows, order);
            return;
        }
        // True when no transaction of any kind is open, so this statement may begin and end its
        // own. Otherwise it works inside a savepoint, and its failure leaves the earlier work of
        // the surrounding transaction in place.
        const bool own = !inTransaction && sqlite3_get_autocommit(db);
        // A change outside a transaction moves its notes into the substring
        // indexes inside its own transaction: one commit, and notes that
        // never reach the file.
        const bool flushNotes = own && t.notesSearchIndex;
        // A single SQLite text is atomic by itself, so it needs no BEGIN or savepoint around it.
        if (sql.size() == 1 && !t.schemaChange && !flushNotes) {
            std::int64_t changes = Step(sql[0], t, nullptr);
            if (isDataChange) out.rowsAffected.push_back(changes);
            return;
        }
        // Several SQLite statements make one T-SQL statement: all or none.
        ExecRaw(own ? "BEGIN IMMEDIATE" : "SAVEPOINT tsql_statement");
        // T-SQL reports one count per statement, and it is that of the first text; the counts of
        // later ones are dropped.
        std::int64_t firstChanges = 0;
        try {
            // The connection's index triggers would hold up a change of the
            // columns they watch; the indexes follow the new schema inside
            // the same transaction.
            if (t.schemaChange) DropSearchTriggers(db);
            for (size_t i = 0; i < sql.size(); ++i) {
                std::int64_t c = Step(sql[i], t, nullptr);
                if (i == 0) firstChanges = c;
            }
            // The indexes are brought in line first, because the triggers are made from the
            // registry as it then stands. Run reloads the catalog after this function returns.
            if (t.schemaChange) {
                SyncSearchIndexes(db, D().options.searchColumns);
                InstallSearchTriggers(db, &state);
            }
            if (flushNotes) FlushSearchNotes();
            ExecRaw(own ? "COMMIT" : "RELEASE tsql_statement");
            // Taken after the COMMIT, as the flush itself changes rows. Batch compares its final
            // count with this one to see that nothing was written since and no second flush is
            // needed.
            if (flushNotes) changesAtFlush = sqlite3_total_changes64(db);
        } catch (...) {
            // ROLLBACK TO undoes the work but leaves the savepoint open, hence the RELEASE after
            // it. The rollback may have undone temporary triggers as well, so version 0 has the
            // next batch make them again.
            if (own)
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            else
                sqlite3_exec(db, "ROLLBACK TO tsql_statement; RELEASE tsql_statement", nullptr, nullptr, nullptr);
            triggersVersion = 0;
            if (t.schemaChange) D().ReloadCatalog(db);
            throw;
        }
        if (isDataChange) out.rowsAffected.push_back(firstChanges);
    }

    // Kept rows are read only outside a transaction: inside one, the
    // session's own writes must show.
    bool KeepsResults(const Translation& t) {
        return !t.keptDerived.empty() && kept->Enabled() && !inTransaction && sqlite3_get_autocommit(db);
    }

    // `number` counts from 1, like SQLite's ?1. A number out of range gives a static default
    // value, so the returned reference stays valid either way.
    const Value& LiteralValue(const Translation& t, int number) {
        static const Value none;
        const size_t i = static_cast<size_t>(number - 1);
        if (literalValues) return i < literalValues->size() ? (*literalValues)[i] : none;
        return i < t.literals.size() ? t.literals[i].value : none;
    }

    // The statement and the kept rows it reads come from one snapshot.
    void StepWithKeptResults(const std::string& sql, const Translation& t, RowSink* rows, const RowOrder* order) {
        // Both are read before the snapshot opens, so a write that lands in between counts as
        // later than them. Read after BEGIN, they could cover a write that the snapshot does not
        // show.
        const WriteClock::Ticks before = D().writeClock.Now();
        const std::uint64_t position = D().changeLog.Position();
        ExecRaw("BEGIN");
        try {
            std::string text = sql;
            // `text` is assigned only when Rewrite succeeds, so after an Error it still holds the
            // plain statement, and that runs instead. Other exceptions pass to the outer handler
            // and end the statement.
            try {
                text = kept->Rewrite(
                    sql, t.keptDerived, before, position, [&](int n) -> const Value& { return LiteralValue(t, n); },
                    [&](sqlite3_stmt* s) { BindParams(s, t); });
            } catch (const Error&) {
                // Rows that cannot be kept (a grouping that fails, memory)
                // are grouped by the statement itself, which says why.
            }
            Step(text, t, rows, order);
            ExecRaw("COMMIT");
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            kept->Finish(false);
            throw;
        }
        // Once BEGIN has succeeded, Finish is called on either path and only after the transaction
        // has ended: true after the commit, false after the rollback.
        kept->Finish(true);
    }

    // The context holds the bare catalog pointer and the batch's parameter pointer, so it must not
    // outlive either; TranslationOf keeps the catalog alive meanwhile. The list of databases is
    // shared between sessions and is copied under the lock. Literals become bound values only in a
    // batch without named parameters.
    TranslateContext Context(const Catalog* cat) {
        TranslateContext ctx;
        ctx.catalog = cat;
        ctx.databaseName = owner->Name();
        {
            std::lock_guard<std::mutex> lock(D().mutex);
            ctx.databaseList = D().databaseList;
        }
        const Params* p = params;
        ctx.parameterizeLiterals = !p || p->empty();
        ctx.paramValue = [p](const std::string& name) -> const Value* {
            if (!p) return nullptr;
            for (const auto& [n, v] : *p)
                if (LowerAscii(n) == name) return &v;
            return nullptr;
        };
        return ctx;
    }

    // Cached by the address of the syntax node and the catalog version, so a schema change makes
    // old entries miss. The condition of an IF is keyed by its own node. A translation that is not
    // cacheable lives only through the returned pointer, so the caller holds it while it runs.
    std::shared_ptr<const Translation> TranslationOf(Program& prog, const ast::Statement& st, const ast::Expr* cond) {
        auto cat = CurrentCatalog();
        const void* node = cond ? static_cast<const void*>(cond) : static_cast<const void*>(&st);
        if (auto cached = D().CachedTranslation(prog, node, cat->version)) return cached;
        TranslateContext ctx = Context(cat.get());
        auto t = std::make_shared<const Translation>(cond ? TranslateCondition(*cond, ctx) : Translate(st, ctx));
        if (t->cacheable) D().StoreTranslation(prog, node, cat->version, t);
        return t;
    }

    // IF and BEGIN...END blocks recurse. An Error from any statement leaves the batch, the
    // remaining statements do not run, and a transaction opened with BEGIN TRANSACTION stays open
    // for the caller to end.
    void Run(Program& prog, const ast::Statement& st, BatchResult& out) {
        using K = ast::Statement::Kind;
        if (atomicWork && (st.kind == K::BeginTran || st.kind == K::CommitTran || st.kind == K::RollbackTran))
            throw Error(
                "BEGIN TRANSACTION, COMMIT and ROLLBACK are not allowed in a statement list that runs as one "
                "transaction.",
                50000);
        switch (st.kind) {
            case K::If: {
                auto t = TranslationOf(prog, st, st.condition.get());
                BatchResult cond;
                // The condition runs as a query into a result set of its own, with no sink, so its
                // row reaches neither the client's results nor a stream. No rows, or 0 in the
                // first column, counts as false.
                RunTranslation(*t, cond, false, nullptr);
                bool yes = !cond.resultSets.empty() && !cond.resultSets[0].rows.empty() &&
                           cond.resultSets[0].rows[0][0].integer != 0;
                if (yes)
                    Run(prog, *st.thenStmt, out);
                else if (st.elseStmt)
                    Run(prog, *st.elseStmt, out);
                return;
            }
            case K::Block:
                for (const auto& s : st.body) Run(prog, *s, out);
                return;
            case K::BeginTran:
                // Nested transactions are only counted: BEGIN, BEGIN, COMMIT, COMMIT takes the
                // depth through 1, 2, 1, 0, and only the last one commits. A ROLLBACK ends
                // everything at whatever depth.
                if (inTransaction)
                    ++state.transactionDepth;
                else
                    BeginTx();
                return;
            case K::CommitTran:
                if (!inTransaction)
                    throw Error("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", 3902);
                if (--state.transactionDepth == 0) CommitTx();
                return;
            case K::RollbackTran:
                if (!inTransaction)
                    throw Error("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.", 3903);
                RollbackTx();
                return;
            case K::Use: {
                const std::string& db = st.table[0];
                // The session stays on its own database; naming it, or master, is accepted and
                // changes nothing.
                if (!EqualNoCase(db, owner->Name()) && !EqualNoCase(db, "master"))
                    throw Error("Database '" + db + "' does not exist. Make sure that the name is entered correctly.",
                                911);
                return;
            }
            case K::Raise:
                RunRaiserror(st);
                return;
            case K::Nothing:
                return;
            case K::Unsupported:
                throw Error(st.message, 2812);
            default:
                break;
        }
        auto t = TranslationOf(prog, st, nullptr);
        bool change = st.kind == K::Insert || st.kind == K::Update || st.kind == K::Delete || st.kind == K::Truncate;
        RunTranslation(*t, out, change, stream);
        if (t->schemaChange) {
            D().ReloadCatalog(db);
            if (inTransaction) schemaChangedInTransaction = true;
        }
    }

    void BeginTx() {
        // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not
        // at some later statement. The flags are set only after it succeeds; a failed BEGIN leaves
        // the session outside a transaction.
        ExecRaw("BEGIN IMMEDIATE");
        inTransaction = true;
        schemaChangedInTransaction = false;
        state.transactionDepth = 1;
    }
    // The connection's count of changed rows when a change last took its
    // notes into the indexes within its own transaction.
    std::int64_t changesAtFlush = -1;
    // The rows noted for the substring indexes go into them with the
    // transaction that changed them. Should that fail, they stay noted and
    // searches stay exact; the next transaction tries again.
    void FlushSearchNotes() {
        if (!CurrentCatalog()->searchIndexes) return;
        try {
            FlushSearchPending(db);
        } catch (const Error&) {
        }
    }

    // After a write outside a transaction, in a transaction of their own;
    // while another session writes, they wait for a later transaction.
    void FlushSearchNotesAlone() {
        if (!CurrentCatalog()->searchIndexes || !HasSearchPending(db)) return;
        // With no timeout BEGIN IMMEDIATE gives up at once when another session writes, so a
        // finished batch is not held up by index upkeep. The configured timeout is restored before
        // anything else runs.
        sqlite3_busy_timeout(db, 0);
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db, static_cast<int>(D().options.busyTimeout.count()));
        if (rc != SQLITE_OK) return;
        FlushSearchNotes();
        // A failed COMMIT can leave the transaction open, so it is rolled back; the notes are then
        // still there for a later flush.
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    void CommitTx() {
        // Before the COMMIT, so that the changed rows and their index entries reach the file
        // together.
        FlushSearchNotes();
        ExecRaw("COMMIT");
        inTransaction = false;
        state.transactionDepth = 0;
        marks->Settle();
    }
    void RollbackTx() {
        // The result is ignored because SQLite may have rolled back by itself after a severe
        // error, and then there is nothing left to undo. The catalog is reloaded only after this,
        // so that it reads the restored schema.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        triggersVersion = 0;
        inTransaction = false;
        state.transactionDepth = 0;
        if (schemaChangedInTransaction) D().ReloadCatalog(db);
        schemaChangedInTransaction = false;
        marks->Settle();
    }

    static bool IsData(const ast::Statement& st) {
        using K = ast::Statement::Kind;
        return st.kind == K::Select || st.kind == K::Insert || st.kind == K::Update || st.kind == K::Delete;
    }

    // A text of a known shape runs the shape's translation with its own
    // literals: no parsing, no translation, the prepared statement reused.
    bool RunByShape(const std::optional<Shape>& shape, BatchResult& out) {
        // False means that nothing has run and the caller must take the ordinary way. Each `return
        // false` therefore stands before RunTranslation; one after it would execute the batch
        // twice.
        if (!shape) return false;
        auto entry = D().FindShape(shape->key, CurrentCatalog()->version);
        if (!entry) return false;
        const Translation& t = *entry->translation;
        std::vector<Value> values;
        values.reserve(t.literals.size());
        for (const auto& slot : t.literals) {
            // A slot must point at a literal that this text really has, otherwise the shape is not
            // used. `values` then matches the translation's literals by position, as BindParams
            // expects.
            if (slot.literal < 0 || static_cast<size_t>(slot.literal) >= shape->literals.size()) return false;
            values.push_back(SlotValue(slot, shape->literals[static_cast<size_t>(slot.literal)]));
        }
        literalValues = &values;
        try {
            RunTranslation(t, out, entry->dataChange, stream);
        } catch (...) {
            literalValues = nullptr;
            throw;
        }
        literalValues = nullptr;
        return true;
    }

    // The catalog version that the connection's index triggers were made
    // for; 0 when they must be made again (a rollback may have undone them).
    std::uint64_t triggersVersion = 0;

    // Another session's schema change may have added or dropped an index.
    void KeepSearchTriggers() {
        std::uint64_t version = CurrentCatalog()->version;
        if (version == triggersVersion) return;
        InstallSearchTriggers(db, &state);
        // Recorded only after the triggers are made, so if that throws, the next batch tries
        // again.
        triggersVersion = version;
    }

    // The guards below act in reverse order of their declaration: the parameters are let go first,
    // then noted rows are flushed, and marks settle last, when the flush's transaction is over
    // too. They also run when a statement throws, since earlier ones may have written.
    BatchResult Batch(std::string_view text, const Params* p) {
        KeepSearchTriggers();
        // Last out: once the batch's own transaction, if any, has ended.
        struct Settle {
            Impl& s;
            ~Settle() {
                if (!s.inTransaction && sqlite3_get_autocommit(s.db)) s.marks->Settle();
            }
        } settle{*this};
        // This count includes rows that triggers write. Unchanged at the end, it shows without a
        // query that the batch wrote nothing. If it went from 100 to 104 and the last change
        // flushed its own notes at 104, nothing is left to do either.
        const std::int64_t changesBefore = sqlite3_total_changes64(db);
        struct Flush {
            Impl& s;
            std::int64_t before;
            ~Flush() {
                const std::int64_t now = sqlite3_total_changes64(s.db);
                if (!s.inTransaction && now != before && now != s.changesAtFlush) s.FlushSearchNotesAlone();
            }
        } flush{*this, changesBefore};
        params = p;
        struct Reset {
            const Params*& ref;
            ~Reset() { ref = nullptr; }
        } reset{params};
        bool named = p && !p->empty();
        std::string key(text);
        // Names and kinds of the parameters are part of the key, as a translation may depend on
        // them; their values are not. The NUL keeps them apart from the text. The same parameters
        // in another order make another key.
        if (named) {
            key += '\0';
            for (const auto& [n, v] : *p) key += LowerAscii(n) + ":" + std::to_string(static_cast<int>(v.kind)) + ";";
        }
        BatchResult out;
        auto prog = D().FindProgram(key);
        std::optional<Shape> shape;
        // A text run by its shape is not stored as a program, so repeating it comes through here
        // again. Texts with named parameters skip this, as their literals are not turned into
        // bound values.
        if (!prog && !named) {
            shape = ShapeOf(text);
            if (RunByShape(shape, out)) return out;
        }
        if (!prog) prog = D().ProgramFor(key, text);
        for (const auto& st : prog->statements) Run(*prog, *st, out);
        // Reached only after the statement has succeeded. The translation is looked up under the
        // current catalog version, so one made for an older schema is not stored as a shape.
        if (shape && prog->statements.size() == 1 && IsData(*prog->statements[0])) {
            auto version = CurrentCatalog()->version;
            auto t = D().CachedTranslation(*prog, prog->statements[0].get(), version);
            if (t && t->reusable) {
                using K = ast::Statement::Kind;
                D().StoreShape(shape->key, {version, t, prog->statements[0]->kind != K::Select});
            }
        }
        return out;
    }
};

Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Session::~Session() = default;

BatchResult Session::ExecuteBatch(std::string_view text) {
    return impl_->Batch(text, nullptr);
}

ResultSet Session::Query(std::string_view text, const Params& params) {
    ResultSet result;
    ResultSetRows rows(result);
    Stream(text, rows, params);
    return result;
}

void Session::Stream(std::string_view text, RowSink& rows, const Params& params) {
    struct Streaming {
        RowSink*& to;
        RowSink* saved;
        ~Streaming() { to = saved; }
    } streaming{impl_->stream, impl_->stream};
    // The earlier sink is put back by `streaming` on every way out, so a later ExecuteBatch does
    // not write to a sink that is gone.
    impl_->stream = &rows;
    impl_->Batch(text, &params);
}

std::int64_t Session::Execute(std::string_view text, const Params& params) {
    BatchResult r = impl_->Batch(text, &params);
    // Only the last count is returned: an INSERT of 3 rows followed by an UPDATE of 5 gives 5. A
    // text that changes no data gives 0.
    return r.rowsAffected.empty() ? 0 : r.rowsAffected.back();
}

void Session::Begin() {
    if (impl_->inTransaction) throw Error("A transaction is already open on this connection.", 3902);
    impl_->BeginTx();
}

void Session::Commit() {
    if (!impl_->inTransaction)
        throw Error("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", 3902);
    impl_->CommitTx();
}

void Session::Rollback() {
    if (!impl_->inTransaction)
        throw Error("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.", 3903);
    impl_->RollbackTx();
}

bool Session::InTransaction() const {
    return impl_->inTransaction;
}

void Session::RunInTransaction(const std::function<void(Session&)>& work) {
    // Throws when a transaction is already open, so the work never joins an outer one, and it
    // stands before the guard and the try so that such a failure rolls nothing back.
    Begin();
    struct Atomic {
        bool& flag;
        explicit Atomic(bool& f) : flag(f) { flag = true; }
        ~Atomic() { flag = false; }
    } atomic(impl_->atomicWork);
    try {
        work(*this);
    } catch (...) {
        // The flag bars only statements in a text; the work can still call Commit or Rollback on
        // the session it is given. Hence the test here and again before the final Commit.
        if (impl_->inTransaction) impl_->RollbackTx();
        throw;
    }
    if (impl_->inTransaction) Commit();
}

Database& Session::Owner() const {
    return *impl_->owner;
}

std::unique_ptr<Session> Database::OpenSession() {
    auto impl = std::make_unique<Session::Impl>();
    impl->owner = shared_from_this();
    // Read before the connection is opened: a schema change that lands in between then shows as a
    // newer version, and the first batch makes the triggers again. Read afterwards, it could hide
    // that change.
    impl->triggersVersion = impl_->CurrentCatalog()->version;
    // The connection is given the address of `state`, which stays put because Impl lives on the
    // heap and only its pointer moves. From here on ~Impl closes the connection if a later line
    // throws.
    impl->db = OpenConnection(impl_->path, false, impl_->options, &impl->state);
    impl->notes = std::make_unique<RowNotes>(impl->db, impl_->changeLog);
    impl->marks = std::make_unique<WriteMarks>(impl_->writeClock, impl_->changeLog, impl->notes->Writer());
    impl->kept = std::make_unique<KeptResults>(
        impl->db, impl->state, impl_->writeClock, impl_->changeLog, impl_->path,
        KeptResults::Limits{static_cast<std::int64_t>(impl_->options.keptResultRows), impl_->options.heldByProcess});
    return std::unique_ptr<Session>(new Session(std::move(impl)));
}

}  // namespace tsql
