// The data road, stage by stage, against a real data service in this
// process:
//  - one-row queries (command 2) at 1, 8 and 32 clients, beside the
//    figures of PostgreSQL's pgbench -S that run_road.sh hands in;
//  - stock results of 40,001 and 200,000 rows: the engine alone (its
//    result set, and its rows read and dropped), the packet from the result
//    set and straight from the streamed rows, its compression, the request
//    to the received bytes, the decompression, the dataset, and the request
//    to a ready grid model;
//  - the compression of a stock packet as large as the broad stock search's
//    on one core and in pieces on several.
// Every figure is the median of several runs: the machine is shared.
//   bench_road [--pgbench 1=tps,8=tps,32=tps] [--parts parts.tsv] [--large-only] [--compression-only]
//              [--deflate-threads n] [--clients n]
// --large-only leaves the one-row queries out; --compression-only gives the
// large packet's compression roads alone; --deflate-threads 1 compresses
// large results on one core, as before they were cut into pieces; --clients n runs the one-row
// queries at n clients alone (for strace or perf beside pgbench).
#include "CorvaClient/foundation/models/dataset_model.h"
#include "service/data_model.h"
#include "bench/loopback_service.h"
#include "bench/median_timing.h"
#include "remotedata/crypto/des.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/protocol/compressed_stream.h"
#include "remotedata/protocol/pieced_deflate.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/protocol/rmo_helper.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/transport/wire.h"
#include "service/result_packet.h"
#include "platform/tsql/row_stream.h"

#include <QApplication>

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

using bench::Median;
using bench::MedianMs;

