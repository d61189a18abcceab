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
#include "datapacket_section.h"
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
std::string RequestFrame(std::size_t body) { return rd::Frame(rd::kCmdExecSql, std::string(body - 4, 'q')); }

// Median of five timed runs after a warm-up: the machine is shared, and one
// run alone says more about the neighbours than about the code.
Result Measure(int rounds, std::size_t frameBytes, const std::function<void()>& roundTrip) {
    for (int i = 0; i < rounds / 10 + 1; ++i)
        roundTrip();
    std::vector<double> seconds;
    for (int run = 0; run < 5; ++run) {
        auto start = Clock::now();
        for (int i = 0; i < rounds; ++i)
            roundTrip();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    double median = seconds[seconds.size() / 2];
    double bytes = 2.0 * static_cast<double>(frameBytes) * rounds;
    return {rounds / median, bytes / median / (1024.0 * 1024.0)};
}

// ---- the transport: the service-like frame reader echoes each body ----

class TransportEcho {
public:
    explicit TransportEcho(uint16_t port) {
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
            buffer.Write(rd::ByteWriter().Block(body).Data());
        };
        core_.SetMaxUnitLength(int64_t{64} << 20);
        core_.StartSvr(port, "tcp");
    }

private:
    TAsioSvr core_{1};
};

Result RunTransport(uint16_t port, std::size_t frameBytes, int rounds) {
    TSocketClient client;
    if (!client.Connto("127.0.0.1", port))
        throw std::runtime_error("transport client could not connect");
    std::string frame = RequestFrame(frameBytes - 8);
    std::string reply(frameBytes - 8, '\0');
    return Measure(rounds, frameBytes, [&] {
        client.Write(frame);
        int32_t n = client.Readinteger();
        if (n != static_cast<int32_t>(reply.size()) || client.ReadBuffer(reply.data(), n) != n)
            throw std::runtime_error("transport echo broke");
    });
}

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
            asio::async_read(socket, asio::buffer(head),
                             [self = shared_from_this()](asio::error_code ec, std::size_t) {
                                 if (!ec)
                                     self->ReadBody(rd::GetInt32BE(self->head + 4));
                             });
        }
        void ReadBody(int32_t length) {
            body.resize(static_cast<std::size_t>(length));
            asio::async_read(socket, asio::buffer(body), [self = shared_from_this()](asio::error_code ec, std::size_t) {
                if (ec)
                    return;
                self->reply = rd::ByteWriter().Block(self->body).Take();
                asio::async_write(self->socket, asio::buffer(self->reply),
                                  [self](asio::error_code ec2, std::size_t) {
                                      if (!ec2)
                                          self->ReadHead();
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

Result RunPlain(uint16_t port, std::size_t frameBytes, int rounds) {
    asio::io_context ctx;
    tcp::socket socket(ctx);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    socket.set_option(tcp::no_delay(true));
    std::string frame = RequestFrame(frameBytes - 8);
    std::string reply(frameBytes - 8, '\0');
    return Measure(rounds, frameBytes, [&] {
        asio::write(socket, asio::buffer(frame));
        char count[4];
        asio::read(socket, asio::buffer(count));
        asio::read(socket, asio::buffer(reply.data(), static_cast<std::size_t>(rd::GetInt32BE(count))));
    });
}

uint16_t FreePort() {
    asio::io_context ctx;
    tcp::acceptor acceptor(ctx, {tcp::v4(), 0});
    return acceptor.local_endpoint().port();
}

void PrintRow(const char* what, const Result& transport, const Result& plain) {
    std::cout << std::left << std::setw(34) << what << std::right << std::fixed << std::setprecision(0)
              << std::setw(12) << transport.roundTripsPerSecond << std::setw(12) << plain.roundTripsPerSecond
              << std::setprecision(2) << std::setw(8) << transport.roundTripsPerSecond / plain.roundTripsPerSecond
              << std::setprecision(1) << std::setw(12) << transport.mebibytesPerSecond << std::setw(12)
              << plain.mebibytesPerSecond << std::setprecision(2) << std::setw(8)
              << transport.mebibytesPerSecond / plain.mebibytesPerSecond << "\n";
}

void RunTransportSection(std::ostream& out) {
    uint16_t port = FreePort();
    TransportEcho echo(port);
    PlainEchoServer plain;
    constexpr std::size_t kSmall = 16;
    constexpr std::size_t kLarge = (1u << 20) + 8;

    out << "Loopback echo of request frames, median of 5 runs (transport vs plain asio; ratio = transport / asio)\n";
    out << std::left << std::setw(34) << "frame" << std::right << std::setw(12) << "rt/s" << std::setw(12)
        << "asio rt/s" << std::setw(8) << "ratio" << std::setw(12) << "MiB/s" << std::setw(12) << "asio MiB/s"
        << std::setw(8) << "ratio" << "\n";

    rd::SetReplyWait(rd::ReplyWait::Signal);
    Result plainSmall = RunPlain(plain.Port(), kSmall, 10000);
    PrintRow("16 B, reply wait signalled", RunTransport(port, kSmall, 10000), plainSmall);
    Result plainLarge = RunPlain(plain.Port(), kLarge, 100);
    PrintRow("1 MiB body, reply wait signalled", RunTransport(port, kLarge, 100), plainLarge);

    rd::SetReplyWait(rd::ReplyWait::Poll);
    PrintRow("16 B, reply wait 1 ms polling", RunTransport(port, kSmall, 1000), plainSmall);
    PrintRow("1 MiB body, reply wait 1 ms polling", RunTransport(port, kLarge, 100), plainLarge);
    rd::SetReplyWait(rd::ReplyWait::Signal);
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
