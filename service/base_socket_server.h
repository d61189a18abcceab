#pragma once
// TBaseSocketServer: the service's transport core. It listens on the
// service's port, and keeps, beside the core's own connection list, the
// service's hold on each accepted connection.
#include "remotedata/transport/asio_svr.h"
#include "service/connection.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace svc {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

struct ServerTiming {
    std::chrono::milliseconds idleLimit{rd::kNoliveTimeOutMs};
    // Empty: the steady clock.
    Clock clock;
};

}  // namespace svc

class TBaseSocketServer : public TAsioSvr {
public:
    // Becomes the process's transport core; raises rd::TransportError when
    // the process has one already.
    explicit TBaseSocketServer(const svc::ServerTiming& timing);
    ~TBaseSocketServer() override;

    // Opens the port; false when it cannot be opened.
    bool Open(unsigned short port);
    unsigned short Port() const { return static_cast<unsigned short>(Fport); }

    // The service's hold on an accepted connection; null for a connection
    // the service does not serve (an outgoing one of the same process).
    std::shared_ptr<svc::Connection> Find(TAsioClient* client);
    // Live connections in the order of the core's list.
    std::vector<std::shared_ptr<svc::Connection>> Connections();
    // Closes every connection once its replies are out.
    void CloseAll();
    // Waits (at most `limit`) until every connection's end was reported.
    bool WaitAllClosed(std::chrono::milliseconds limit);

    // Told of a new connection (loop thread), before any of its bytes.
    std::function<void(const std::shared_ptr<svc::Connection>&)> OnConnected;
    // Told of an ended connection (loop thread), before it is forgotten.
    std::function<void(const std::shared_ptr<svc::Connection>&)> OnClosed;

    TAsioSvr* const Server;

private:
    void Accepted(TAsioClient* client);
    void Closed(TAsioClient* client);

    // Looked up on every step of every connection: the lookups share it.
    std::shared_mutex mapMutex_;
    std::condition_variable_any allClosed_;
    std::map<TAsioClient*, std::shared_ptr<svc::Connection>> connections_;
};
