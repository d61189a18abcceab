#pragma once
// TBaseSocketServer: the listening socket, its I/O thread and the list of
// live connections; closes connections that stay silent too long.
#include "connection.h"

#include <asio.hpp>

#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace svc {

struct ServerTiming {
    std::chrono::milliseconds idleLimit{30000};
    std::chrono::milliseconds sweepEvery{5001};
    Clock clock = [] { return std::chrono::steady_clock::now(); };
};

}  // namespace svc

class TBaseSocketServer {
public:
    // Opens the port on every interface (port 0: a free port, see Port()).
    // Throws when the port cannot be opened.
    TBaseSocketServer(unsigned short port, const svc::ConnectionEvents& events, svc::ServerTiming timing);
    ~TBaseSocketServer();

    unsigned short Port() const { return port_; }
    // Live connections in the order they were accepted.
    std::vector<std::shared_ptr<svc::Connection>> Connections() const;
    // Stops accepting; existing connections stay until CloseAll.
    void StopListening();
    void CloseAll();
    // One sweep of idle connections now (the timer runs it regularly).
    void SweepIdle();

private:
    void Accept();
    void ScheduleSweep();
    void Forget(const std::shared_ptr<svc::Connection>& c);

    std::shared_ptr<asio::io_context> ioOwner_ = std::make_shared<asio::io_context>();
    asio::io_context& io_ = *ioOwner_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer sweepTimer_;
    svc::ConnectionEvents events_;
    svc::ServerTiming timing_;
    unsigned short port_ = 0;
    mutable std::mutex listMutex_;
    std::list<std::shared_ptr<svc::Connection>> live_;
    std::thread thread_;
};
