#include "remotedata/transport/asio_svr.h"

#include "remotedata/transport/asio_thread_pool.h"

#include <svr_intf.h>

#include <algorithm>
#include <set>
#include <future>

namespace {

// Held while a core is made and started, stopped or retired, and while a
// connection takes its socket from the core: nobody gets hold of a core half
// made or half ended, and a socket always belongs to the core it was taken
// from. Recursive: the implicit core is made under it.
std::recursive_mutex g_coreLifecycle;
std::mutex g_coreMutex;
TAsioSvr* g_core = nullptr;
// Counts the cores made, so a connection can tell that the core which made
// its socket handle is gone.
uint64_t g_coreSerial = 0;
// The core a client process makes for itself on its first connect.
std::unique_ptr<TAsioSvr> g_implicitCore;
// Outgoing connections of the process: a core that ends tells those whose
// socket it made, since the library reports nothing after its loop ended.
// Never destroyed: a process ended by exit() (its display gone) stops its
// core and its connections while the statics are torn down, in any order.
std::mutex& OutgoingMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::set<TAsioClient*>& Outgoing() {
    static auto* outgoing = new std::set<TAsioClient*>;
    return *outgoing;
}

template <class Fn>
void Swallowing(Fn&& fn) {
    try {
        fn();
    } catch (...) {
        // Callbacks run on the library's loop: one owner's failure must not
        // stop the loop that serves every connection.
    }
}

}  // namespace

TAsioSvr::TAsioSvr(int WorkThreadCount, std::shared_ptr<rd::TickClock> clock)
    : clock_(clock ? std::move(clock) : rd::SteadyTickClock()) {
    std::lock_guard lifecycle(g_coreLifecycle);
    std::unique_ptr<TAsioSvr> retired;
    {
        std::lock_guard lock(g_coreMutex);
        // A core of the process's own (a server started beside a client)
        // takes over from the one a client made for itself; that one's
        // sockets end with it and its clients make new ones.
        if (g_core && g_core == g_implicitCore.get()) retired = std::move(g_implicitCore);
    }
    retired.reset();
    {
        std::lock_guard lock(g_coreMutex);
        if (g_core) throw rd::TransportError("a transport core already runs in this process");
        g_core = this;
        serial_ = ++g_coreSerial;
    }
    FlastCheckDead = clock_->NowMs();
    workPool = std::make_unique<TAsioThreadPool>(this, WorkThreadCount < 1 ? 1 : WorkThreadCount);
    Asio_SetCallback(ASIO_CB_ACCEPT, reinterpret_cast<void*>(&TAsioSvr::OnAccept));
    Asio_SetCallback(ASIO_CB_DISCONNECT, reinterpret_cast<void*>(&TAsioSvr::OnDisconnect));
    Asio_SetCallback(ASIO_CB_RECEIVE, reinterpret_cast<void*>(&TAsioSvr::OnReceive));
    Asio_SetCallback(ASIO_CB_SEND_DONE, reinterpret_cast<void*>(&TAsioSvr::OnSendDone));
    Asio_SetCallback(ASIO_CB_RECEIVE_BUFFER, reinterpret_cast<void*>(&TAsioSvr::OnReceiveBuffer));
    workPool->StartFirst();
}

TAsioSvr::~TAsioSvr() {
    StopSvr();
    {
        std::lock_guard lock(g_coreMutex);
        if (g_core == this) g_core = nullptr;
    }
    std::lock_guard lock(Flock);
    FClientLst.clear();
    FDeadClients.clear();
}

TAsioSvr* TAsioSvr::Core() {
    std::lock_guard lock(g_coreMutex);
    return g_core;
}

uint64_t TAsioSvr::CoreSerial() {
    std::lock_guard lock(g_coreMutex);
    return g_core ? g_core->serial_ : 0;
}

void TAsioSvr::UseCore(const std::function<void(TAsioSvr&)>& use) {
    std::lock_guard lifecycle(g_coreLifecycle);
    TAsioSvr* core = Core();
    if (!core) {
        g_implicitCore = std::make_unique<TAsioSvr>(1);
        g_implicitCore->StartSvr(0, "tcp");
        core = g_implicitCore.get();
    }
    use(*core);
}

