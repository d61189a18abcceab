// Measures the T-SQL engine against the same work written by hand for
// SQLite, on a Stock table of 1,000,000 rows, and prints a table of ratios.
//
//   bench_tsql [work folder] [parts.tsv]
//
// The database is built once in the work folder (default /tmp/tsql-bench)
// and reused by later runs.
#include "platform/tsql/database_impl.h"
#include "platform/tsql/engine.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/row_stream.h"
#include "platform/tsql/sqlite_functions.h"
#include "platform/tsql/translator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Beyond the size of the fill, this is taken as the highest StockID it makes: the insert test
// deletes above it, and the key and audit tests wrap at it. A database already in the work folder
// keeps its old size, so after a change the file has to be built anew.
constexpr int kRows = 1000000;

struct Part {
    std::string model, brand, package;
};

// Reads tab-separated lines of model, brand and package. Lines without a model are skipped, and a
// file that cannot be opened gives an empty list, which the caller has to check.
std::vector<Part> LoadParts(const std::string& path) {
    std::ifstream in(path);
    std::vector<Part> parts;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) f.push_back(cell);
        if (f.empty() || f[0].empty()) continue;
        // Makes the three reads below valid for any line: a line with just a model gets an empty
        // brand and package, and further columns are dropped.
        f.resize(3);
        parts.push_back({f[0], f[1], f[2]});
    }
    return parts;
}

// Opened as binary so that line ends arrive unchanged. A file that cannot be opened comes back as
// an empty string, not as an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ends the process on the first error, since timings taken after a failed statement would mean
// nothing.
void Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n  %s\n", err ? err : "?", sql.c_str());
        std::exit(1);
    }
}

