/*
 * Keeps a map from each accepted transport client to the service's own connection object. The
 * core's callbacks drive it: Accepted prepares the buffer for the login message and fills the map,
 * Closed tells OnClosed and then drops the entry, and finished sends are passed on to the
 * connection found. The map's mutex is shared by lookups, exclusive for changes, and not held
 * during the OnConnected and OnClosed calls.
 */
#include "service/base_socket_server.h"

namespace {

// The host's clock as the transport's millisecond ticks, so that a test
// can move the idle limit on without waiting.
class HostTickClock : public rd::TickClock {
public:
    explicit HostTickClock(svc::Clock clock) : clock_(std::move(clock)) {}
    uint32_t NowMs() const override {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch());
        // The cast keeps the low 32 bits, so the ticks wrap to 0 about every 49.7 days.
        return static_cast<uint32_t>(ms.count());
    }

private:
    svc::Clock clock_;
};

std::shared_ptr<rd::TickClock> TickClockOf(const svc::Clock& clock) {
    if (!clock) return rd::SteadyTickClock();
    return std::make_shared<HostTickClock>(clock);
}

}  // namespace

TBaseSocketServer::TBaseSocketServer(const svc::ServerTiming& timing)
    : TAsioSvr(1, TickClockOf(timing.clock)), Server(this) {
    FNoliveTimeOut = static_cast<int32_t>(timing.idleLimit.count());
    FOnClientConn = [this](TAsioClient* c) { Accepted(c); };
    FOnClientDisConn = [this](TAsioClient* c) { Closed(c); };
    FonClientSendData = [this](TAsioClient* c) {
        if (auto conn = Find(c)) conn->SendFinishedLocked();
    };
}

TBaseSocketServer::~TBaseSocketServer() {
    // Stops before the members go, since the core's callbacks use the map and its mutex.
    StopSvr();
}

bool TBaseSocketServer::Open(unsigned short port) {
    StartSvr(port, "tcp");
    return Listening();
}

void TBaseSocketServer::Accepted(TAsioClient* client) {
    if (client->clientkind != rd::kAcceptedKind) return;
    // The login message comes first: its int32 length, then its text.
    client->Socket->WantData = 4;
    client->Socket->SetFstate(1);
    client->ConnState = 0;
    auto conn = std::make_shared<svc::Connection>(client->shared_from_this());
    {
        std::lock_guard lock(mapMutex_);
        connections_[client] = conn;
    }
    if (OnConnected) OnConnected(conn);
}

void TBaseSocketServer::Closed(TAsioClient* client) {
    std::shared_ptr<svc::Connection> conn = Find(client);
    if (!conn) return;
    // Called while the entry still exists, so the handler can look the connection up.
    if (OnClosed) OnClosed(conn);
    std::lock_guard lock(mapMutex_);
    connections_.erase(client);
    if (connections_.empty()) allClosed_.notify_all();
}

std::shared_ptr<svc::Connection> TBaseSocketServer::Find(TAsioClient* client) {
    std::shared_lock lock(mapMutex_);
    auto it = connections_.find(client);
    return it == connections_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<svc::Connection>> TBaseSocketServer::Connections() {
    std::vector<std::shared_ptr<svc::Connection>> live;
    for (const auto& [key, client] : LiveClients())
        if (auto conn = Find(client.get())) live.push_back(std::move(conn));
    return live;
}

void TBaseSocketServer::CloseAll() {
    std::vector<std::shared_ptr<svc::Connection>> all;
    {
        // Copied first: closing under the lock would hold up Closed, which needs it to erase.
        std::lock_guard lock(mapMutex_);
        for (const auto& [client, conn] : connections_) all.push_back(conn);
    }
    for (const auto& conn : all) conn->Close();
}

bool TBaseSocketServer::WaitAllClosed(std::chrono::milliseconds limit) {
    std::unique_lock lock(mapMutex_);
    // An empty map returns true at once; connections left at the limit give false.
    return allClosed_.wait_for(lock, limit, [this] { return connections_.empty(); });
}
