#pragma once
// One accepted client connection: cuts its bytes into the login message and
// request frames, and writes replies and pushes whole and in order.
#include "protocol.h"

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace svc {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

class Connection;

// What the connection hands to its owner; called on the connection's I/O
// thread, which posts them to the worker in order.
struct ConnectionEvents {
    std::function<void(const std::shared_ptr<Connection>&, std::string)> login;  // login text bytes
    std::function<void(const std::shared_ptr<Connection>&, std::string)> frame;  // frame body
    std::function<void(const std::shared_ptr<Connection>&)> closed;
    std::function<void(const std::shared_ptr<Connection>&, const std::string&)> refused;  // bad framing
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Frames beyond this size cannot be a request of this protocol (the
    // largest is an upload of the file store's limit); they end the connection.
    static constexpr std::int64_t kMaxBody = rd::kDefaultMaxFrameBody;
    static constexpr std::int32_t kMaxLogin = rd::kMaxLoginTextLength;
    // Replies waiting for a client that sends requests but reads nothing;
    // past this the connection ends instead of the service's memory.
    static constexpr std::size_t kMaxQueuedReplyBytes = std::size_t{256} << 20;

    // `io` runs the socket; the connection keeps it alive, since requests
    // still queued on the worker may outlive the server.
    Connection(std::shared_ptr<asio::io_context> io, asio::ip::tcp::socket socket, const ConnectionEvents& events,
               Clock clock);

    void Start();
    // Writes bytes as one piece after everything written before.
    void Write(std::string bytes);
    // Closes once what was written has gone out.
    void Close();
    bool Dead() const { return dead_; }
    // The server's I/O has ended: closes the socket from the caller's thread
    // and turns every later call into nothing.
    void Abandon();
    std::chrono::steady_clock::time_point LastActivity() const;

    // A request is being answered: pushes wait until its reply was written.
    void BeginRequest();
    // Writes the reply (if any) and then the pushes that waited for it.
    void FinishRequest(std::string reply = {});
    // A message from the service to this client, never inside a reply.
    void Push(std::string bytes);

    const std::string& PeerIP() const { return peerIp_; }
    // Login state, owned by the worker thread: 0 new, 1 logged in, 2 refused.
    int ConnState = 0;
    std::string Username;

private:
    void ReadMore();
    void Consume();
    void WriteNext();
    void Shutdown();
    void Touch();

    std::shared_ptr<asio::io_context> io_;
    asio::ip::tcp::socket socket_;
    ConnectionEvents events_;
    Clock clock_;
    std::string peerIp_;
    std::array<char, 65536> readBuf_{};
    std::string pending_;
    enum class Stage { LoginLength, LoginText, Head, Body, Ignore } stage_ = Stage::LoginLength;
    std::size_t want_ = 4;
    std::deque<std::string> writes_;  // I/O thread only
    std::size_t queuedBytes_ = 0;     // I/O thread only
    bool writing_ = false;
    bool closing_ = false;
    std::atomic<bool> dead_{false};
    std::atomic<std::int64_t> lastActivity_;
    std::mutex gateMutex_;
    bool answering_ = false;
    std::deque<std::string> heldPushes_;
};

}  // namespace svc
