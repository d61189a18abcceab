// The stock search in the engine alone, on `stock` stock rows (100,000 by
// default) and 100,000 open order lines: each search grouping all open order
// lines anew (nothing kept), then with the grouped results kept: the first
// search, the searches after it, and the first search after an order line
// is written (only the written side is grouped again).
//   bench_kept [stock rows] [work folder]
#include "bench/median_timing.h"
#include "platform/tsql/engine.h"
#include "testing/stock_search_sql.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using bench::Clock;
using bench::MedianMs;
using bench::MsSince;

namespace {

// A multiple of kLinesPerOrder, so the division in Fill gives exactly 5,000 orders and no line is
// lost.
constexpr int kOpenLines = 100000;
constexpr int kLinesPerOrder = 20;
constexpr int kModels = 15000;

// Numbers wrap at kModels, so 123 and 15123 both give "M123X". With 100,000 stock rows a model has
// six or seven of them.
std::string Model(long i) {
    return "M" + std::to_string(i % kModels) + "X";
}

// Creates the tables and indexes, then the rows. Stock and customers meet on CompanyCode, GY0 to
// GY39, so each stock row finds one company name.
void Fill(tsql::Session& s, long stockRows) {
    s.ExecuteBatch(
        "create table Stock(Stockid int identity(1,1) primary key, PModel varchar(50) null, PProductor varchar(50) "
        "null, PPackage varchar(50) null, PProductDate varchar(50) null, PQuantity int null, CompanyCode varchar(50) "
        "null, ReplaceModel varchar(50) null, UpdateTime datetime null) create index ix_model on Stock(PModel) "
        "create index ix_replace on Stock(ReplaceModel) "
        "create table Customer(CustomerID int identity(1,1) primary key, CompanyCode varchar(50) null, CompanyName "
        "varchar(100) null, Phone varchar(50) null)");
    // The two sides have the same layout except for the done quantity, RecvQuantity for purchases
    // and SendQuantity for sales; the inserts below make the same choice.
    for (const char* side : {"Buy", "Sell"})
        s.ExecuteBatch(std::string("create table Ding") + side +
                       "Order(DingGUID uniqueidentifier primary key, Audited bit null, Finished bit null, IsCanceled "
                       "bit null) create table Ding" + side +
                       "OrderDetail(DetailID int identity(1,1) primary key, DingGUID uniqueidentifier null, PModel "
                       "varchar(50) null, PProductor varchar(50) null, PPackage varchar(50) null, PProductDate "
                       "varchar(50) null, PQuantity decimal(12,2) null, " +
                       (side[0] == 'B' ? "RecvQuantity" : "SendQuantity") + " decimal(12,2) null) create index ix_ding_" +
                       side + " on Ding" + side + "OrderDetail(DingGUID)");
    // One transaction for all the rows, which spares a commit for each insert.
    s.RunInTransaction([&](tsql::Session& t) {
        for (long i = 0; i < stockRows; ++i)
            t.Execute("insert into Stock(PModel,PProductor,PPackage,PProductDate,PQuantity,CompanyCode,UpdateTime) "
                      "values('" + Model(i) + "','TI','SOP8','2024+',5,'GY" + std::to_string(i % 40) + "',getdate())");
        for (int c = 0; c < 40; ++c)
            t.Execute("insert into Customer(CompanyCode,CompanyName,Phone) values('GY" + std::to_string(c) +
                      "','Company','555')");
        for (int order = 0; order < kOpenLines / kLinesPerOrder; ++order) {
            // Even orders are purchases and odd ones sales, 50,000 lines a side. The models repeat
            // after 15000 / 20 = 750 orders, an even number, so a model stays on one side: M123X
            // is on orders 6, 756 and so on, all purchases.
            const bool sell = order % 2 == 1;
            const std::string head = sell ? "DingSellOrder" : "DingBuyOrder";
            char guid[40];
            // The order number in hex makes the key unique: order 255 starts with 000000FF. The
            // text is 36 characters and a terminator, which fits the buffer.
            std::snprintf(guid, sizeof guid, "%08X-0000-0000-0000-000000000000", static_cast<unsigned>(order));
            // The values go by column position: audited, not finished, not canceled, which makes
            // the order an open one.
            t.Execute("insert into " + head + " values('" + guid + "',1,0,0)");
            // Each line has 10 ordered and 2 done, leaving 8 open. Order 1 covers models M20X to
            // M39X.
            for (int l = 0; l < kLinesPerOrder; ++l)
                t.Execute("insert into " + head + "Detail(DingGUID,PModel,PProductor,PPackage,PProductDate,PQuantity," +
                          (sell ? "SendQuantity" : "RecvQuantity") + ") values('" + guid + "','" +
                          Model(order * kLinesPerOrder + l) + "','TI','SOP8','2024+',10,2)");
        }
    });
}

// A limit of zero kept rows switches keeping off; otherwise the engine's default limit applies.
std::shared_ptr<tsql::Database> Open(const fs::path& file, bool keep) {
    tsql::DatabaseOptions options;
    options.heldByProcess = true;
    if (!keep) options.keptResultRows = 0;
    return tsql::Database::Open(file.string(), true, options);
}

}  // namespace

