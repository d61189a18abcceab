#include "connection.h"

namespace svc {
namespace {

std::int32_t BigEndian32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::int32_t>((std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                                     (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]));
}

}  // namespace

Connection::Connection(std::shared_ptr<asio::io_context> io, asio::ip::tcp::socket socket,
                       const ConnectionEvents& events, Clock clock)
    : io_(std::move(io)), socket_(std::move(socket)), events_(events), clock_(std::move(clock)) {
    asio::error_code ec;
    auto remote = socket_.remote_endpoint(ec);
    if (!ec) peerIp_ = remote.address().to_string();
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
    Touch();
}

void Connection::Touch() { lastActivity_ = clock_().time_since_epoch().count(); }

std::chrono::steady_clock::time_point Connection::LastActivity() const {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastActivity_.load()));
}

void Connection::Start() { ReadMore(); }

void Connection::ReadMore() {
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(readBuf_), [self](const asio::error_code& ec, std::size_t n) {
        if (ec) {
            self->Shutdown();
            return;
        }
        self->Touch();
        if (self->stage_ != Stage::Ignore) {
            self->pending_.append(self->readBuf_.data(), n);
            self->Consume();
        }
        if (!self->dead_) self->ReadMore();
    });
}

// Cuts complete units off the received bytes. The cut depends on the bytes
// alone, so it runs here and the worker gets whole units.
void Connection::Consume() {
    std::size_t pos = 0;
    auto self = shared_from_this();
    while (stage_ != Stage::Ignore && pending_.size() - pos >= want_) {
        const char* p = pending_.data() + pos;
        switch (stage_) {
        case Stage::LoginLength: {
            std::int32_t n = BigEndian32(p);
            pos += 4;
            if (n < 0 || n > kMaxLogin) {
                // Not a login message of this protocol: answered as a refusal.
                events_.login(self, std::string());
                stage_ = Stage::Ignore;
                break;
            }
            stage_ = Stage::LoginText;
            want_ = static_cast<std::size_t>(n);
            break;
        }
        case Stage::LoginText:
            events_.login(self, pending_.substr(pos, want_));
            pos += want_;
            stage_ = Stage::Head;
            want_ = 8;
            break;
        case Stage::Head: {
            std::int32_t len = BigEndian32(p + 4);
            pos += 8;
            if (len < 4 || len > kMaxBody) {
                stage_ = Stage::Ignore;
                events_.refused(self, "frame length " + std::to_string(len) + " is not acceptable");
                break;
            }
            stage_ = Stage::Body;
            want_ = static_cast<std::size_t>(len);
            break;
        }
        case Stage::Body:
            events_.frame(self, pending_.substr(pos, want_));
            pos += want_;
            stage_ = Stage::Head;
            want_ = 8;
            break;
        case Stage::Ignore:
            break;
        }
    }
    pending_.erase(0, pos);
    if (stage_ == Stage::Ignore) pending_.clear();
}

void Connection::Write(std::string bytes) {
    if (bytes.empty() || dead_) return;
    auto self = shared_from_this();
    asio::post(socket_.get_executor(), [self, b = std::move(bytes)]() mutable {
        if (self->dead_) return;
        self->queuedBytes_ += b.size();
        if (self->queuedBytes_ > kMaxQueuedReplyBytes) {
            self->Shutdown();
            return;
        }
        self->writes_.push_back(std::move(b));
        if (!self->writing_) self->WriteNext();
    });
}

void Connection::WriteNext() {
    if (writes_.empty()) {
        writing_ = false;
        if (closing_) Shutdown();
        return;
    }
    writing_ = true;
    auto self = shared_from_this();
    asio::async_write(socket_, asio::buffer(writes_.front()), [self](const asio::error_code& ec, std::size_t) {
        if (ec) {
            self->Shutdown();
            return;
        }
        self->Touch();
        self->queuedBytes_ -= self->writes_.front().size();
        self->writes_.pop_front();
        self->WriteNext();
    });
}

void Connection::Close() {
    if (dead_) return;
    auto self = shared_from_this();
    asio::post(socket_.get_executor(), [self] {
        self->closing_ = true;
        self->stage_ = Stage::Ignore;
        if (!self->writing_) self->Shutdown();
    });
}

void Connection::Shutdown() {
    if (dead_.exchange(true)) return;
    asio::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
    writes_.clear();
    if (events_.closed) events_.closed(shared_from_this());
}

void Connection::Abandon() {
    dead_ = true;
    asio::error_code ec;
    socket_.close(ec);
    writes_.clear();
}

void Connection::BeginRequest() {
    std::lock_guard<std::mutex> lock(gateMutex_);
    answering_ = true;
}

void Connection::FinishRequest(std::string reply) {
    std::lock_guard<std::mutex> lock(gateMutex_);
    Write(std::move(reply));
    answering_ = false;
    while (!heldPushes_.empty()) {
        Write(std::move(heldPushes_.front()));
        heldPushes_.pop_front();
    }
}

void Connection::Push(std::string bytes) {
    std::lock_guard<std::mutex> lock(gateMutex_);
    if (answering_) {
        heldPushes_.push_back(std::move(bytes));
        return;
    }
    Write(std::move(bytes));
}

}  // namespace svc
