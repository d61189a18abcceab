#pragma once
// A T-SQL engine on SQLite files: the data service hands it the SQL Server
// texts that the clients compose and gets SQL Server's answers back.
//
// Thread rules:
//  - `Database` is thread-safe: any thread may call OpenSession() at any time.
//    The translation cache and the catalog are shared by its sessions.
//  - A `Session` is one SQLite connection. It may be handed from thread to
//    thread, but only one thread may use it at a time (the pool gives each
//    pooled connection to one command at a time).
//  - Writers are serialised by SQLite's write lock: a session that writes
//    waits (busy timeout) for another session's open transaction to end. A
//    transaction takes the write lock at its start so it never deadlocks
//    half way.
//  - `ResultSet` values are plain data, independent of the session.
//
// Failures throw `tsql::Error` with a SQL Server-like message naming what
// failed; a failed statement changes nothing, a failed batch run inside a
// transaction changes nothing at all.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tsql {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, int number = 50000) : std::runtime_error(message), number_(number) {}
    // SQL Server's error number where one fits (e.g. 208 invalid object name,
    // 207 invalid column name, 2627 duplicate key, 8152 truncation), else 50000.
    int Number() const { return number_; }

private:
    int number_;
};

// The SQL Server types the engine knows.
enum class TypeId {
    Null,  // type of a bare NULL literal
    Bit,
    TinyInt,
    SmallInt,
    Int,
    BigInt,
    Decimal,  // decimal(p,s) and numeric(p,s)
    Money,    // decimal(19,4) in behaviour
    SmallMoney,
    Float,
    Real,
    DateTime,
    SmallDateTime,
    Char,
    VarChar,
    Text,
    NChar,
    NVarChar,
    NText,
    UniqueIdentifier,
    Binary,
    VarBinary,
    Image,
};

struct SqlType {
    TypeId id = TypeId::Null;
    int size = 0;       // declared length of char/varchar/binary types; -1 for max
    int precision = 0;  // decimal precision
    int scale = 0;      // decimal and money scale

    bool IsText() const;
    bool IsNumeric() const;
    bool IsExact() const;  // decimal, money: values carry a fixed scale
    bool IsDateTime() const;
    std::string Name() const;  // "decimal(18,4)", "varchar(50)", "int"...
};

// One value of a result set.
//  - Int: bit, tinyint, smallint, int, bigint.
//  - Decimal: money and decimal; `integer` holds the unscaled value, `scale`
//    the number of decimals (12.5 at scale 4 is integer 125000).
//  - Float: float and real.
//  - Text: varchar and friends, UTF-8. Also datetime and smalldatetime as
//    "yyyy-MM-dd HH:mm:ss.zzz" (see DateTimeParts) and uniqueidentifier as
//    "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case, as the clients'
//    datasets show GUIDs.
//  - Blob: binary, varbinary, image.
struct Value {
    enum class Kind { Null, Int, Decimal, Float, Text, Blob };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    int scale = 0;
    double real = 0;
    std::string text;  // Text and Blob

    static Value Null() { return {}; }
    static Value Int(std::int64_t v);
    static Value Dec(std::int64_t unscaled, int scale);
    static Value Flt(double v);
    static Value Str(std::string v);
    static Value Bytes(std::string v);

    bool IsNull() const { return kind == Kind::Null; }
    // Decimal text with exactly `scale` decimals ("12.5000"), integers as
    // digits, floats in shortest round-trip form; NULL gives "".
    std::string ToString() const;
    double ToDouble() const;
    bool operator==(const Value&) const = default;
};

// Broken-down date and time of a datetime value's text.
struct DateTimeParts {
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};
// Parses the engine's datetime text (or any text SQL Server accepts as a
// datetime literal); nullopt when it is not one.
std::optional<DateTimeParts> ParseDateTime(std::string_view text);
std::string FormatDateTime(const DateTimeParts& parts);  // "yyyy-MM-dd HH:mm:ss.zzz"

struct Column {
    std::string name;  // as the select list names it ("" for an unnamed expression)
    SqlType type;
    bool nullable = true;
    bool identity = false;
    bool readOnly = false;   // identity, computed expression or aggregate
    std::string baseTable;   // table of a plain column reference, else ""
    std::string baseColumn;  // its column name as declared
};

struct ResultSet {
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;

    // Index of a column by name (case-insensitive), -1 when absent.
    int ColumnIndex(std::string_view name) const;
};