void TAsioSvr::StartSvr(uint16_t Iport, const std::string& /*IKind: only TCP exists*/) {
    if (FmainThread.joinable()) return;
    Fport = Iport;
    std::promise<bool> prepared;
    std::future<bool> ready = prepared.get_future();
    FmainThread = std::thread([this, &prepared] {
        prepared.set_value(Asio_init(Fport) == 1);
        Asio_SvrRunLoops(loops_);
        Asio_Uninit();
    });
    listening_ = ready.get() && Iport > 0;
}

void TAsioSvr::StopSvr() {
    std::lock_guard lifecycle(g_coreLifecycle);
    if (stopped_) return;
    stopped_ = true;
    workPool->Terminate();
    Asio_Uninit();
    if (FmainThread.joinable()) FmainThread.join();
    {
        // From here a client makes a core of its own instead of taking
        // sockets of this one.
        std::lock_guard lock(g_coreMutex);
        if (g_core == this) g_core = nullptr;
    }
    std::lock_guard lock(OutgoingMutex());
    for (TAsioClient* client : Outgoing())
        if (client->coreSerial_ == serial_) client->LinkEnded();
}

void TAsioSvr::TrackOutgoing(TAsioClient* client, bool track) {
    std::lock_guard lock(OutgoingMutex());
    if (track)
        Outgoing().insert(client);
    else
        Outgoing().erase(client);
}

void TAsioSvr::DisConn(TAsioClient* IClient) {
    if (IClient) IClient->CloseConn();
}

uint32_t TAsioSvr::NowNonZero() const {
    uint32_t now = clock_->NowMs();
    return now == 0 ? 1 : now;
}

TAsioClient* TAsioSvr::AcceptConnection(int32_t socket, const std::string& peerIp, uint16_t peerPort) {
    if (socket < 1) return nullptr;
    std::string key = peerIp + ":" + std::to_string(peerPort);
    auto fresh = std::make_shared<TAsioClient>();
    fresh->Parent = this;
    fresh->SetClock(clock_);
    fresh->clientkind = rd::kAcceptedKind;
    fresh->ConnTime = fresh->LiveTime = fresh->lastcasetime = clock_->NowMs();
    fresh->State = 1;
    fresh->PeerIP = peerIp;
    fresh->PeerPort = peerPort;
    fresh->Socketptr = socket;
    fresh->FisConning = true;
    fresh->Guid = key;
    fresh->libraryHolds_ = 1;
    fresh->unsentOfAll_ = unsentOfAll_;

    std::shared_ptr<TAsioClient> replaced;
    std::lock_guard lock(Flock);
    auto listed = std::find_if(FClientLst.begin(), FClientLst.end(), [&](const auto& e) { return e.first == key; });
    if (listed == FClientLst.end()) {
        FClientLst.emplace_back(key, fresh);
    } else {
        // The old connection from this address and port is gone even though
        // its close has not been reported: it ends here (its user is logged
        // off), and the new one starts from scratch instead of inheriting
        // its login, its unread bytes or its account name.
        replaced = std::move(listed->second);
        listed->second = fresh;
        replaced->DeadTime = NowNonZero();
        FDeadClients.emplace_back(key, replaced);
    }
    if (replaced) {
        replaced->CloseConn();
        if (FOnClientDisConn) Swallowing([&] { FOnClientDisConn(replaced.get()); });
    }
    if (FOnClientConn) Swallowing([&] { FOnClientConn(fresh.get()); });
    return fresh.get();
}

void TAsioSvr::OnAccept(int32_t socket, const char* peerIp, int32_t peerPort, void** conn, int32_t* wantLen) {
    if (wantLen) *wantLen = 8;
    if (!conn) return;
    *conn = nullptr;
    TAsioSvr* core = Core();
    if (!core) return;
    Swallowing([&] { *conn = core->AcceptConnection(socket, peerIp ? peerIp : "", static_cast<uint16_t>(peerPort)); });
}

void TAsioSvr::OnDisconnect(void* conn) {
    auto client = static_cast<TAsioClient*>(conn);
    if (client && client->Parent) client->Parent->ClientClosed(client);
}

