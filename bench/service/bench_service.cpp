// Round trips and result delivery of a real data service on loopback, with
// the service in this process and clients on their own threads.
//   bench_service [parts.tsv]
#include "remotedata/protocol/compressed_stream.h"
#include "service/data_model.h"
#include "bench/loopback_service.h"
#include "remotedata/crypto/des.h"
#include "remotedata/protocol/protocol.h"
#include "service/result_packet.h"
#include "remotedata/text/sql_value.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/transport/wire.h"

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// A blocking connection that speaks the service's framing. Replies carry no request number, so the
// caller has to read one reply to its end before sending the next request; bytes left behind would
// be taken for the next status.
class Client {
public:
    // Connects, logs in and waits for status 1001, so an object that exists is a logged-in
    // session; a refused connection or login throws instead.
    explicit Client(unsigned short port) : socket_(io_) {
        socket_.connect({asio::ip::make_address("127.0.0.1"), port});
        // Turns Nagle's algorithm off, so a small frame goes out at once and the round trips don't
        // include TCP waiting to gather more data.
        socket_.set_option(asio::ip::tcp::no_delay(true));
        Send(rd::LoginMessage("admin", DesEncryptToHex("admin", "zk70926153")));
        if (Int32() != 1001) throw std::runtime_error("login refused");
    }
    void Send(const std::string& b) { asio::write(socket_, asio::buffer(b)); }
    // Blocks until all four bytes are there and throws if the connection ends first. The most
    // significant byte comes first: 0, 0, 3, 233 is 1001.
    std::int32_t Int32() {
        char b[4];
        asio::read(socket_, asio::buffer(b, 4));
        return rd::GetInt32BE(b);
    }
    std::string Bytes(std::size_t n) {
        std::string s(n, '\0');
        if (n) asio::read(socket_, asio::buffer(s));
        return s;
    }
    // Status -1 is followed by a length and an error text in the ANSI code page, which is read off
    // and thrown as UTF-8. Another unexpected status throws at once, with whatever follows it
    // still unread on the socket.
    void Expect(std::int32_t status) {
        std::int32_t s = Int32();
        if (s == -1) throw std::runtime_error(rd::Utf8FromAnsi(Bytes(Int32())));
        if (s != status) throw std::runtime_error("unexpected status " + std::to_string(s));
    }
    // The reply is status 1, a length and that many compressed bytes. Decompression happens here,
    // so it counts in the time of whoever measures a query, and the size of the returned string is
    // that of the unpacked packet.
    std::string Query(const std::string& sql) {
        Send(rd::TextFrame(2, sql));
        Expect(1);
        return rd::DecompressBytes(Bytes(Int32()));
    }

private:
    // Must stay above socket_: members are built in declaration order and the socket needs this
    // context, then outlives it by nothing, since destruction runs in reverse.
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
};

