#pragma once
// A small HTTP server on loopback that serves fixed documents: the update
// feed and its files, for the self-update tests.
#include <asio.hpp>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace svctest {

class FeedServer {
public:
    FeedServer();
    ~FeedServer();
    // Serves `body` at `path` (e.g. "/tools/corvaservice.xml").
    void Serve(const std::string& path, const std::string& body);
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // How many requests arrived so far.
    int Requests() const { return requests_; }

private:
    void Run();
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    unsigned short port_;
    std::mutex mutex_;
    std::map<std::string, std::string> docs_;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// A loopback port that refuses connections: bound and held, never listening,
// so nothing else can take it while a test counts on the refusal.
class RefusingPort {
public:
    RefusingPort();
    unsigned short Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    asio::io_context io_;
    asio::ip::tcp::acceptor held_;
    unsigned short port_;
};

}  // namespace svctest
