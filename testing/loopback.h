#pragma once
// Helpers shared by the transport tests: a free loopback port, a bounded
// wait for something another thread does, a frame reader like the data
// service's, and a plain TCP peer that is not the transport.
#include "remotedata/transport/asio_svr.h"
#include "remotedata/protocol/socket_client.h"

#include <asio.hpp>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rdtest {

inline uint16_t FreePort() {
    asio::io_context ctx;
    asio::ip::tcp::acceptor acceptor(ctx, {asio::ip::tcp::v4(), 0});
    return acceptor.local_endpoint().port();
}

// Waits for another thread's work; the limit only keeps a broken build from
// hanging, it is never what a test checks.
template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Cuts an accepted connection's bytes into frames (head L, L; body of L
// bytes) the way the data service does, trusting L: the transport has to
// stop a length it cannot serve.
class FrameRecorder {
public:
    using OnFrame = std::function<void(TAsioClient*, const std::string&)>;

    void Attach(TAsioSvr& core, OnFrame onFrame = {}) {
        onFrame_ = std::move(onFrame);
        core.FOnCaseData = [this](TAsioClient* client, int32_t want) { OnUnit(client, want); };
    }
    std::vector<std::string> Bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return bodies_.size();
    }

private:
    void OnUnit(TAsioClient* client, int32_t want) {
        TAsioDataBuffer& buffer = *client->Socket;
        if (buffer.Fstate() == 1) {
            buffer.ReadInteger(true);
            int32_t length = buffer.ReadInteger(true);
            buffer.SetFstate(3);
            buffer.WantData = length;
            return;
        }
        std::string body = buffer.ReadStr(want, false);
        buffer.SetFstate(1);
        buffer.WantData = 8;
        {
            std::lock_guard lock(mutex_);
            bodies_.push_back(body);
        }
        if (onFrame_) onFrame_(client, body);
    }

    std::mutex mutex_;
    std::vector<std::string> bodies_;
    OnFrame onFrame_;
};

// A listening socket of plain asio, used synchronously by the test thread.
class PlainPeer {
public:
    PlainPeer() : acceptor_(ctx_, {asio::ip::make_address("127.0.0.1"), 0}), socket_(ctx_) {}
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    void Accept() { acceptor_.accept(socket_); }
    void Write(std::string_view bytes) { asio::write(socket_, asio::buffer(bytes.data(), bytes.size())); }
    std::string Read(std::size_t n) {
        std::string bytes(n, '\0');
        asio::read(socket_, asio::buffer(bytes));
        return bytes;
    }
    // Blocks until the other end closes; false when bytes came instead.
    bool SeesEnd() {
        char byte;
        asio::error_code ec;
        asio::read(socket_, asio::buffer(&byte, 1), ec);
        return ec == asio::error::eof || ec == asio::error::connection_reset;
    }
    void Close() {
        asio::error_code ec;
        socket_.close(ec);
    }

private:
    asio::io_context ctx_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket socket_;
};

}  // namespace rdtest