void TAsioSvr::ClientClosed(TAsioClient* client) {
    client->Socket->LandingEnded();
    client->Socketptr = 0;
    client->FisConning = false;
    if (client->DeadTime == 0) {
        if (client->clientkind != rd::kAcceptedKind) {
            if (FOnClientDisConn) Swallowing([&] { FOnClientDisConn(client); });
        } else {
            std::lock_guard lock(Flock);
            client->DeadTime = NowNonZero();
            if (FOnClientDisConn) Swallowing([&] { FOnClientDisConn(client); });
            auto listed = std::find_if(FClientLst.begin(), FClientLst.end(),
                                       [&](const auto& e) { return e.second.get() == client; });
            if (listed != FClientLst.end()) {
                FDeadClients.emplace_back(listed->first, std::move(listed->second));
                FClientLst.erase(listed);
            }
        }
    }
    // Last touch: once the library has let go, the sweep or the owner may
    // free the object.
    std::lock_guard lock(client->Socket->FDataLock);
    if (client->libraryHolds_ > 0) --client->libraryHolds_;
    client->Socket->NotifyReadersLocked();
}

void TAsioSvr::OnReceive(const char* buffer, int32_t len, void* conn, int32_t /*reserved*/) {
    auto client = static_cast<TAsioClient*>(conn);
    if (!client || client->Socketptr <= 0 || !client->Parent) return;
    if (len == 0) {
        Swallowing([&] { client->Parent->ClientResumed(client); });
        return;
    }
    if (!buffer || len < 0) return;
    Swallowing([&] { client->Parent->ClientReceived(client, buffer, len); });
}

void TAsioSvr::ClientResumed(TAsioClient* client) {
    if (client->clientkind != rd::kAcceptedKind ||
        static_cast<int64_t>(client->Socket->GetCanUseSize()) < client->Socket->WantData)
        return;
    client->isInCaseList = true;
    if (unitsOnLoop_)
        ServeClient(*client);
    else
        WakeWorker();
}

bool TAsioSvr::OverUnsentLimits(const TAsioClient& client) const {
    const int64_t own = client.UnsentBytes();
    if (unsentPerConnection_ > 0 && own > unsentPerConnection_) return true;
    return unsentTotal_ > 0 && own > 0 && *unsentOfAll_ > unsentTotal_;
}

void TAsioSvr::ClientReceived(TAsioClient* client, const char* data, int32_t len) {
    client->RcvCount += len;
    client->LiveTime = clock_->NowMs();
    std::size_t unread = client->Socket->Indata(data, static_cast<std::size_t>(len));
    if (client->clientkind == rd::kAcceptedKind) {
        if (static_cast<int64_t>(unread) > maxUnit_ + rd::kUnreadSlack) {
            DisConn(client);
            return;
        }
        if (static_cast<int64_t>(unread) >= client->Socket->WantData) {
            client->isInCaseList = true;
            if (unitsOnLoop_)
                ServeClient(*client);
            else
                WakeWorker();
        }
    }
    if (FOnClientRecvData) FOnClientRecvData(client, data, len);
}

char* TAsioSvr::OnReceiveBuffer(void* conn, int32_t* room) {
    auto client = static_cast<TAsioClient*>(conn);
    if (!client) return nullptr;
    // Received bytes land in the connection's own buffer instead of being
    // copied there from the library's.
    return client->Socket->LandingRoom(room);
}

void TAsioSvr::OnSendDone(void* conn, void* userData) {
    auto client = static_cast<TAsioClient*>(conn);
    if (!client || !client->Parent) return;
    Swallowing([&] { client->Parent->SendFinished(client, static_cast<std::string*>(userData)); });
}

void TAsioSvr::SendFinished(TAsioClient* client, std::string* /*the stream of the slice*/) {
    client->LiveTime = clock_->NowMs();
    // Under the send lock to the end: once SendRef is 0 the sweep may free
    // the connection.
    std::lock_guard lock(client->Socket->FSendLock);
    Swallowing([&] { client->SliceSentLocked(); });
    // The peer took its replies: its next requests are read again.
    if (client->ReadsHeld() && !OverUnsentLimits(*client)) client->ResumeReads();
    // Told after the next send has started, so the owner sees whether
    // anything is still on its way (an owner that closes once its last
    // reply is out relies on it). The send lock is held: the owner must
    // not take it again.
    if (FonClientSendData) Swallowing([&] { FonClientSendData(client); });
}

TAsioSvr::ClientList TAsioSvr::LiveClients() {
    std::lock_guard lock(Flock);
    return FClientLst;
}