// Round trips per second of `request` (whose reply `read` consumes) over
// `clients` connections for about `seconds`.
template <class Request>
double RoundTrips(unsigned short port, int clients, double seconds, Request request) {
    std::atomic<long> done{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<Client>> conns;
    // Logging in happens before the clock starts. Thread i then uses connection i alone, so the
    // sockets need no lock.
    for (int i = 0; i < clients; ++i) conns.push_back(std::make_unique<Client>(port));
    auto start = Clock::now();
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            // The flag is looked at between requests, so one under way when the time is up still
            // finishes and is counted.
            while (!stop) {
                request(*conns[i]);
                ++done;
            }
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads) t.join();
    // Taken after the joins, to cover those last requests too: 40,000 trips in 2.01 s give about
    // 19,900 per second, not 20,000.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return done / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const char* parts = argc > 1 ? argv[1] : CORVA_PARTS_FILE;
    bench::LoopbackService host("corva-bench-");
    if (!host.Start()) return 1;
    TICCORVA& service = host.Service();
    const unsigned short port = host.Port();

    // 40,001 stock rows from the real part numbers.
    const auto models = bench::LoadModels(parts);
    // Fills the table through the data model in this process, past the socket, and in one
    // transaction rather than one per row.
    service.DataModel()->Use([&](tsql::Session& s) {
        s.RunInTransaction([&](tsql::Session& t) {
            for (int i = 0; i < 40001; ++i) {
                const std::string& m = models[static_cast<std::size_t>(i) % models.size()];
                // The remainders spread the values: row 1000 gets location A-100, cost 30.25,
                // price 21.5 and quantity 0.
                t.Execute(
                    "insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,StoreLocation,PCostPrice,"
                    "PPrice,PQuantity,UpdateTime) values(newid()," +
                    rd::SqlQuoted(m) + ",'TI','SOP8','2024+','A-" + std::to_string(i % 300) + "'," +
                    std::to_string(i % 97) + ".25," + std::to_string(i % 89) + ".5," + std::to_string(i % 1000) +
                    ",getdate())");
            }
        });
    });

    std::printf("| measure | clients | result |\n|---|---|---|\n");
    for (int clients : {1, 8, 32}) {
        double rate = RoundTrips(port, clients, 2.0, [](Client& c) {
            // The reply to command 1 is read as a bare status, so Expect consumes all of it.
            c.Send(rd::TextFrame(1, "select 1"));
            c.Expect(1);
        });
        std::printf("| command 1 \"select 1\" | %d | %.0f round trips/s |\n", clients, rate);
    }
    for (int clients : {1, 8, 32}) {
        double rate = RoundTrips(port, clients, 2.0, [](Client& c) {
            c.Query("select top 1 StockID, Pmodel, PQuantity from Stock where StockID = 17");
        });
        std::printf("| command 2, one row | %d | %.0f round trips/s |\n", clients, rate);
    }

    const std::string stockQuery = "select * from Stock";
    {
        Client c(port);
        const int runs = 3;
        // Starts above any real time, so the first run replaces it; the fastest of the three is
        // reported.
        double best = 1e9;
        std::size_t bytes = 0;
        for (int i = 0; i < runs; ++i) {
            auto t0 = Clock::now();
            bytes = c.Query(stockQuery).size();
            best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        std::printf("| command 2, 40,001 stock rows (%zu packet bytes) | 1 | %.0f ms |\n", bytes, best);
        // Runs the same text without socket, packet or compression, so the gap to the figure above
        // is the cost of delivery.
        double engine = 1e9;
        auto session = service.DataModel()->Database()->OpenSession();
        for (int i = 0; i < runs; ++i) {
            auto t0 = Clock::now();
            auto rs = session->Query(stockQuery);
            engine = std::min(engine, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            if (rs.rows.size() != 40001) std::fprintf(stderr, "unexpected row count %zu\n", rs.rows.size());
        }
        std::printf("| same query in the engine, in-process | - | %.0f ms |\n", engine);
        // Where the difference goes: the packet, and its level-9 compression.
        auto rs = session->Query(stockQuery);
        auto t0 = Clock::now();
        std::string packet = svc::EncodeResultPacket(rs);
        auto t1 = Clock::now();
        std::string zipped = rd::CompressBytes(packet);
        auto t2 = Clock::now();
        std::printf("| of which: packet encoding | - | %.0f ms |\n",
                    std::chrono::duration<double, std::milli>(t1 - t0).count());
        std::printf("| of which: compression (%zu -> %zu bytes) | - | %.0f ms |\n", packet.size(), zipped.size(),
                    std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    {
        Client c(port);
        c.Send(rd::TextFrame(
            1, "create table BenchBatch (ID int not null, Name varchar(50) null, Qty decimal(18,4) null)"));
        c.Expect(1);
        const int batches = 200;
        // Runs on across the batches, giving IDs 0 to 3999 without a repeat.
        int next = 0;
        auto t0 = Clock::now();
        for (int b = 0; b < batches; ++b) {
            std::vector<std::string> lines;
            for (int i = 0; i < 20; ++i, ++next)
                lines.push_back("insert into BenchBatch(ID,Name,Qty) values(" + std::to_string(next) + ",'row " +
                                std::to_string(next) + "',1.5)");
            c.Send(rd::BatchExecFrame(lines));
            c.Expect(1);
        }
        // The mean over all batches; building the statement texts is inside the timed span.
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / batches;
        std::printf("| command 110, 20-statement batch | 1 | %.2f ms per batch |\n", ms);
    }
    return 0;
}
