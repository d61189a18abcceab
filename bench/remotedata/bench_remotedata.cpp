// Loopback round trips of request frames answered by an echo: the transport
// (core, worker, synchronous client) beside plain asio doing the same
// exchange, for small and large frames, and the client's two ways of
// waiting for a reply.
#include "remotedata/transport/asio_svr.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/protocol/socket_client.h"

#include <asio.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if __has_include("datapacket_section.h")
#include "bench/remotedata/datapacket_section.h"
#define HAVE_DATAPACKET_SECTION 1
#endif

namespace {

using Clock = std::chrono::steady_clock;
using asio::ip::tcp;

struct Result {
    double roundTripsPerSecond;
    double mebibytesPerSecond;  // request and reply bytes together
};

// One request: a frame whose body is `body` bytes (command included).
std::string RequestFrame(std::size_t body) {
    return rd::Frame(rd::kCmdExecSql, std::string(body - 4, 'q'));
}

// A round trip over an open connection.
using RoundTrip = std::function<void()>;

struct Pair {
    double transportRate, plainRate;  // round trips per second (medians)
    double ratio;                     // median of the runs' transport / plain
};

// Seven runs after a warm-up, each timing plain asio and then the transport
// right after it: the machine is shared, and a neighbour's burst then hits
// both sides of a ratio instead of one.
Pair MeasurePair(int rounds, const RoundTrip& transport, const RoundTrip& plain) {
    auto timed = [rounds](const RoundTrip& roundTrip) {
        auto start = Clock::now();
        for (int i = 0; i < rounds; ++i) roundTrip();
        return rounds / std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (int i = 0; i < rounds / 10 + 1; ++i) {
        plain();
        transport();
    }
    std::vector<double> t, p, r;
    for (int run = 0; run < 7; ++run) {
        p.push_back(timed(plain));
        t.push_back(timed(transport));
        r.push_back(t.back() / p.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(t), median(p), median(r)};
}

// ---- the transport: the service-like frame reader echoes each body ----

// Units on the loop thread where the core offers it (older cores serve them
// on their worker only).
template <class Core>
bool SetUnitsOnLoop(Core& core, bool onLoop) {
    if constexpr (requires { core.SetUnitsOnLoop(onLoop); }) {
        core.SetUnitsOnLoop(onLoop);
        return true;
    }
    return !onLoop;
}

class TransportEcho {
public:
    TransportEcho(uint16_t port, bool unitsOnLoop) {
        core_.FOnCaseData = [](TAsioClient* client, int32_t want) {
            TAsioDataBuffer& buffer = *client->Socket;
            if (buffer.Fstate() == 1) {
                buffer.ReadInteger(true);
                buffer.WantData = rd::CheckFrameLength(buffer.ReadInteger(true), int64_t{64} << 20);
                buffer.SetFstate(3);
                return;
            }
            std::string body = buffer.ReadStr(want, false);
            buffer.SetFstate(1);
            buffer.WantData = 8;
            // The reply is the raw block of the body: its count, then the bytes.
            buffer.Writeinteger(static_cast<int32_t>(body.size()));
            buffer.Write(body);
        };
        configured_ = SetUnitsOnLoop(core_, unitsOnLoop);
        // On the loops the data service runs: one per core. The benchmark's
        // own client connection then has a loop of its own, as it has in a
        // client process, instead of sharing the echo's thread.
        if (unitsOnLoop) core_.SetLoops(static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
        core_.SetMaxUnitLength(int64_t{64} << 20);
        core_.StartSvr(port, "tcp");
    }

    bool Configured() const { return configured_; }

private:
    TAsioSvr core_{1};
    bool configured_ = false;
};

// A connected client of the transport and its round trip.
struct TransportClient {
    TransportClient(uint16_t port, std::size_t frameBytes)
        : frame(RequestFrame(frameBytes - 8)), reply(frameBytes - 8, '\0') {
        if (!client.Connto("127.0.0.1", port)) throw std::runtime_error("transport client could not connect");
    }
    void RoundTrip() {
        client.Write(frame);
        int32_t n = client.Readinteger();
        if (n != static_cast<int32_t>(reply.size()) || client.ReadBuffer(reply.data(), n) != n)
            throw std::runtime_error("transport echo broke");
    }
    TSocketClient client;
    std::string frame;
    std::string reply;
};

// ---- plain asio: the same frames and replies ----

class PlainEchoServer {
public:
    PlainEchoServer() : acceptor_(ctx_, {asio::ip::make_address("127.0.0.1"), 0}) {
        Accept();
        thread_ = std::thread([this] { ctx_.run(); });
    }
    ~PlainEchoServer() {
        ctx_.stop();
        thread_.join();
    }
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

private:
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(tcp::socket s) : socket(std::move(s)) {}
        tcp::socket socket;
        char head[8];
        std::string body;
        std::string reply;
        void ReadHead() {
            asio::async_read(socket, asio::buffer(head), [self = shared_from_this()](asio::error_code ec, std::size_t) {
                if (!ec) self->ReadBody(rd::GetInt32BE(self->head + 4));
            });
        }
        void ReadBody(int32_t length) {
            body.resize(static_cast<std::size_t>(length));
            asio::async_read(socket, asio::buffer(body), [self = shared_from_this()](asio::error_code ec, std::size_t) {
                if (ec) return;
                self->reply = rd::ByteWriter().Block(self->body).Take();
                asio::async_write(self->socket, asio::buffer(self->reply), [self](asio::error_code ec2, std::size_t) {
                    if (!ec2) self->ReadHead();
                });
            });
        }
    };

    void Accept() {
        acceptor_.async_accept([this](asio::error_code ec, tcp::socket socket) {
            if (!ec) {
                socket.set_option(tcp::no_delay(true));
                std::make_shared<Session>(std::move(socket))->ReadHead();
                Accept();
            }
        });
    }

    asio::io_context ctx_;
    tcp::acceptor acceptor_;
    std::thread thread_;
};

// A connected plain asio client and its round trip.
struct PlainClient {
    PlainClient(uint16_t port, std::size_t frameBytes)
        : socket(ctx), frame(RequestFrame(frameBytes - 8)), reply(frameBytes - 8, '\0') {
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
        socket.set_option(tcp::no_delay(true));
    }
    void RoundTrip() {
        asio::write(socket, asio::buffer(frame));
        char count[4];
        asio::read(socket, asio::buffer(count));
        asio::read(socket, asio::buffer(reply.data(), static_cast<std::size_t>(rd::GetInt32BE(count))));
    }
    asio::io_context ctx;
    tcp::socket socket;
    std::string frame;
    std::string reply;
};

uint16_t FreePort() {
    asio::io_context ctx;
    tcp::acceptor acceptor(ctx, {tcp::v4(), 0});
    return acceptor.local_endpoint().port();
}

void PrintRow(std::ostream& out, const std::string& what, std::size_t frameBytes, const Pair& m) {
    const double mib = 2.0 * static_cast<double>(frameBytes) / (1024.0 * 1024.0);
    out << std::left << std::setw(44) << what << std::right << std::fixed << std::setprecision(0) << std::setw(12)
        << m.transportRate << std::setw(12) << m.plainRate << std::setprecision(1) << std::setw(12)
        << m.transportRate * mib << std::setw(12) << m.plainRate * mib << std::setprecision(2) << std::setw(8)
        << m.ratio << "\n";
}

void RunTransportSection(std::ostream& out) {
    PlainEchoServer plain;
    constexpr std::size_t kSmall = 16;
    constexpr std::size_t kLarge = (1u << 20) + 8;

    out << "Loopback echo of request frames (transport vs plain asio, interleaved runs; ratio = median of the "
           "runs' transport / asio)\n";
    out << std::left << std::setw(44) << "frame" << std::right << std::setw(12) << "rt/s" << std::setw(12)
        << "asio rt/s" << std::setw(12) << "MiB/s" << std::setw(12) << "asio MiB/s" << std::setw(8) << "ratio"
        << "\n";
    // Units on the worker thread (as the desktop client's core serves
    // them), then on the loop thread (as the data service does).
    for (bool onLoop : {false, true}) {
        uint16_t port = FreePort();
        TransportEcho echo(port, onLoop);
        if (!echo.Configured()) {
            out << "units on the loop: not offered by this core\n";
            continue;
        }
        const std::string where = onLoop ? "units on the loops" : "units on the worker";
        for (std::size_t frameBytes : {kSmall, kLarge}) {
            TransportClient t(port, frameBytes);
            PlainClient p(plain.Port(), frameBytes);
            // Each timed run lasts a few tenths of a second, long enough
            // that one scheduling hiccup does not decide it.
            const int rounds = frameBytes == kSmall ? 5000 : 300;
            PrintRow(out, (frameBytes == kSmall ? "16 B, " : "1 MiB body, ") + where, frameBytes,
                     MeasurePair(
                         rounds, [&] { t.RoundTrip(); }, [&] { p.RoundTrip(); }));
        }
    }
    out << "\n";
}

}  // namespace

int main() {
    try {
        RunTransportSection(std::cout);
#ifdef HAVE_DATAPACKET_SECTION
        RunDataPacketBench(std::cout);
#endif
    } catch (const std::exception& e) {
        std::cerr << "benchmark failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
