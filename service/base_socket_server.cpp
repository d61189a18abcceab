#include "base_socket_server.h"

#include <future>

TBaseSocketServer::TBaseSocketServer(unsigned short port, const svc::ConnectionEvents& events,
                                     svc::ServerTiming timing)
    : work_(asio::make_work_guard(io_)), acceptor_(io_), sweepTimer_(io_), events_(events), timing_(std::move(timing)) {
    // The server learns of closed connections first, then the owner.
    auto ownerClosed = events_.closed;
    events_.closed = [this, ownerClosed](const std::shared_ptr<svc::Connection>& c) {
        Forget(c);
        if (ownerClosed) ownerClosed(c);
    };
    asio::ip::tcp::endpoint ep(asio::ip::tcp::v4(), port);
    acceptor_.open(ep.protocol());
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(ep);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    Accept();
    ScheduleSweep();
    thread_ = std::thread([this] { io_.run(); });
}

TBaseSocketServer::~TBaseSocketServer() {
    CloseAll();
    asio::post(io_, [this] {
        asio::error_code ec;
        acceptor_.close(ec);
        sweepTimer_.cancel();
    });
    work_.reset();
    // Let the closes go out before the loop ends.
    asio::post(io_, [this] { io_.stop(); });
    thread_.join();
    for (auto& c : Connections()) c->Abandon();
}

void TBaseSocketServer::Accept() {
    acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
        if (ec) {
            if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
            Accept();
            return;
        }
        auto c = std::make_shared<svc::Connection>(ioOwner_, std::move(socket), events_, timing_.clock);
        {
            std::lock_guard<std::mutex> lock(listMutex_);
            live_.push_back(c);
        }
        c->Start();
        Accept();
    });
}

void TBaseSocketServer::ScheduleSweep() {
    sweepTimer_.expires_after(timing_.sweepEvery);
    sweepTimer_.async_wait([this](const asio::error_code& ec) {
        if (ec) return;
        SweepIdle();
        ScheduleSweep();
    });
}

void TBaseSocketServer::SweepIdle() {
    const auto now = timing_.clock();
    for (auto& c : Connections())
        if (now - c->LastActivity() > timing_.idleLimit) c->Close();
}

void TBaseSocketServer::Forget(const std::shared_ptr<svc::Connection>& c) {
    std::lock_guard<std::mutex> lock(listMutex_);
    live_.remove(c);
}

std::vector<std::shared_ptr<svc::Connection>> TBaseSocketServer::Connections() const {
    std::lock_guard<std::mutex> lock(listMutex_);
    return {live_.begin(), live_.end()};
}

void TBaseSocketServer::StopListening() {
    std::promise<void> done;
    auto f = done.get_future();
    asio::post(io_, [this, &done] {
        asio::error_code ec;
        acceptor_.close(ec);
        done.set_value();
    });
    f.wait();
}

void TBaseSocketServer::CloseAll() {
    for (auto& c : Connections()) c->Close();
}
