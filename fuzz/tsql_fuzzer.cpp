// Runs any text as the data service runs a client's statement, on a
// database of the service's base schema with a few rows in every table: no
// text may crash the parser, the binder or what runs the statement, only be
// refused with an error. Every input starts from the same rows, so that what
// one input writes or drops never reaches the next. Only the engine's own
// Error counts as a refusal: any other exception is a fault found.
#include "platform/tsql/catalog.h"
#include "platform/tsql/database_impl.h"
#include "platform/tsql/engine.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/row_stream.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Past this an input is interrupted as a failed one: a cross join of the
// catalog may be slow without being wrong, and only a real hang should reach
// libFuzzer's own time-out.
constexpr auto kInputTime = std::chrono::seconds(2);
// Texts the statements make are cut off here ("string or blob too big"),
// far below the engine's own limit, so that a replicate() of a billion
// characters is refused at once instead of filling the memory.
constexpr int kMaxValueBytes = 16 << 20;
// Rows every table has at least.
constexpr int kRowsPerTable = 3;

std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();

int PastDeadline(void*) {
    return std::chrono::steady_clock::now() > deadline ? 1 : 0;
}

int WatchConnection(sqlite3* db, const char**, const void*) {
    sqlite3_progress_handler(db, 10000, PastDeadline, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    return SQLITE_OK;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

tsql::DatabaseOptions ServiceOptions() {
    // As the service opens its database: the stock search's substring
    // indexes, the file held by the process.
    tsql::DatabaseOptions options;
    options.searchColumns = {{"Stock", "Pmodel"}, {"Stock", "ReplaceModel"}};
    options.heldByProcess = true;
    return options;
}

// A value of the column's type for the k-th generated row.
std::string ValueFor(const tsql::ColumnInfo& c, int k) {
    using tsql::TypeId;
    const std::string n = std::to_string(k);
    switch (c.type.id) {
        case TypeId::Bit:
            return std::to_string(k % 2);
        case TypeId::TinyInt:
        case TypeId::SmallInt:
        case TypeId::Int:
        case TypeId::BigInt:
            return n;
        case TypeId::Decimal:
        case TypeId::Money:
        case TypeId::SmallMoney:
            return c.type.scale > 0 ? n + ".5" : n;
        case TypeId::Float:
        case TypeId::Real:
            return n + ".25e0";
        case TypeId::DateTime:
        case TypeId::SmallDateTime:
            return "'2026-01-0" + n + " 08:30:00'";
        case TypeId::UniqueIdentifier:
            return "'{00000000-0000-0000-0000-00000000000" + n + "}'";
        case TypeId::Binary:
        case TypeId::VarBinary:
        case TypeId::Image:
            return "0x0" + n;
        default:
            return "'" + std::string(c.type.size > 0 && c.type.size < 3 ? "" : "F") + n + "'";
    }
}

// Fills every table the fixture left with fewer than kRowsPerTable rows.
// A generated row that clashes with a key is left out.
void FillEveryTable(tsql::Database& db, tsql::Session& s) {
    auto catalog = db.impl().CurrentCatalog();
    for (const auto& [key, table] : catalog->tables) {
        if (table.system) continue;
        const auto count = s.Query("select count(*) from [" + table.name + "]").rows.at(0).at(0).integer;
        for (int k = static_cast<int>(count) + 1; k <= kRowsPerTable; ++k) {
            std::string columns, values;
            for (const auto& c : table.columns) {
                if (c.identity) continue;
                columns += (columns.empty() ? "[" : ",[") + c.name + "]";
                values += (values.empty() ? "" : ",") + ValueFor(c, k);
            }
            try {
                s.ExecuteBatch("insert into [" + table.name + "](" + columns + ") values(" + values + ")");
            } catch (const tsql::Error&) {
            }
        }
    }
}

// Whether a statement may leave something behind that rolling its
// transaction back does not take away: DDL, the transaction statements
// themselves, a change of database.
bool EscapesRollback(const tsql::ast::Statement& st) {
    using K = tsql::ast::Statement::Kind;
    switch (st.kind) {
        case K::If:
            return (st.thenStmt && EscapesRollback(*st.thenStmt)) || (st.elseStmt && EscapesRollback(*st.elseStmt));
        case K::Block:
            for (const auto& s : st.body)
                if (EscapesRollback(*s)) return true;
            return false;
        case K::Select:
        case K::Insert:
        case K::Update:
        case K::Delete:
        case K::Raise:
        case K::Nothing:
            return false;
        default:
            return true;
    }
}

// The database every input starts from: built once, kept as the bytes of
// its file. Most inputs run on one open copy inside a transaction that is
// rolled back after them (opening a database costs more than most
// statements); an input that could outlast the rollback gets a copy of its
// own.
struct Scratch {
    fs::path folder;
    std::string pristine;
    std::shared_ptr<tsql::Database> shared;
    std::unique_ptr<tsql::Session> session;
};
Scratch scratch;

std::shared_ptr<tsql::Database> CopyOfPristine(const std::string& name) {
    const fs::path file = scratch.folder / name;
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix, ec);
    std::ofstream(file, std::ios::binary) << scratch.pristine;
    return tsql::Database::Open(file.string(), false, ServiceOptions());
}

void BuildPristine() {
    std::string pattern = (fs::temp_directory_path() / "tsql-fuzz-XXXXXX").string();
    scratch.folder = mkdtemp(pattern.data());
    const fs::path file = scratch.folder / "pristine.db";
    {
        auto db = tsql::Database::Open(file.string(), true, ServiceOptions());
        auto s = db->OpenSession();
        s->ExecuteBatch(ReadFile(fs::path(CORVA_SOURCE_DIR) / "service/schema/base_schema.sql"));
        s->ExecuteBatch(ReadFile(fs::path(CORVA_SOURCE_DIR) / "platform/tsql/tests/corpus/fixture.sql"));
        FillEveryTable(*db, *s);
    }
    // Closed: the write-ahead log is in the file now.
    scratch.pristine = ReadFile(file);
    scratch.shared = CopyOfPristine("shared.db");
    scratch.session = scratch.shared->OpenSession();
}

// Reads every value of every row, as the service does writing its packet.
class ReadEveryValue : public tsql::RowSink {
public:
    void Begin(const std::vector<tsql::Column>&) override {}
    void Row(const tsql::RowView& row) override {
        for (std::size_t i = 0; i < row.Width(); ++i) row.Cell(i).ToValue().ToString();
    }
};

// Runs the text within the time an input has, as the service runs a
// client's: by the command that executes it (Execute) or by the one that
// opens its rows (Stream). The input's length chooses, so that both are
// reached and an input always takes the same. The engine's Error is a
// refusal; anything else goes on to libFuzzer as a crash.
void Run(tsql::Session& session, std::string_view text) {
    deadline = std::chrono::steady_clock::now() + kInputTime;
    try {
        if (text.size() % 2 == 0) {
            ReadEveryValue rows;
            session.Stream(text, rows);
        } else {
            session.Execute(text);
        }
    } catch (const tsql::Error&) {
        // refused, or interrupted past its time
    }
    deadline = std::chrono::steady_clock::time_point::max();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchConnection));
    BuildPristine();
    std::atexit([] {
        scratch.session.reset();
        scratch.shared.reset();
        std::error_code ec;
        fs::remove_all(scratch.folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    tsql::ShapeOf(text);
    std::vector<tsql::ast::StatementPtr> statements;
    try {
        statements = tsql::ParseBatch(text);
    } catch (const tsql::Error&) {
        return 0;  // the batch would be refused the same way
    }
    const bool ownCopy = std::any_of(statements.begin(), statements.end(), [](const auto& st) { return EscapesRollback(*st); });
    if (ownCopy) {
        auto db = CopyOfPristine("own.db");
        Run(*db->OpenSession(), text);
        return 0;
    }
    tsql::Session& session = *scratch.session;
    session.Begin();
    Run(session, text);
    if (session.InTransaction()) session.Rollback();
    return 0;
}
