/*
 * Answers HTTP requests on one background thread, one connection at a time. The constructor lets
 * the system pick a loopback port and starts Run, which looks the path up in docs_ and replies
 * with the document or a 404. Serve may be called while it runs, as mutex_ guards docs_; the
 * destructor ends the accept and joins the thread.
 */
#include "testing/feed_server.h"

namespace svctest {

FeedServer::FeedServer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { Run(); });
}

FeedServer::~FeedServer() {
    asio::error_code ec;
    acceptor_.close(ec);
    // Wake the blocking accept.
    try {
        asio::io_context io;
        asio::ip::tcp::socket s(io);
        s.connect({asio::ip::make_address("127.0.0.1"), port_}, ec);
    } catch (...) {
    }
    thread_.join();
}

void FeedServer::Serve(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    docs_[path] = body;
}

void FeedServer::Run() {
    for (;;) {
        asio::ip::tcp::socket s(io_);
        asio::error_code ec;
        acceptor_.accept(s, ec);
        // Checked before counting, so the connection the destructor makes to end the loop is not
        // taken for a request.
        if (ec || !acceptor_.is_open()) return;
        ++requests_;
        asio::streambuf buf;
        asio::read_until(s, buf, "\r\n\r\n", ec);
        std::istream in(&buf);
        std::string method, path;
        in >> method >> path;
        std::string body, status = "404 Not Found";
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The path must match exactly, with its leading slash and any query text.
            auto it = docs_.find(path);
            if (it != docs_.end()) {
                body = it->second;
                status = "200 OK";
            }
        }
        std::string reply = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
        asio::write(s, asio::buffer(reply), ec);
        s.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    }
}

RefusingPort::RefusingPort() : held_(io_) {
    held_.open(asio::ip::tcp::v4());
    held_.bind({asio::ip::make_address("127.0.0.1"), 0});
    port_ = held_.local_endpoint().port();
}

}  // namespace svctest