// Writes the rows with plain SQLite into a schema that the engine has already created. Values
// therefore have to be bound in the engine's own storage form, as with the scaled decimals below.
void Fill(const std::string& path, const std::vector<Part>& parts) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    tsql::ConfigureConnection(db, nullptr);
    // Keeps SQLite from waiting for the disk. The setting belongs to this connection and is not
    // stored in the file, so the measured connections are not affected.
    Exec(db, "PRAGMA synchronous=OFF");
    // One transaction for the whole fill; otherwise each of the million inserts would be a commit
    // of its own.
    Exec(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,"
                       "Marking,CompanyCode,PCostPrice,PPrice,PQuantity,Punit,WarnQuantity,UpdateTime,Weight)"
                       " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    // The fixed seed makes the generator give the same sequence of numbers in each build of the
    // database.
    std::mt19937 rng(20260105);
    const char* packagings[] = {"盘装", "管装", "散装", "Tray"};
    for (int i = 0; i < kRows; ++i) {
        const Part& p = parts[rng() % parts.size()];
        char guid[40], date[40], loc[16], company[16], datecode[8];
        // The last group is the row number, so the GUIDs differ even if all the random groups
        // should agree.
        std::snprintf(guid, sizeof guid, "{%08X-%04X-4%03X-8%03X-%012X}", static_cast<unsigned>(rng()), rng() & 0xFFFF,
                      rng() & 0xFFF, rng() & 0xFFF, static_cast<unsigned>(i));
        // Gives years 2018 to 2025. Days stop at 28, so the date exists in whichever month is
        // drawn.
        std::snprintf(date, sizeof date, "20%02u-%02u-%02u %02u:%02u:%02u.000", 18 + rng() % 8, 1 + rng() % 12,
                      1 + rng() % 28, rng() % 24, rng() % 60, rng() % 60);
        std::snprintf(loc, sizeof loc, "%c-%02u", 'A' + static_cast<int>(rng() % 8), rng() % 40);
        std::snprintf(company, sizeof company, "S%04u", rng() % 500);
        std::snprintf(datecode, sizeof datecode, "%02u+", 15 + rng() % 11);
        // Counts up with the binds, which must therefore stay in the order of the column list in
        // the INSERT.
        int k = 1;
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because these buffers belong to
        // one pass of the loop. The literal PCS further down lives for the whole program and can
        // go in as SQLITE_STATIC.
        sqlite3_bind_text(ins, k++, guid, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, k++, p.model.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, k++, p.brand.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, k++, p.package.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, k++, datecode, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, k++, packagings[rng() % 4], -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, k++, loc, -1, SQLITE_TRANSIENT);
        sqlite3_bind_null(ins, k++);
        sqlite3_bind_text(ins, k++, company, -1, SQLITE_TRANSIENT);
        // Decimals are stored as integers of 1/10,000, so 12500 is a cost of 1.25. The quantity
        // below is multiplied by 10000 for the same reason, which makes it a whole number of
        // pieces.
        sqlite3_bind_int64(ins, k++, static_cast<long long>(rng() % 1000000));       // cost, 4 decimals
        sqlite3_bind_int64(ins, k++, static_cast<long long>(rng() % 2000000));       // price
        sqlite3_bind_int64(ins, k++, static_cast<long long>(rng() % 5000) * 10000);  // quantity
        sqlite3_bind_text(ins, k++, "PCS", -1, SQLITE_STATIC);
        sqlite3_bind_int(ins, k++, 0);
        sqlite3_bind_text(ins, k++, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins, k++, 0);
        if (sqlite3_step(ins) != SQLITE_DONE) {
            std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        // Readies the statement for the next row. A reset keeps the old bindings, which does no
        // harm as all sixteen are set again in each pass.
        sqlite3_reset(ins);
    }
    // An unfinished statement would keep sqlite3_close from closing the connection.
    sqlite3_finalize(ins);
    Exec(db, "COMMIT");
    // Stores statistics on the indexes in the file, where SQLite's planner finds them for later
    // connections.
    Exec(db, "ANALYZE");
    sqlite3_close(db);
}

// Median of several timed runs, in microseconds.
double Time(int runs, const std::function<void()>& f) {
    // The function is called once more than the count says, 21 times for 20 runs. That matters for
    // operations that change data or step a counter, such as the audit batch.
    std::vector<double> t;
    f();  // warm the caches
    for (int i = 0; i < runs; ++i) {
        auto a = Clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    // For an even count this is the upper middle: of 20 sorted times, the eleventh.
    return t[t.size() / 2];
}

// What a hand-written reader does with a result: take every value.
struct HandResult {
    std::vector<std::vector<std::string>> rows;
};

// Builds a full result of the engine's own Value type before returning the row count, so that the
// hand-written side also pays for allocating and keeping the rows, as Session::Query does.
size_t HandQuery(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "hand query: %s\n  %s\n", sqlite3_errmsg(db), sql.c_str());
        std::exit(1);
    }
    size_t rows = 0;
    int n = sqlite3_column_count(s);
    std::vector<std::vector<tsql::Value>> out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<tsql::Value> row;
        row.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // The storage class is asked for each cell, since in SQLite it belongs to the value
            // and can differ between rows of one column.
            switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER:
                    row.push_back(tsql::Value::Int(sqlite3_column_int64(s, i)));
                    break;
                case SQLITE_FLOAT:
                    row.push_back(tsql::Value::Flt(sqlite3_column_double(s, i)));
                    break;
                case SQLITE_NULL:
                    row.push_back(tsql::Value::Null());
                    break;
                // Text and blobs come here. The length is taken from SQLite instead of being
                // searched for, so a zero byte inside the value doesn't cut it short.
                default:
                    row.push_back(tsql::Value::Str(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                                               static_cast<size_t>(sqlite3_column_bytes(s, i)))));
            }
        }
        out.push_back(std::move(row));
        ++rows;
    }
    sqlite3_finalize(s);
    return rows;
}

// Where the streamed reads go, so that none is left out.
volatile size_t taken = 0;

