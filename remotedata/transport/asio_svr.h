#pragma once
// The transport core, one per process: it receives every callback of the
// socket library, keeps the accepted connections, hands each complete unit
// to the owner's handler (from one worker, or on the loop's threads),
// closes silent connections and frees closed ones once nothing of theirs is
// in flight.
#include "remotedata/transport/asio_client.h"
#include "remotedata/transport/tick_clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TAsioThreadPool;

namespace rd {
inline constexpr int32_t kNoliveTimeOutMs = 30000;
inline constexpr uint32_t kSweepEveryMs = 5000;
inline constexpr uint32_t kFreeDeadAfterMs = 3000;
inline constexpr uint32_t kRescanAfterMs = 3000;
inline constexpr int64_t kDefaultMaxUnit = int64_t{16} << 20;
// Bytes a peer may send beyond the unit being waited for; past it, the peer
// is flooding and its connection ends.
inline constexpr int64_t kUnreadSlack = int64_t{1} << 20;
}  // namespace rd

class TAsioSvr {
public:
    using ClientEvent = std::function<void(TAsioClient*)>;
    using RecvEvent = std::function<void(TAsioClient*, const char*, int32_t)>;
    using CaseEvent = std::function<void(TAsioClient*, int32_t)>;
    using ClientList = std::vector<std::pair<std::string, std::shared_ptr<TAsioClient>>>;

    // Becomes the process's core; raises rd::TransportError when one exists.
    explicit TAsioSvr(int WorkThreadCount = 1, std::shared_ptr<rd::TickClock> clock = nullptr);
    virtual ~TAsioSvr();
    TAsioSvr(const TAsioSvr&) = delete;
    TAsioSvr& operator=(const TAsioSvr&) = delete;

    // The core of this process, or null.
    static TAsioSvr* Core();
    // Runs `use` with the process's core, made with one worker and no
    // listener when there is none yet (the client's case; it lives until the
    // program ends or a core of the process's own takes over). No core starts
    // or ends meanwhile, so a socket that `use` makes belongs to that core.
    static void UseCore(const std::function<void(TAsioSvr&)>& use);
    // Serial number of the process's core (0: none); each new core has a
    // higher one.
    static uint64_t CoreSerial();
    // Outgoing connections register while they exist, so that a core that
    // ends can mark their links down.
    static void TrackOutgoing(TAsioClient* client, bool track);

    // Opens the listener (port 0: none) and runs the library's loop on its
    // own thread; returns once the loop is prepared.
    void StartSvr(uint16_t Iport, const std::string& IKind = "tcp");
    // False when the port could not be opened.
    bool Listening() const { return listening_; }
    void DisConn(TAsioClient* IClient);
    void CheckDeadClients();

    // Longest unit (frame body) a connection may ask for; an upload-sized
    // limit is the file store's choice.
    void SetMaxUnitLength(int64_t bytes) { maxUnit_ = bytes; }
    int64_t MaxUnitLength() const { return maxUnit_; }
    rd::TickClock& Clock() const { return *clock_; }
    const std::shared_ptr<rd::TickClock>& SharedClock() const { return clock_; }

    // With true, each complete unit goes to the handler on the library's
    // loop thread the moment its last byte arrives, instead of waking the
    // worker (which then only sweeps). With one loop the handler holds up
    // every connection while it runs; with several (below), the other
    // connections of its loop for a moment at most. Set before StartSvr.
    void SetUnitsOnLoop(bool onLoop) { unitsOnLoop_ = onLoop; }
    bool UnitsOnLoop() const { return unitsOnLoop_; }
    // Event loops of the library (at least 1, the default), each on a thread
    // of its own that serves its share of the connections; a loop held up
    // in a long handler gets a helper thread for the time. The callbacks of
    // one connection still come one at a time and in order. Set before
    // StartSvr.
    void SetLoops(int loops) { loops_ = loops < 1 ? 1 : loops; }
    int Loops() const { return loops_; }