int main(int argc, char** argv) {
    const long stockRows = argc > 1 ? std::atol(argv[1]) : 100000;
    const fs::path work = argc > 2 ? argv[2] : fs::temp_directory_path() / "bench_kept";
    // Deletes the work folder with everything in it, here and again at the end, so the second
    // argument must name a folder that may be lost.
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path file = work / "kept.db";
    auto start = Clock::now();
    // Database and session are temporaries of this statement, so both are let go before the file
    // is opened again below.
    Fill(*Open(file, false)->OpenSession(), stockRows);
    std::printf("stock rows: %ld, open order lines: %d, made in %.1f s\n\n", stockRows, kOpenLines,
                MsSince(start) / 1000);
    const std::string search =
        svctest::StockSearchSql("Stockid,PModel,companyname,DingBuyQuantity,DingSellQuantity", "M123");

    double anew = 0;
    {
        auto db = Open(file, false);
        auto s = db->OpenSession();
        // An untimed search first, so the median covers repeated searches and not the first read
        // of a fresh database.
        s->Query(search);
        anew = MedianMs(5, [&] { s->Query(search); });
    }
    auto db = Open(file, true);
    // Two sessions on one database, so the write comes from a different session than the search
    // whose kept results it affects.
    auto reader = db->OpenSession();
    auto writer = db->OpenSession();
    start = Clock::now();
    // Timed without a warm-up, because the cost of grouping for the first time is what this figure
    // shows.
    const std::size_t rows = reader->Query(search).rows.size();
    const double first = MsSince(start);
    const double kept = MedianMs(5, [&] { reader->Query(search); });
    std::vector<double> afterWrites;
    for (int line = 1; line <= 5; ++line) {
        writer->Execute("update DingSellOrderDetail set PQuantity=PQuantity+1 where DetailID=" +
                        std::to_string(line));
        // Started after the update, so the time of the write itself is left out.
        const auto t0 = Clock::now();
        reader->Query(search);
        afterWrites.push_back(MsSince(t0));
    }
    const double afterWrite = bench::Median(afterWrites);
    std::printf("stock search \"M123\" (%zu rows), ms (median of 5)\n\n", rows);
    std::printf("| grouped anew each search | kept: first search | kept: searches after | first search after a "
                "sales order line is written |\n|---|---|---|---|\n");
    std::printf("| %.1f | %.1f | %.2f | %.1f |\n", anew, first, kept, afterWrite);
    // Database and both sessions are released before the folder is removed, since Windows refuses
    // to delete a file that is still open.
    db.reset();
    reader.reset();
    writer.reset();
    fs::remove_all(work);
    return 0;
}