// What the data service's encoder does with a streamed result: read every
// value once, keep none.
struct EveryValue : tsql::RowSink {
    // Begin sets rows back for each statement but leaves sum alone, so one sink can serve many
    // runs and sum goes on growing over all of them.
    size_t rows = 0, sum = 0;
    void Begin(const std::vector<tsql::Column>&) override { rows = 0; }
    // The store to a volatile variable has to be carried out, and it depends on all the reads
    // added to sum, so the compiler cannot drop them.
    ~EveryValue() override { taken = sum; }
    void Row(const tsql::RowView& row) override {
        ++rows;
        for (size_t i = 0; i < row.Width(); ++i) {
            tsql::CellView c = row.Cell(i);
            // Adds both members whatever the type of the cell. The total has no meaning; as an
            // unsigned number it may wrap without harm.
            sum += c.text.size() + static_cast<size_t>(c.integer);
        }
    }
};

// The same by hand: every value read once from SQLite, none kept.
size_t HandStream(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "hand query: %s\n  %s\n", sqlite3_errmsg(db), sql.c_str());
        std::exit(1);
    }
    size_t rows = 0, sum = 0;
    const int n = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Integers are read as they are. For the rest the byte count is asked, which makes SQLite
        // fetch the value, turning a floating-point number into text first; a null counts as 0.
        for (int i = 0; i < n; ++i)
            sum += sqlite3_column_type(s, i) == SQLITE_INTEGER ? static_cast<size_t>(sqlite3_column_int64(s, i))
                                                               : static_cast<size_t>(sqlite3_column_bytes(s, i));
        ++rows;
    }
    sqlite3_finalize(s);
    taken = sum;
    return rows;
}

// A row of the final table, with both times in microseconds. The row count is the engine's.
struct Line {
    std::string name;
    double engine, hand;
    size_t rows;
};

// The service's upgrade batches as the corpus keeps them, with the
// statements that belong together inside BEGIN ... END.
std::vector<std::string> UpgradeScript() {
    std::string text = ReadFile(fs::path(CORVA_SOURCE_DIR) / "platform/tsql/tests/corpus/upgrade.cases");
    std::vector<std::string> batches;
    std::istringstream in(text);
    std::string line;
    // True between the header of a wanted case and its result marker; outside that span lines are
    // passed over.
    bool take = false;
    std::string current;
    while (std::getline(in, line)) {
        if (line.rfind("=== service upgrade", 0) == 0) {
            // A header that names run 2 starts a batch, and another upgrade header switches
            // collecting off. Clearing the text here keeps the batches apart.
            take = line.find("run 2") != std::string::npos;
            current.clear();
            continue;
        }
        if (!take) continue;
        // The marker ends the statement text, and what follows it up to the next header is
        // ignored.
        if (line.rfind("=>", 0) == 0) {
            batches.push_back(current);
            take = false;
            continue;
        }
        if (line.rfind("@", 0) == 0 || line.rfind("#", 0) == 0) continue;
        // Turns "if ... (test) create table X (...); create index ..." into "if ... (test) begin
        // create table X (...); create index ... end". Without the block the IF would govern just
        // the first statement, and the index would be created even where the table already exists.
        auto create = line.find(") create table ");
        if (create != std::string::npos && line.find("; create index") != std::string::npos)
            line = line.substr(0, create + 1) + " begin " + line.substr(create + 2) + " end";
        current += line + "\n";
    }
    return batches;
}