    // Reply bytes that accepted connections may hold unsent: past its own
    // limit, or while all of them together are past theirs and it holds
    // any, a connection's next request is not read until its peer has
    // taken its replies (0: no limit). Set before StartSvr.
    void SetUnsentLimits(int64_t perConnection, int64_t total) {
        unsentPerConnection_ = perConnection;
        unsentTotal_ = total;
    }
    int64_t UnsentOfAll() const { return *unsentOfAll_; }

    // One pass of the worker over the accepted connections, then the sweep.
    void WorkPass();
    // Waits until a unit is ready or the worker's pause is over. It never
    // spins: the worker shares the cores with the threads that do the
    // owner's real work.
    void WaitForWork(std::chrono::milliseconds pause);
    void WakeWorker();

    // The accept step: a fresh connection under the peer's key. A key still
    // listed (its close not reported yet) ends the listed connection first.
    TAsioClient* AcceptConnection(int32_t socket, const std::string& peerIp, uint16_t peerPort);
    // Copies of the lists taken under Flock.
    ClientList LiveClients();
    ClientList DeadClients();
    std::shared_ptr<TAsioClient> FindClient(const std::string& key);

    // Library callbacks (loop thread).
    static void OnAccept(int32_t socket, const char* peerIp, int32_t peerPort, void** conn, int32_t* wantLen);
    static void OnDisconnect(void* conn);
    static void OnReceive(const char* buffer, int32_t len, void* conn, int32_t reserved);
    static void OnSendDone(void* conn, void* userData);
    static char* OnReceiveBuffer(void* conn, int32_t* room);

    int32_t Fport = 0;
    int32_t FNoliveTimeOut = rd::kNoliveTimeOutMs;
    std::recursive_mutex Flock;
    ClientEvent FOnClientConn;
    ClientEvent FOnClientDisConn;
    RecvEvent FOnClientRecvData;
    // Runs under the connection's send lock, after the next send started.
    ClientEvent FonClientSendData;
    CaseEvent FOnCaseData;
    std::unique_ptr<TAsioThreadPool> workPool;
    ClientList FClientLst;
    ClientList FDeadClients;
    uint32_t FlastCheckDead = 0;

protected:
    // Ends the worker and the library's loop and stops being the process's
    // core (again: nothing). A derived core calls it first in its
    // destructor, so that no callback or unit reaches its members once they
    // are gone.
    void StopSvr();

private:
    void ClientClosed(TAsioClient* client);
    void ClientReceived(TAsioClient* client, const char* data, int32_t len);
    void SendFinished(TAsioClient* client, std::string* sent);
    void ServeClient(TAsioClient& client);
    // The reads were resumed: units that came meanwhile are served.
    void ClientResumed(TAsioClient* client);
    bool OverUnsentLimits(const TAsioClient& client) const;
    uint32_t NowNonZero() const;

    std::thread FmainThread;
    std::shared_ptr<rd::TickClock> clock_;
    int64_t maxUnit_ = rd::kDefaultMaxUnit;
    bool listening_ = false;
    // StopSvr ran: a later call must not end the library of a core started since.
    bool stopped_ = false;
    uint64_t serial_ = 0;
    // Set before the start while the worker already runs, which reads it.
    std::atomic<bool> unitsOnLoop_{false};
    int64_t unsentPerConnection_ = 0;
    int64_t unsentTotal_ = 0;
    std::shared_ptr<std::atomic<int64_t>> unsentOfAll_ = std::make_shared<std::atomic<int64_t>>(0);
    int loops_ = 1;
    std::mutex workMutex_;
    std::condition_variable workReady_;
    // A unit is ready; the worker sleeps. The loop takes the mutex and
    // signals only when the worker really sleeps.
    std::atomic<bool> workPending_{false};
    std::atomic<bool> workerSleeping_{false};
    // The connections of the current pass; its memory serves every pass.
    std::vector<std::shared_ptr<TAsioClient>> passClients_;
};