// A client as lean as pgbench's: blocking asio, one request at a time, and
// like libpq it reads whatever has come into a buffer of its own, so a reply
// costs one receive instead of one per field.
class WireClient {
public:
    explicit WireClient(unsigned short port) : socket_(io_) {
        socket_.connect({asio::ip::make_address("127.0.0.1"), port});
        socket_.set_option(asio::ip::tcp::no_delay(true));
        Send(rd::LoginMessage("admin", DesEncryptToHex("admin", rd::kDefaultLoginKey)));
        if (Int32() != 1001) throw std::runtime_error("login refused");
    }
    void Send(const std::string& b) { asio::write(socket_, asio::buffer(b)); }
    std::int32_t Int32() {
        Need(4);
        std::int32_t v = rd::GetInt32BE(received_.data() + begin_);
        begin_ += 4;
        return v;
    }
    std::string_view Bytes(std::size_t n) {
        Need(n);
        std::string_view v(received_.data() + begin_, n);
        begin_ += n;
        return v;
    }
    void Query(const std::string& sql) {
        Send(rd::TextFrame(rd::kCmdOpenDataSet, sql));
        std::int32_t status = Int32();
        std::int32_t n = Int32();
        std::string_view body = Bytes(static_cast<std::size_t>(std::max(n, 0)));
        if (status != 1) throw std::runtime_error(rd::Utf8FromAnsi(std::string(body)));
    }

private:
    // At least n unread bytes in received_[begin_, end_).
    void Need(std::size_t n) {
        if (end_ - begin_ >= n) return;
        std::memmove(received_.data(), received_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        if (received_.size() < n) received_.resize(std::max(n, received_.size() * 2));
        while (end_ < n) end_ += socket_.read_some(asio::buffer(received_.data() + end_, received_.size() - end_));
    }

    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    std::string received_ = std::string(64 * 1024, '\0');
    std::size_t begin_ = 0, end_ = 0;
};

// Queries per second over `clients` connections during `seconds`.
double PointQueries(unsigned short port, int clients, double seconds, int stockRows) {
    std::vector<std::unique_ptr<WireClient>> conns;
    for (int i = 0; i < clients; ++i) conns.push_back(std::make_unique<WireClient>(port));
    std::atomic<long> done{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    auto start = Clock::now();
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            std::mt19937 random(static_cast<unsigned>(i + 1));
            std::uniform_int_distribution<int> id(1, stockRows);
            while (!stop) {
                conns[static_cast<std::size_t>(i)]->Query(
                    "select StockID, Pmodel, PQuantity from Stock where StockID = " + std::to_string(id(random)));
                ++done;
            }
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads) t.join();
    return static_cast<double>(done) / std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// A thousand stock lines from real part numbers, then the table doubles
// itself up to `rows`.
void FillStock(TICCORVA& service, const std::vector<std::string>& models, int rows) {
    service.DataModel()->Use([&](tsql::Session& s) {
        s.RunInTransaction([&](tsql::Session& t) {
            for (int i = 0; i < 1000; ++i) {
                const std::string& m = models[static_cast<std::size_t>(i) % models.size()];
                t.Execute(
                    "insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,StoreLocation,"
                    "PCostPrice,PPrice,PQuantity,PMemo,UpdateTime) values(newid()," +
                    Quote(m) + ",'TI','SOP8','2024+','A-" + std::to_string(i % 300) + "'," + std::to_string(i % 97) +
                    ".25," + std::to_string(i % 89) + ".5," + std::to_string(i % 1000) + ",'备注',getdate())");
            }
            const std::string columns =
                "StockGUID,Pmodel,PProductor,PPackage,PProductDate,StoreLocation,"
                "PCostPrice,PPrice,PQuantity,PMemo,UpdateTime";
            for (int have = 1000; have < rows; have *= 2)
                t.Execute("insert into Stock(" + columns + ") select top " +
                          std::to_string(std::min(have, rows - have)) +
                          " newid(),Pmodel,PProductor,PPackage,PProductDate,StoreLocation,PCostPrice,PPrice,"
                          "PQuantity,PMemo,getdate() from Stock order by StockID");
        });
    });
}

std::map<int, double> ParsePgbench(const std::string& text) {
    std::map<int, double> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t comma = text.find(',', pos);
        std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        std::size_t eq = item.find('=');
        if (eq != std::string::npos) out[std::stoi(item.substr(0, eq))] = std::stod(item.substr(eq + 1));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}

void PointQueryTable(unsigned short port, const std::map<int, double>& pgbench, int stockRows,
                     const std::vector<int>& clientCounts) {
    std::printf("One-row query (command 2, random StockID), median of 3 runs of 2 s; pgbench -S from run_road.sh\n\n");
    std::printf("| clients | service q/s | pgbench -S tps | service / pgbench |\n|---|---|---|---|\n");
    for (int clients : clientCounts) {
        std::vector<double> rates;
        for (int run = 0; run < 3; ++run) rates.push_back(PointQueries(port, clients, 2.0, stockRows));
        double rate = Median(rates);
        auto pg = pgbench.find(clients);
        if (pg == pgbench.end())
            std::printf("| %d | %.0f | - | - |\n", clients, rate);
        else
            std::printf("| %d | %.0f | %.0f | %.2f |\n", clients, rate, pg->second, rate / pg->second);
    }
    std::printf("\n");
}

void Stage(const char* what) {
    std::fprintf(stderr, "  %s\n", what);
}

// As many rows as the stock window's broad search "74" finds in the stock
// table that bench_feel makes.
constexpr int kStockSearchRows = 45049;

// The packet's compression on one core (one libdeflate stream) and in
// pieces on 2, 4 and 8 threads, at the piece size the service uses and
// beside it: the stream's size and the median time of each.
void CompressionRoads(TICCORVA& service, int rows) {
    const int runs = 9;
    auto session = service.DataModel()->Database()->OpenSession();
    const std::string packet =
        svc::EncodeResultPacket(session->Query("select top " + std::to_string(rows) + " * from Stock order by StockID"));
    const int level = rd::CompressionLevel();
    const unsigned machine = rd::DeflateThreads();
    std::printf("\nCompression of the %zu-byte packet at level %d, ms (median of %d); %u threads by default\n\n",
                packet.size(), level, runs, machine);
    std::printf("| road | threads | piece | ms | bytes |\n|---|---|---|---|---|\n");
    std::string zipped;
    rd::SetDeflateThreads(1);
    double whole = MedianMs(runs, [&] { zipped = rd::CompressBytes(packet); });
    std::printf("| one piece | 1 | - | %.1f | %zu |\n", whole, zipped.size());
    for (unsigned threads : {1u, 2u, 4u, 8u}) {
        for (std::size_t piece : {std::size_t{256} << 10, rd::kDeflatePieceSize, std::size_t{1} << 20}) {
            double ms = MedianMs(runs, [&] {
                zipped.clear();
                rd::AppendPiecedZlib(zipped, packet, std::min(level, 9), piece, threads);
            });
            std::printf("| pieces | %u | %zu KiB | %.1f | %zu |\n", threads, piece >> 10, ms, zipped.size());
        }
    }
    rd::SetDeflateThreads(machine);
    double chosen = MedianMs(runs, [&] { zipped = rd::CompressBytes(packet); });
    std::printf("| the service's road | %u | %zu KiB | %.1f | %zu |\n\n", machine, rd::kDeflatePieceSize >> 10,
                chosen, zipped.size());
}

void LargeResult(TICCORVA& service, TRmoHelper& helper, int rows) {
    const std::string sql = "select top " + std::to_string(rows) + " * from Stock order by StockID";
    const int runs = rows > 100000 ? 3 : 5;
    auto session = service.DataModel()->Database()->OpenSession();
    tsql::ResultSet rs;
    Stage("engine");
    double engine = MedianMs(runs, [&] { rs = session->Query(sql); });
    // The rows read and dropped: the engine's own pace without keeping them.
    struct Drop : tsql::RowSink {
        void Begin(const std::vector<tsql::Column>&) override {}
        void Row(const tsql::RowView&) override {}
    } drop;
    Stage("scan");
    double scan = MedianMs(runs, [&] { session->Stream(sql, drop); });
    std::string packet;
    Stage("encode");
    double encode = MedianMs(runs, [&] { packet = svc::EncodeResultPacket(rs); });
    std::string streamed;
    Stage("streamed");
    double stream = MedianMs(runs, [&] { svc::QueryPacket(*session, sql, streamed); });
    if (streamed != packet) std::fprintf(stderr, "the streamed packet differs from the encoded one\n");
    std::string zipped;
    Stage("compress");
    double compress = MedianMs(runs, [&] { zipped = rd::CompressBytes(packet); });
    Stage("inflate");
    double inflate = MedianMs(runs, [&] { (void)rd::DecompressBytes(zipped); });
    TClientDataSet decoded;
    Stage("decode");
    double decode = MedianMs(runs, [&] {
        decoded.Close();
        decoded.LoadFromPacketBytes(packet);
    });
    Stage("received");
    double received = MedianMs(runs, [&] { helper.Client().OpenAndataSet(sql, nullptr); });
    TClientDataSet ds;
    Stage("filled");
    double filled = MedianMs(runs, [&] {
        ds.Close();
        helper.Client().OpenAndataSet(sql, &ds);
    });
    DataSetModel model;
    Stage("ready");
    double ready = MedianMs(runs, [&] {
        model.setDataSet(nullptr);
        ds.Close();
        helper.Client().OpenAndataSet(sql, &ds);
        model.setDataSet(&ds);
        model.applyDefaultNumberFormats();
        for (int r = 0; r < std::min(40, model.rowCount()); ++r)
            for (int c = 0; c < model.columnCount(); ++c) model.data(model.index(r, c));
    });
    model.setDataSet(nullptr);
    std::printf("| %d | %.0f | %.0f | %.0f | %.0f | %.0f (%zu -> %zu B) | %.0f | %.0f | %.0f | %.0f | %.0f | %.2f |\n",
                rows, engine, scan, encode, stream, compress, packet.size(), zipped.size(), inflate, decode, received,
                filled, ready, filled / engine);
    if (ds.RecordCount() != rows)
        std::fprintf(stderr, "expected %d rows, the dataset holds %d\n", rows, ds.RecordCount());
}

}  // namespace

int Run(int argc, char** argv);

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}