// Stock's table and indexes under another name: a table like Stock that no
// substring index follows.
std::string StockCopyDdl() {
    std::string schema = ReadFile(fs::path(CORVA_SOURCE_DIR) / "service/schema/base_schema.sql");
    // Cuts from Stock's table to the start of the next one, which brings along the statements in
    // between. The second search starts one character later so as not to find the same place
    // again.
    auto from = schema.find("create table Stock (");
    auto to = schema.find("create table", from + 1);
    std::string ddl = schema.substr(from, to - from);
    // Index and constraint names are changed along with the table, as they could clash with those
    // of Stock in the same database.
    for (const char* name : {"table Stock ", "on Stock ", "IX_Stock_", "PK_Stock", "DF_Stock_"}) {
        std::string n = name;
        // A name that ends in a space gets Copy before the space: "on Stock " becomes "on
        // StockCopy ". In the others Copy goes right after Stock, so IX_Stock_ turns into
        // IX_StockCopy_.
        std::string renamed = n.find("Stock ") != std::string::npos ? n.substr(0, n.size() - 1) + "Copy " : n;
        if (renamed == n) renamed = n.substr(0, n.find("Stock") + 5) + "Copy" + n.substr(n.find("Stock") + 5);
        // Goes on behind the inserted text. PK_StockCopy still contains PK_Stock, so searching
        // again from the same place would never end.
        for (size_t at = ddl.find(n); at != std::string::npos; at = ddl.find(n, at + renamed.size()))
            ddl.replace(at, n.size(), renamed);
    }
    return ddl;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path work = argc > 1 ? argv[1] : "/tmp/tsql-bench";
    std::string partsPath = argc > 2 ? argv[2] : CORVA_PARTS_FILE;
    fs::create_directories(work);
    fs::path file = work / "iccorva.db";

    // The file is made as a database of before the substring index was
    // there; opening it with the service's list of columns builds the index.
    if (!fs::exists(file)) {
        std::printf("building %d stock rows in %s ...\n", kRows, file.c_str());
        auto plain = tsql::Database::Open(file.string(), true);
        plain->OpenSession()->ExecuteBatch(ReadFile(fs::path(CORVA_SOURCE_DIR) / "service/schema/base_schema.sql"));
        // Lets go of the engine's database before Fill opens the same file with a connection of
        // its own.
        plain.reset();
        auto parts = LoadParts(partsPath);
        // Fill picks a part by a remainder of the list's size, so the list must not be empty.
        if (parts.empty()) {
            std::fprintf(stderr, "no parts in %s\n", partsPath.c_str());
            return 1;
        }
        Fill(file.string(), parts);
    }
    tsql::DatabaseOptions options;
    options.searchColumns = {{"Stock", "Pmodel"}, {"Stock", "ReplaceModel"}};
    auto opening = Clock::now();
    auto db = tsql::Database::Open(file.string(), true, options);
    std::printf("open with the substring index (built when missing): %.2f s\n",
                std::chrono::duration<double>(Clock::now() - opening).count());
    auto session = db->OpenSession();
    std::printf("stock rows: %s\n", session->Query("select count(*) from Stock").rows[0][0].ToString().c_str());

    sqlite3* hand = nullptr;
    sqlite3_open(file.string().c_str(), &hand);
    tsql::ConfigureConnection(hand, nullptr);
    // A negative cache size is counted in KiB, so this allows the hand connection 32 MB of pages.
    Exec(hand, "PRAGMA cache_size=-32768; PRAGMA synchronous=NORMAL");

    std::vector<Line> lines;
    // Times the engine's runs first and the hand-written ones after them. The row count of the
    // hand side is thrown away, so a difference between the two results would not show in the
    // table.
    auto add = [&](const std::string& name, int runs, const std::function<size_t()>& engine,
                   const std::function<size_t()>& byHand) {
        size_t rows = 0;
        double e = Time(runs, [&] { rows = engine(); });
        double h = Time(runs, [&] { byHand(); });
        lines.push_back({name, e, h, rows});
    };

    const std::string cols =
        "StockID,Pmodel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,CompanyCode,PCostPrice,PPrice,"
        "PQuantity,UpdateTime";
    // The hand query writes the prefix as a range: LM358 lies between LM35 and LM36, while LM36
    // itself is excluded.
    add(
        "model prefix search (like 'LM35%')", 20,
        [&] {
            return session->Query("select " + cols + " from Stock where Pmodel like 'LM35%' order by UpdateTime desc")
                .rows.size();
        },
        [&] {
            return HandQuery(
                hand, "SELECT " + cols + " FROM Stock WHERE Pmodel>='LM35' AND Pmodel<'LM36' ORDER BY UpdateTime DESC");
        });
    // Contains searches: through the substring index, then the same search
    // that the index cannot narrow (LIKE on an expression), each beside
    // SQLite's own LIKE on the same rows; kept as a result set, then
    // streamed as the data service takes rows (every value read, none kept).
    EveryValue sink;
    for (const char* pattern : {"%358%", "%BQ25601%", "%100%", "%STM32%"}) {
        const std::string p = pattern;
        for (const char* column : {"Pmodel", "Pmodel+''"}) {
            const std::string how = std::string(column) == "Pmodel" ? "index" : "no index";
            const std::string where = std::string(" from Stock where ") + column + " like '" + p + "'";
            const std::string plain = "SELECT " + cols + " FROM Stock WHERE Pmodel LIKE '" + p + "'";
            // The searches without the index get three runs, the others nine.
            add(
                "contains '" + p + "', " + how, how == "index" ? 9 : 3,
                [&] { return session->Query("select " + cols + where).rows.size(); },
                [&] { return HandQuery(hand, plain); });
            add(
                "contains '" + p + "', " + how + ", streamed", how == "index" ? 9 : 3,
                [&] {
                    session->Stream("select " + cols + where, sink);
                    return sink.rows;
                },
                [&] { return HandStream(hand, plain); });
        }
    }
    for (const char* pattern : {"%358%", "%STM32%"}) {
        const std::string p = pattern;
        // The hand query can leave the join out: the grouped subquery has at most one row for a
        // company code, so it neither drops nor repeats stock rows, and none of its columns is
        // selected.
        add(
            "stock query any-match '" + p + "' (derived table)", 9,
            [&] {
                return session
                    ->Query("select " + cols +
                            " from (select stock.* from Stock left join (select companycode,max(companyname) cn from "
                            "Customer group by companycode) c on stock.companycode=c.companycode) st where (1=1) and "
                            "(Pmodel like '" +
                            p + "' Or ReplaceModel like '" + p + "') order by UpdateTime desc,Pmodel")
                    .rows.size();
            },
            [&] {
                return HandQuery(hand, "SELECT " + cols + " FROM Stock WHERE Pmodel LIKE '" + p +
                                           "' OR ReplaceModel LIKE '" + p + "' ORDER BY UpdateTime DESC, Pmodel");
            });
    }
    // Inserting stock: 10,000 rows in one statement list, into Stock (two
    // indexed columns) and into a copy of it without the index.
    if (session->Query("select name from sysobjects where name='StockCopy'").rows.empty()) {
        // Done once for a work folder; later runs find the table by its name and keep it.
        session->ExecuteBatch(StockCopyDdl());
        // As many rows as Stock, so that both tables' B-tree indexes are as deep.
        session->Execute(
            "insert into StockCopy(StockGUID,Pmodel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,Marking,"
            "CompanyCode,ReplaceModel,PCostPrice,PPrice,PQuantity,Punit,WarnQuantity,UpdateTime,Weight) select "
            "StockGUID,Pmodel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,Marking,CompanyCode,"
            "ReplaceModel,PCostPrice,PPrice,PQuantity,Punit,WarnQuantity,UpdateTime,Weight from Stock");
    }
    {
        auto parts = LoadParts(partsPath);
        // Times 10,000 inserts in one transaction, commit included. The round shifts the choice of
        // parts, so row 3 takes part 21 in round 0 and part 22 in round 1, modulo the number of
        // parts.
        auto insertInto = [&](const std::string& table, int round) {
            auto a = Clock::now();
            session->RunInTransaction([&](tsql::Session& t) {
                for (int i = 0; i < 10000; ++i)
                    t.Execute(
                        "insert into " + table +
                        "(StockGUID,Pmodel,PProductor,PPackage,PQuantity,PCostPrice,UpdateTime) values(newid(),'" +
                        parts[static_cast<size_t>(i * 7 + round) % parts.size()].model + "','TI','SOP8'," +
                        std::to_string(i % 500) + ",1.25,getdate())");
            });
            double us = std::chrono::duration<double, std::micro>(Clock::now() - a).count();
            // Removes the added rows after the time is taken, so the next round and the later
            // measurements find the original number of rows.
            session->Execute("delete from " + table + " where StockID>" + std::to_string(kRows));
            return us;
        };
        std::vector<double> with, without;
        // The tables take turns, so that a change in the machine's speed falls on both.
        for (int round = 0; round < 3; ++round) {
            with.push_back(insertInto("Stock", round));
            without.push_back(insertInto("StockCopy", round));
        }
        std::sort(with.begin(), with.end());
        std::sort(without.begin(), without.end());
        // Of three sorted times, index 1 is the median. The hand column holds the engine's own
        // time on the copy here, so the ratio shows what the substring index costs an insert.
        lines.push_back({"insert 10,000 rows (hand: a copy, no index)", with[1], without[1], 10000});
    }
    // Both sides advance this one counter in steps of 7919, so lookups go to 7920, then 15839 and
    // so on, and repeated calls don't ask for the same row.
    int key = 1;
    add(
        "key lookup (StockID=n)", 2000,
        [&] {
            key = key % kRows + 7919;
            return session->Query("select * from Stock where StockID=" + std::to_string(key)).rows.size();
        },
        [&] {
            key = key % kRows + 7919;
            return HandQuery(hand, "SELECT * FROM Stock WHERE StockID=" + std::to_string(key));
        });
    add(
        "export select (top 40001)", 5,
        [&] { return session->Query("select top 40001 " + cols + " from Stock order by StockID").rows.size(); },
        [&] { return HandQuery(hand, "SELECT " + cols + " FROM Stock ORDER BY StockID LIMIT 40001"); });

    auto upgrade = UpgradeScript();
    add(
        "upgrade script, up to date (" + std::to_string(upgrade.size()) + " batches)", 20,
        [&] {
            // One run is the whole script, so the figure is the time for all batches together, and
            // the row column shows their number.
            for (const auto& b : upgrade) session->ExecuteBatch(b);
            return upgrade.size();
        },
        [&] {
            // The same tests, by hand: is the table there, is the column there.
            static const char* tables[] = {"LeaveMsg",      "tbl_schedule",   "tbl_Plan",  "Ebank",
                                           "ReturnOrder",   "ReturnDetail",   "tbl_field", "JiaGongOrder",
                                           "JiaGongDetail", "HistoryMessage", "Tbl_Files"};
            static const char* columns[][2] = {
                {"ChargeDetail", "BankGuid"},    {"SalesOrderDetail", "PUnit"},    {"Customer", "OrderTimes"},
                {"Customer", "ReturnTimes"},     {"Customer", "JiagongTimes"},     {"Stock", "Weight"},
                {"SalesOrderDetail", "Weight"},  {"InStockOrderDetail", "Weight"}, {"ReturnDetail", "Weight"},
                {"JiaGongDetail", "Weight"},     {"SalesOrder", "Confirmed"},      {"InStockOrder", "Confirmed"},
                {"ReturnOrder", "Confirmed"},    {"JiaGongOrder", "Confirmed"},    {"ReturnOrder", "Audited"},
                {"UserAccount", "ComputerGUID"}, {"SalesOrderDetail", "yunfei"},   {"ChargeDetail", "CustomerGUID"}};
            // Each query finds one row if the table or column is there, so n counts the hits. It
            // is returned just as a row count and not compared with the engine's side.
            size_t n = HandQuery(hand, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='UserOffMsg'");
            for (auto t : tables)
                n +=
                    HandQuery(hand, std::string("SELECT 1 FROM sqlite_master WHERE type='table' AND name='") + t + "'");
            for (auto& c : columns)
                n += HandQuery(
                    hand, std::string("SELECT 1 FROM pragma_table_info('") + c[0] + "') WHERE name='" + c[1] + "'");
            return n;
        });

    // Counted up by both sides, so each call updates twenty other rows. In round 1 the IDs are
    // 741, 778, 815 and so on: (1 * 20 + i) * 37, plus 1 because IDs start at 1.
    int auditRound = 0;
    add(
        "audit batch (20 statements, one transaction)", 50,
        [&] {
            ++auditRound;
            session->RunInTransaction([&](tsql::Session& t) {
                for (int i = 0; i < 20; ++i)
                    t.Execute("update Stock set PQuantity=PQuantity+-1,Weight=Weight+0.5 where StockID=" +
                              std::to_string((auditRound * 20 + i) * 37 % kRows + 1));
            });
            return size_t{20};
        },
        [&] {
            ++auditRound;
            // Takes the write lock at the start and not at the first update. The amounts below are
            // the engine's -1 and 0.5 in units of 1/10,000.
            Exec(hand, "BEGIN IMMEDIATE");
            for (int i = 0; i < 20; ++i)
                Exec(hand, "UPDATE Stock SET PQuantity=PQuantity+-10000,Weight=Weight+5000 WHERE StockID=" +
                               std::to_string((auditRound * 20 + i) * 37 % kRows + 1));
            Exec(hand, "COMMIT");
            return size_t{20};
        });

    // The ratio is engine time over hand time, so a value above 1 means that the engine is slower.
    std::printf("\n%-48s %12s %12s %8s %8s\n", "operation", "engine us", "hand us", "ratio", "rows");
    for (const auto& l : lines)
        std::printf("%-48s %12.1f %12.1f %8.2f %8zu\n", l.name.c_str(), l.engine, l.hand, l.engine / l.hand, l.rows);

    // Translation alone: parse, bind and write the SQLite text (cold), and
    // the cached path that a repeated text takes.
    const std::vector<std::string> statements = {
        "select " + cols + " from Stock where Pmodel like 'LM35%' order by UpdateTime desc",
        "select * from Stock where StockID=1",
        "update Stock set PQuantity=PQuantity+-1,Weight=Weight+0.5 where StockID=1",
        "select top 10 OrderCode,NeedPay-Payed From MoneyNeed where MoneyType=1 and Payed<NeedPay and "
        "CreateTime<getdate()-3 order by needid",
        "insert into Stock(StockGUID,Pmodel,PQuantity,PCostPrice,UpdateTime) "
        "values('{5A1B2C3D-1111-2222-3333-444455556666}','LM358',10,1.25,getdate())",
        upgrade.empty() ? std::string("select 1") : upgrade.back(),
    };
    auto& impl = db->impl();
    // The shared pointer has to stay in scope, since the context below keeps a plain pointer to
    // the catalog.
    auto catalog = impl.CurrentCatalog();
    tsql::TranslateContext ctx;
    ctx.catalog = catalog.get();
    ctx.databaseName = db->Name();
    // The median is for one pass over the whole list and is divided by its length, so the figure
    // is a mean over unlike statements. An IF is parsed but not translated.
    double cold = Time(200,
                       [&] {
                           for (const auto& st : statements) {
                               auto parsed = tsql::ParseBatch(st);
                               for (const auto& p : parsed)
                                   if (p->kind != tsql::ast::Statement::Kind::If) tsql::Translate(*p, ctx);
                           }
                       }) /
                  static_cast<double>(statements.size());
    // Holds on to the programs while the cached path is timed. The loop below stores their
    // translations under the current catalog version, which the timed lookups then ask for.
    std::vector<std::shared_ptr<tsql::Program>> programs;
    for (const auto& st : statements) {
        auto p = impl.ProgramFor(st, st);
        for (const auto& s : p->statements)
            if (s->kind != tsql::ast::Statement::Kind::If)
                impl.StoreTranslation(*p, s.get(), catalog->version,
                                      std::make_shared<const tsql::Translation>(tsql::Translate(*s, ctx)));
        programs.push_back(p);
    }
    // The same text and catalog version are used as when the translations were stored. The timed
    // work is finding the program by its text and then the translation of its statements; nothing
    // is executed.
    double cached = Time(2000,
                         [&] {
                             for (const auto& st : statements) {
                                 auto p = impl.ProgramFor(st, st);
                                 for (const auto& s : p->statements)
                                     impl.CachedTranslation(*p, s.get(), catalog->version);
                             }
                         }) /
                    static_cast<double>(statements.size());
    std::printf("\ntranslation per statement: cold %.1f us, cached %.2f us\n", cold, cached);
    sqlite3_close(hand);
    return 0;
}