// What one batch produced, statement by statement.
struct BatchResult {
    std::vector<ResultSet> resultSets;       // one per SELECT that returned rows to the caller
    std::vector<std::int64_t> rowsAffected;  // one per INSERT/UPDATE/DELETE run
};

class Database;
class RowSink;

// Named parameters of a statement text (":Pbob" in the text is {"Pbob", value}).
using Params = std::vector<std::pair<std::string, Value>>;

class Session {
public:
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs a batch: several statements, separated by blanks, line ends or
    // ";", with IF [NOT] EXISTS and BEGIN...END blocks. Statements run one
    // after the other; the first failure stops the batch and throws (the
    // failing statement leaves nothing behind; statements before it stay
    // unless a transaction is open and the caller rolls it back).
    BatchResult ExecuteBatch(std::string_view text);
    // Runs a text whose last SELECT gives the result set (an empty set with
    // no columns when none returns rows).
    ResultSet Query(std::string_view text, const Params& params = {});
    // Runs a text as Query does but hands the rows of each statement that
    // gives rows to `rows` (row_stream.h) as SQLite reads them, keeping
    // none: the rows after the last Begin are Query's result. No Begin when
    // no statement gives rows. A failure part way throws as Query does,
    // after `rows` has seen some of the rows. `rows` may not use this session.
    void Stream(std::string_view text, RowSink& rows, const Params& params = {});
    // Runs a text and gives the rows affected by its last data change (0
    // when none).
    std::int64_t Execute(std::string_view text, const Params& params = {});

    // Explicit transactions. Begin while one is open throws; Commit and
    // Rollback without one throw. The T-SQL statements BEGIN TRAN, COMMIT and
    // ROLLBACK in a text work on the same transaction; a BEGIN TRAN inside an
    // open one nests as @@TRANCOUNT counts it, and ROLLBACK ends them all.
    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Runs `work` inside a transaction: committed when it returns, rolled
    // back when it throws (the exception goes on). Throws when a transaction
    // is already open. Texts run by `work` may not hold BEGIN TRAN, COMMIT or
    // ROLLBACK: they throw, so the work stays all or nothing.
    void RunInTransaction(const std::function<void(Session&)>& work);

    Database& Owner() const;

private:
    friend class Database;
    struct Impl;
    explicit Session(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A text column that users search by substring ("like '%358%'"): the
// engine keeps a trigram index of it, which narrows such searches to the
// rows that can match before LIKE itself decides.
struct SearchColumn {
    std::string table;
    std::string column;
};

struct DatabaseOptions {
    // How long a session waits for another session's write lock before
    // failing with a lock time-out error.
    std::chrono::milliseconds busyTimeout{30000};
    // Maximum number of statement translations kept.
    std::size_t translationCacheSize = 4096;
    // Columns with a substring index. Opening the database builds the index
    // of a listed column that has none yet and drops the index of a column
    // no longer listed; a listed table or column created later gets its
    // index with it.
    std::vector<SearchColumn> searchColumns;
    // The file is this process's alone: its sessions keep SQLite's read
    // and write locks, and the WAL index, in memory instead of a file lock
    // system call per transaction, and no other process can open the file
    // while it is open here ("database is locked"). The file format stays
    // as it is.
    bool heldByProcess = false;
    // Rows of grouped derived tables (the open quantities that the stock
    // search joins) that the sessions keep, all together, to read instead of
    // grouping anew until a table they come from is written; 0 keeps none.
    std::size_t keptResultRows = 2'000'000;
};

class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens the database file `path`; with `create` true a missing file is
    // created (empty catalog). Throws Error when the file is missing (create
    // false), cannot be opened or is not a database of this engine.
    static std::shared_ptr<Database> Open(const std::string& path, bool create = false, DatabaseOptions options = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::unique_ptr<Session> OpenSession();

    const std::string& Path() const;
    // Logical database name: the file name without its extension.
    const std::string& Name() const;

    // Online copy of the whole database to `targetPath`, consistent at one
    // moment while other sessions go on writing. The copy is made beside the
    // target and renamed over it only when complete, so a failed backup
    // keeps the previous backup file. Throws Error on failure.
    void Backup(const std::string& targetPath);

    // Names of the databases that master..sysdatabases lists (the instance
    // sets them; by default only this database).
    void SetDatabaseListProvider(std::function<std::vector<std::string>()> provider);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    explicit Database(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tsql