TAsioSvr::ClientList TAsioSvr::DeadClients() {
    std::lock_guard lock(Flock);
    return FDeadClients;
}

std::shared_ptr<TAsioClient> TAsioSvr::FindClient(const std::string& key) {
    std::lock_guard lock(Flock);
    for (const auto& [k, client] : FClientLst)
        if (k == key) return client;
    return nullptr;
}

void TAsioSvr::WorkPass() {
    if (!unitsOnLoop_) {
        // The walk works on a copy so that a long handler never holds up the
        // loop thread's accepts and disconnects.
        {
            std::lock_guard lock(Flock);
            passClients_.clear();
            for (const auto& entry : FClientLst) passClients_.push_back(entry.second);
        }
        for (const auto& client : passClients_) {
            if (client->DeadTime != 0) continue;
            if (client->isInCaseList) {
                ServeClient(*client);
            } else if (rd::TicksBetween(client->lastcasetime, clock_->NowMs()) > rd::kRescanAfterMs &&
                       static_cast<int64_t>(client->Socket->GetCanUseSize()) >= client->Socket->WantData) {
                client->isInCaseList = true;
            }
        }
        passClients_.clear();
    }
    CheckDeadClients();
}

void TAsioSvr::ServeClient(TAsioClient& client) {
    TWorkThread& worker = *workPool->FThreadLst.front().second;
    if (!unitsOnLoop_) worker.Userdata = &client;
    client.iscasing = true;
    while (client.DeadTime == 0 && client.Socketptr > 0) {
        // A peer that does not take its replies gets no more of them: its
        // requests wait in its own socket until it reads.
        if (client.clientkind == rd::kAcceptedKind && OverUnsentLimits(client)) {
            client.HoldReads();
            break;
        }
        int32_t want = client.Socket->WantData;
        // A unit the owner could never receive ends the connection before a
        // byte of it is held.
        if (want < 1 || want > maxUnit_) {
            DisConn(&client);
            break;
        }
        if (static_cast<int64_t>(client.Socket->GetCanUseSize()) < want) break;
        if (!client.Socket->DoCase()) break;
    }
    client.lastcasetime = clock_->NowMs();
    client.iscasing = false;
    if (!unitsOnLoop_) worker.Userdata = nullptr;
}

void TAsioSvr::CheckDeadClients() {
    std::vector<std::shared_ptr<TAsioClient>> freed;  // destroyed after the lock is released
    std::lock_guard lock(Flock);
    uint32_t now = clock_->NowMs();
    if (rd::TicksBetween(FlastCheckDead, now) <= rd::kSweepEveryMs) return;
    FlastCheckDead = now;
    for (std::size_t i = FDeadClients.size(); i-- > 0;) {
        auto& client = FDeadClients[i].second;
        // Both checks take the lock the last callback released, so nothing
        // of that callback still runs when the object goes.
        bool sending;
        {
            std::lock_guard sendLock(client->Socket->FSendLock);
            sending = client->SendRef > 0;
        }
        bool held;
        {
            std::lock_guard dataLock(client->Socket->FDataLock);
            held = client->libraryHolds_ > 0;
        }
        if (!sending && !held && rd::TicksBetween(client->DeadTime, now) > rd::kFreeDeadAfterMs) {
            freed.push_back(std::move(client));
            FDeadClients.erase(FDeadClients.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (std::size_t i = FClientLst.size(); i-- > 0;) {
        auto& client = FClientLst[i].second;
        if (rd::TicksBetween(client->LiveTime, now) > FNoliveTimeOut && client->Socketptr > 0) client->CloseConn();
    }
}

void TAsioSvr::WaitForWork(std::chrono::milliseconds pause) {
    workerSleeping_ = true;
    {
        std::unique_lock lock(workMutex_);
        workReady_.wait_for(lock, pause, [this] { return workPending_.load(); });
    }
    workerSleeping_ = false;
    workPending_ = false;
}

void TAsioSvr::WakeWorker() {
    workPending_ = true;
    // Both flags are sequentially consistent: either the worker sees the
    // pending unit before it sleeps, or this sees it sleeping and wakes it.
    if (!workerSleeping_) return;
    { std::lock_guard lock(workMutex_); }
    workReady_.notify_one();
}