int Run(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::string parts = CORVA_PARTS_FILE;
    std::map<int, double> pgbench;
    bool pointQueries = true;
    bool largeResults = true;
    bool compressionOnly = false;
    std::vector<int> clientCounts = {1, 8, 32};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large-only") == 0)
            pointQueries = false;
        else if (std::strcmp(argv[i], "--compression-only") == 0)
            compressionOnly = true;
        else if (i + 1 < argc && std::strcmp(argv[i], "--deflate-threads") == 0)
            rd::SetDeflateThreads(static_cast<unsigned>(std::atoi(argv[++i])));
        else if (i + 1 < argc && std::strcmp(argv[i], "--clients") == 0) {
            clientCounts = {std::atoi(argv[++i])};
            largeResults = false;
        }
        else if (i + 1 < argc && std::strcmp(argv[i], "--pgbench") == 0)
            pgbench = ParsePgbench(argv[++i]);
        else if (i + 1 < argc && std::strcmp(argv[i], "--parts") == 0)
            parts = argv[++i];
    }
    bench::LoopbackService host("corva-bench-road-");
    if (!host.Start()) return 1;
    const int largest = 200000;
    auto t0 = Clock::now();
    FillStock(host.Service(), bench::LoadModels(parts.c_str()), largest);
    std::fprintf(stderr, "stock of %d rows made in %.1f s\n", largest,
                 std::chrono::duration<double>(Clock::now() - t0).count());

    if (compressionOnly) {
        CompressionRoads(host.Service(), kStockSearchRows);
        return 0;
    }
    if (pointQueries) PointQueryTable(host.Port(), pgbench, largest, clientCounts);
    if (!largeResults) return 0;

    TRmoHelper helper(host.Port(), rd::kDefaultLoginKey, 0);
    if (!helper.ReConnSvr("127.0.0.1", host.Port(), "admin", "admin")) {
        std::fprintf(stderr, "login refused\n");
        return 1;
    }
    Stage("first query of the client");
    helper.Client().OpenAndataSet("select count(*) from Stock", nullptr);
    std::printf(
        "Large stock results, ms (median): engine = the query in-process (a result set); scan = its rows read "
        "and dropped; packet = encoding the result set; streamed = the query straight into a packet; zlib = "
        "compression; inflate = decompression; dataset = decoding into a dataset; received = request to "
        "decompressed bytes at the client; filled = request to a filled dataset; grid = request to a "
        "ready grid model; ratio = filled / engine\n\n");
    std::printf(
        "| rows | engine | scan | packet | streamed | zlib | inflate | dataset | received | filled | grid | ratio "
        "|\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int rows : {40001, largest}) LargeResult(host.Service(), helper, rows);
    CompressionRoads(host.Service(), kStockSearchRows);
    return 0;
}
