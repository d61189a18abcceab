// The library's loop is one asio io_context on one thread, or several such
// loops that share the sockets out among them (each socket stays on its
// loop). Each socket's work (opening, reading, writing from the loop,
// closing) runs on that socket's strand, so the callbacks of one socket come
// strictly one at a time and in order, while the sockets of different loops
// are served side by side. With several loops, one whose threads are all
// held up in callbacks gets a helper thread until one of them is free again.
// Sends may start on the caller's thread: when nothing of that socket is
// queued on the loop, the bytes go straight to the descriptor (a kernel call
// that is safe beside the loop's reads), which saves a thread hop per
// request and per reply; what cannot go at once is queued on the loop.
#include "platform/svrintf/svr_intf.h"

#include <asio.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {

using asio::ip::tcp;
using WorkGuard = asio::executor_work_guard<asio::io_context::executor_type>;

constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr std::size_t kReadChunk = 64 * 1024;
// A socket whose reads fill the whole chunk gets a larger one, up to this.
constexpr std::size_t kLargestReadChunk = 1024 * 1024;
// How often the monitor looks for loops held up in callbacks, and how often a
// helper thread looks whether it is still needed.
constexpr auto kMonitorEvery = std::chrono::milliseconds(2);
constexpr auto kHelperRecheck = std::chrono::milliseconds(20);

std::atomic<Asio_AcceptProc> g_onAccept{nullptr};
std::atomic<Asio_DisconnectProc> g_onDisconnect{nullptr};
std::atomic<Asio_ReceiveProc> g_onReceive{nullptr};
std::atomic<Asio_SendDoneProc> g_onSendDone{nullptr};
std::atomic<Asio_ReceiveBufferProc> g_onReceiveBuffer{nullptr};

struct PendingSend {
    const char* buffer;
    std::size_t len;
    // Exactly one of the two completions is used.
    void* userData;
    std::function<void(bool)> done;
};

using Strand = asio::strand<asio::io_context::executor_type>;

// One event loop: an io_context run by one thread, and by helper threads
// while all of its threads are held up in callbacks.
struct Loop {
    // The context's shutdown drops what is queued on a loop that no thread
    // will run again (a caller waiting for it sees its promise broken) and
    // leaves the context to the sessions that still hold it.
    struct Context : asio::io_context {
        using asio::io_context::shutdown;
    };
    Loop() : work(asio::make_work_guard(ctx)) {}
    Context ctx;
    WorkGuard work;
    // Set under the library's lock when the loop's threads have ended for
    // good: nothing is posted to it afterwards.
    bool ended = false;
    // Threads running the loop, and how many of them are inside a receive
    // callback (where the owner may do long work).
    std::atomic<int> runners{0};
    std::atomic<int> inCallback{0};
    // Counts the receive callbacks begun.
    std::atomic<uint64_t> callbacks{0};
    // What the monitor saw at its last check (monitor only).
    bool wasHeld = false;
    uint64_t callbacksSeen = 0;
    bool HeldUp() const { return runners > 0 && inCallback >= runners; }
};

struct Session {
    Session(int32_t h, std::shared_ptr<Loop> l)
        : handle(h), loop(std::move(l)), strand(asio::make_strand(loop->ctx)), socket(strand) {}
    int32_t handle;
    // The socket, the strand and the timers of a session belong to its
    // loop's context, which must outlive them: an owner's call may still
    // hold the session when the loops end.
    std::shared_ptr<Loop> loop;
    Strand strand;
    tcp::socket socket;
    // Held around every direct send and around closing the descriptor, so a
    // direct send never writes to a descriptor number that was reused.
    std::mutex fdMutex;
    bool fdClosed = true;
    // Orders the senders of this socket: a direct send starts only when no
    // send of the socket is queued on the loop.
    std::mutex sendMutex;
    std::atomic<int> queued{0};
    void* conn = nullptr;
    bool connected = false;
    bool closeReported = false;
    bool writing = false;
    // Set by the owner from any thread; the loop starts no read meanwhile.
    std::atomic<bool> readsHeld{false};
    // A read is out (the loop's own state).
    bool reading = false;
    std::deque<PendingSend> sends;
    std::vector<char> readBuffer = std::vector<char>(kReadChunk);
};
using SessionPtr = std::shared_ptr<Session>;

class Library {
public:
    int32_t Init(int32_t port);
    // `loops` loops, each on a thread of its own; with more than one, a loop
    // whose threads are all held up in callbacks gets a helper thread.
    int32_t Run(int32_t loops);
    int32_t Uninit();
    SessionPtr NewOutgoing();
    SessionPtr Find(int32_t handle);
    // Posts work to the socket's strand; false when there is no loop to run
    // it.
    bool Post(const SessionPtr& s, std::function<void()> work);
    static bool OnLoopThread();

    void StartRead(const SessionPtr& s);
    // The owner let go of its hold: the loop reports that and reads again.
    void ResumeReads(const SessionPtr& s);
    void ReportClosed(const SessionPtr& s);
    void Close(const SessionPtr& s);
    void QueueSend(const SessionPtr& s, PendingSend send);

private:
    Loop& EnsureLoopsLocked(std::size_t count = 1);
    // A new socket on the next loop: each loop in turn.
    SessionPtr NewSessionLocked();
    void StartAccept();
    void OnAccepted(const SessionPtr& s, const tcp::endpoint& peer);
    static void RunLoop(Loop& loop);
    static void RunHelper(Loop& loop);
    // Joins the helpers that have ended (all of them with `all`).
    void JoinHelpers(std::unique_lock<std::mutex>& lock, bool all);
    void Monitor();
    void WriteNext(const SessionPtr& s);
    void Forget(int32_t handle);

    std::mutex mu_;
    // Guards the socket table alone: every send looks its socket up, so
    // senders of different sockets only ever share it for reading.
    std::shared_mutex tableMu_;
    std::vector<std::shared_ptr<Loop>> loops_;
    std::size_t nextLoop_ = 0;
    std::unique_ptr<tcp::acceptor> acceptor_;
    std::unordered_map<int32_t, SessionPtr> sessions_;
    int32_t nextHandle_ = 1;
    bool running_ = false;
    bool stopRequested_ = false;
    // The monitor's wake-up, and the helper threads it started.
    std::condition_variable monitorWake_;
    struct Helper {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Helper> helpers_;
    // The threads running the loop: a connect or a synchronous send that
    // waits for the loop must not be made from one of them.
    static thread_local bool onLoop_;
};

thread_local bool Library::onLoop_ = false;

// Never destroyed: owners may still close their sockets while the program's
// statics are torn down.
Library& Lib() {
    static Library* lib = new Library;
    return *lib;
}

void CloseSocket(Session& s) {
    std::lock_guard lock(s.fdMutex);
    s.fdClosed = true;
    asio::error_code ec;
    s.socket.close(ec);
}

void MarkOpen(Session& s) {
    std::lock_guard lock(s.fdMutex);
    s.fdClosed = false;
}

enum class DirectResult { Sent, Partial, Failed };

// Sends what the descriptor takes without waiting; `done` counts the bytes
// that went. With `wait` it waits for room until everything went.
DirectResult SendDirect(Session& s, const char* buffer, std::size_t len, std::size_t& done, bool wait) {
    for (;;) {
        int fd;
        {
            std::lock_guard lock(s.fdMutex);
            if (s.fdClosed) return DirectResult::Failed;
            fd = s.socket.native_handle();
            while (done < len) {
                ssize_t n = ::send(fd, buffer + done, len - done, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    done += static_cast<std::size_t>(n);
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    break;
                } else {
                    return DirectResult::Failed;
                }
            }
        }
        if (done == len) return DirectResult::Sent;
        if (!wait) return DirectResult::Partial;
        // Outside the lock: a close meanwhile is seen on the next round.
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
}

void SetNoDelay(tcp::socket& socket) {
    asio::error_code ec;
    socket.set_option(tcp::no_delay(true), ec);
}

Loop& Library::EnsureLoopsLocked(std::size_t count) {
    while (loops_.size() < count) loops_.push_back(std::make_shared<Loop>());
    return *loops_.front();
}

SessionPtr Library::NewSessionLocked() {
    EnsureLoopsLocked();
    return std::make_shared<Session>(nextHandle_++, loops_[nextLoop_++ % loops_.size()]);
}

int32_t Library::Init(int32_t port) {
    std::lock_guard lock(mu_);
    stopRequested_ = false;
    asio::io_context& ctx = EnsureLoopsLocked().ctx;
    if (port <= 0 || acceptor_) return 1;
    try {
        auto acceptor = std::make_unique<tcp::acceptor>(ctx);
        tcp::endpoint ep(tcp::v4(), static_cast<unsigned short>(port));
        acceptor->open(ep.protocol());
        acceptor->set_option(tcp::acceptor::reuse_address(true));
        acceptor->bind(ep);
        acceptor->listen();
        acceptor_ = std::move(acceptor);
    } catch (const std::exception&) {
        return 0;
    }
    asio::post(ctx, [this] { StartAccept(); });
    return 1;
}

void Library::StartAccept() {
    if (!acceptor_ || !acceptor_->is_open()) return;
    acceptor_->async_accept([this](const asio::error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (!ec) {
            SetNoDelay(socket);
            asio::error_code peerError;
            tcp::endpoint peer = socket.remote_endpoint(peerError);
            if (!peerError) {
                SessionPtr s;
                {
                    std::lock_guard lock(mu_);
                    s = NewSessionLocked();
                }
                s->socket.assign(peer.protocol(), socket.release(), peerError);
                // The rest on the socket's strand: a close asked for by the
                // owner from another thread queues behind it.
                if (!peerError) asio::post(s->strand, [this, s, peer] { OnAccepted(s, peer); });
            }
            StartAccept();
            return;
        }
        // Out of descriptors and the like: try again a little later instead
        // of spinning the loop that serves the open connections.
        auto pause = std::make_shared<asio::steady_timer>(acceptor_->get_executor(), std::chrono::milliseconds(100));
        pause->async_wait([this, pause](const asio::error_code&) { StartAccept(); });
    });
}

void Library::OnAccepted(const SessionPtr& s, const tcp::endpoint& peer) {
    {
        std::unique_lock table(tableMu_);
        sessions_[s->handle] = s;
    }
    void* conn = nullptr;
    int32_t want = 0;
    if (auto onAccept = g_onAccept.load()) {
        std::string ip = peer.address().to_string();
        onAccept(s->handle, ip.c_str(), peer.port(), &conn, &want);
    }
    if (!conn) {
        CloseSocket(*s);
        Forget(s->handle);
        return;
    }
    s->conn = conn;
    s->connected = true;
    MarkOpen(*s);
    StartRead(s);
}

// The owner's memory when it offers some, else the socket's own buffer.
asio::mutable_buffer ReadTarget(Session& s) {
    if (auto onReceiveBuffer = g_onReceiveBuffer.load()) {
        int32_t room = 0;
        if (char* owned = onReceiveBuffer(s.conn, &room); owned && room > 0)
            return asio::buffer(owned, static_cast<std::size_t>(room));
    }
    return asio::buffer(s.readBuffer);
}

// A receive callback, counted so that the loop gets a helper thread while
// the owner works long in it.
void Deliver(Session& s, const char* bytes, std::size_t n) {
    auto onReceive = g_onReceive.load();
    if (!onReceive) return;
    ++s.loop->inCallback;
    ++s.loop->callbacks;
    struct Left {
        Loop& loop;
        ~Left() { --loop.inCallback; }
    } left{*s.loop};
    onReceive(bytes, static_cast<int32_t>(n), s.conn, 0);
}

void Library::StartRead(const SessionPtr& s) {
    if (s->readsHeld || s->closeReported || !s->socket.is_open()) return;
    asio::mutable_buffer target = ReadTarget(*s);
    s->reading = true;
    s->socket.async_read_some(target, [this, s, target](const asio::error_code& ec, std::size_t n) {
        s->reading = false;
        if (ec) {
            ReportClosed(s);
            return;
        }
        Deliver(*s, static_cast<const char*>(target.data()), n);
        // A large transfer is read in fewer, larger pieces.
        if (target.data() == s->readBuffer.data() && n == s->readBuffer.size() && n < kLargestReadChunk)
            s->readBuffer.resize(n * 4);
        StartRead(s);
    });
}

void Library::ResumeReads(const SessionPtr& s) {
    if (s->closeReported || !s->connected) return;
    Deliver(*s, nullptr, 0);
    if (!s->reading) StartRead(s);
}

// The owner hears of each connection's end once, whoever ended it.
void Library::ReportClosed(const SessionPtr& s) {
    if (s->closeReported) return;
    s->closeReported = true;
    CloseSocket(*s);
    Forget(s->handle);
    if (s->connected)
        if (auto onDisconnect = g_onDisconnect.load()) onDisconnect(s->conn);
}

void Library::Close(const SessionPtr& s) {
    if (s->connected) {
        ReportClosed(s);
        return;
    }
    CloseSocket(*s);
    Forget(s->handle);
}

void Library::Forget(int32_t handle) {
    std::unique_lock table(tableMu_);
    sessions_.erase(handle);
}

// Sends of one socket go out one after the other, so two writers never
// interleave their bytes.
void Library::QueueSend(const SessionPtr& s, PendingSend send) {
    s->sends.push_back(std::move(send));
    if (!s->writing) WriteNext(s);
}

void Library::WriteNext(const SessionPtr& s) {
    if (s->sends.empty()) {
        s->writing = false;
        return;
    }
    s->writing = true;
    PendingSend& front = s->sends.front();
    asio::async_write(s->socket, asio::buffer(front.buffer, front.len),
                      [this, s](const asio::error_code& ec, std::size_t) {
                          PendingSend finished = std::move(s->sends.front());
                          s->sends.pop_front();
                          --s->queued;
                          if (finished.done)
                              finished.done(!ec);
                          else if (auto onSendDone = g_onSendDone.load())
                              onSendDone(s->conn, finished.userData);
                          WriteNext(s);
                      });
}

SessionPtr Library::NewOutgoing() {
    SessionPtr s;
    {
        std::lock_guard lock(mu_);
        s = NewSessionLocked();
    }
    std::unique_lock table(tableMu_);
    sessions_[s->handle] = s;
    return s;
}

SessionPtr Library::Find(int32_t handle) {
    std::shared_lock table(tableMu_);
    auto it = sessions_.find(handle);
    return it == sessions_.end() ? nullptr : it->second;
}

bool Library::Post(const SessionPtr& s, std::function<void()> work) {
    std::lock_guard lock(mu_);
    if (stopRequested_ || s->loop->ended) return false;
    asio::post(s->strand, std::move(work));
    return true;
}

bool Library::OnLoopThread() {
    return onLoop_;
}

void Library::RunLoop(Loop& loop) {
    onLoop_ = true;
    ++loop.runners;
    for (;;) {
        try {
            loop.ctx.run();
            break;
        } catch (...) {
            // An owner's callback threw; the loop serves everybody else.
        }
    }
    --loop.runners;
    onLoop_ = false;
}

void Library::RunHelper(Loop& loop) {
    onLoop_ = true;
    ++loop.runners;
    // Until another thread of the loop is free again.
    while (!loop.ctx.stopped() && loop.runners - loop.inCallback < 2) {
        try {
            loop.ctx.run_one_for(kHelperRecheck);
        } catch (...) {
        }
    }
    // The wait for events may have been this thread's when it left: a
    // no-op wakes the loop's own thread, which then takes the wait over
    // instead of sleeping while a send waits for room.
    if (!loop.ctx.stopped()) asio::post(loop.ctx, [] {});
    --loop.runners;
    onLoop_ = false;
}

// A loop whose threads are all inside the same callbacks on two checks in a
// row gets one more thread: a connection whose owner does long work in its
// callback holds up the other connections of its loop for a moment at most.
void Library::Monitor() {
    std::unique_lock lock(mu_);
    while (!stopRequested_) {
        monitorWake_.wait_for(lock, kMonitorEvery);
        for (auto& loop : loops_) {
            // Held up on two checks with no callback begun in between: the
            // same callbacks have run all the while.
            const bool held = loop->HeldUp();
            const uint64_t begun = loop->callbacks;
            const bool stuck = held && loop->wasHeld && begun == loop->callbacksSeen;
            loop->wasHeld = held;
            loop->callbacksSeen = begun;
            if (!stuck || stopRequested_) continue;
            loop->wasHeld = false;
            auto done = std::make_shared<std::atomic<bool>>(false);
            helpers_.push_back({std::thread([l = loop.get(), done] {
                                    RunHelper(*l);
                                    *done = true;
                                }),
                                done});
        }
        JoinHelpers(lock, false);
    }
}

void Library::JoinHelpers(std::unique_lock<std::mutex>& lock, bool all) {
    std::vector<Helper> ended;
    for (auto it = helpers_.begin(); it != helpers_.end();) {
        if (all || *it->done) {
            ended.push_back(std::move(*it));
            it = helpers_.erase(it);
        } else {
            ++it;
        }
    }
    lock.unlock();
    for (auto& helper : ended) helper.thread.join();
    lock.lock();
}

int32_t Library::Run(int32_t loops) {
    std::vector<std::shared_ptr<Loop>> own;
    {
        std::lock_guard lock(mu_);
        if (running_ || stopRequested_) return 0;
        EnsureLoopsLocked(static_cast<std::size_t>(loops));
        own = loops_;
        running_ = true;
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < own.size(); ++i) threads.emplace_back([l = own[i].get()] { RunLoop(*l); });
    if (own.size() > 1) threads.emplace_back([this] { Monitor(); });
    RunLoop(*own.front());
    for (auto& thread : threads) thread.join();
    std::unique_lock lock(mu_);
    JoinHelpers(lock, true);
    running_ = false;
    return 1;
}

int32_t Library::Uninit() {
    std::vector<std::shared_ptr<Loop>> loops;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unordered_map<int32_t, SessionPtr> sessions;
    {
        std::lock_guard lock(mu_);
        stopRequested_ = true;
        if (running_) {
            for (auto& loop : loops_) loop->ctx.stop();
            monitorWake_.notify_all();
            return 1;
        }
        loops.swap(loops_);
        for (auto& loop : loops) loop->ended = true;
        acceptor = std::move(acceptor_);
        std::unique_lock table(tableMu_);
        sessions.swap(sessions_);
    }
    asio::error_code ec;
    if (acceptor) acceptor->close(ec);
    for (auto& [handle, s] : sessions) CloseSocket(*s);
    sessions.clear();
    // The handlers that never ran are dropped: waiting callers see their
    // promise broken and report failure.
    for (auto& loop : loops) {
        loop->work.reset();
        loop->ctx.shutdown();
    }
    loops.clear();
    return 1;
}

// Runs work on the loop and waits for it to report; false when the loop is
// gone or drops the work unrun. Only the work holds the promise: when the
// loops end before it reports, dropping it breaks the promise and ends the
// wait (a copy kept here would wait for ever).
bool RunOnLoopAndWait(const SessionPtr& s, const std::function<void(std::shared_ptr<std::promise<bool>>)>& work) {
    auto promise = std::make_shared<std::promise<bool>>();
    std::future<bool> result = promise->get_future();
    if (!Lib().Post(s, [work, promise = std::move(promise)]() mutable { work(std::move(promise)); })) return false;
    try {
        return result.get();
    } catch (const std::future_error&) {
        return false;
    }
}

std::optional<tcp::endpoint> ResolveEndpoint(const char* ip, int32_t port) {
    if (!ip || port <= 0 || port > 65535) return std::nullopt;
    asio::error_code ec;
    auto address = asio::ip::make_address(ip, ec);
    if (!ec) return tcp::endpoint(address, static_cast<unsigned short>(port));
    asio::io_context resolverContext;
    tcp::resolver resolver(resolverContext);
    auto results = resolver.resolve(tcp::v4(), ip, std::to_string(port), ec);
    if (ec || results.empty()) return std::nullopt;
    return results.begin()->endpoint();
}

}  // namespace

extern "C" {

int32_t Asio_SetCallback(int32_t id, void* routine) {
    switch (id) {
        case ASIO_CB_ACCEPT:
            g_onAccept = reinterpret_cast<Asio_AcceptProc>(routine);
            return 1;
        case ASIO_CB_DISCONNECT:
            g_onDisconnect = reinterpret_cast<Asio_DisconnectProc>(routine);
            return 1;
        case ASIO_CB_RECEIVE:
            g_onReceive = reinterpret_cast<Asio_ReceiveProc>(routine);
            return 1;
        case ASIO_CB_SEND_DONE:
            g_onSendDone = reinterpret_cast<Asio_SendDoneProc>(routine);
            return 1;
        case ASIO_CB_RECEIVE_BUFFER:
            g_onReceiveBuffer = reinterpret_cast<Asio_ReceiveBufferProc>(routine);
            return 1;
        default:
            return 0;
    }
}

int32_t Asio_init(int32_t port) {
    return Lib().Init(port);
}
int32_t Asio_SvrRun(void) {
    return Lib().Run(1);
}
int32_t Asio_SvrRunLoops(int32_t loops) {
    return Lib().Run(loops < 1 ? 1 : loops);
}
int32_t Asio_Uninit(void) {
    return Lib().Uninit();
}

int32_t Asio_senddata(void* userData, int32_t socket, const char* buffer, int32_t len) {
    SessionPtr s = Lib().Find(socket);
    if (!s || !buffer || len < 0) return 0;
    std::lock_guard order(s->sendMutex);
    std::size_t done = 0;
    if (s->queued == 0 && SendDirect(*s, buffer, static_cast<std::size_t>(len), done, false) == DirectResult::Sent) {
        // Everything went: only the send-done remains, and it belongs on the loop.
        ++s->queued;
        bool posted = Lib().Post(s, [s, userData] {
            --s->queued;
            if (auto onSendDone = g_onSendDone.load()) onSendDone(s->conn, userData);
        });
        if (!posted) --s->queued;
        return posted ? 1 : 0;
    }
    // The rest (all of it, or what the descriptor did not take) goes from
    // the loop; a failed descriptor reports there as a failed send.
    ++s->queued;
    bool posted = Lib().Post(s, [s, userData, buffer, len, done] {
        Lib().QueueSend(s, PendingSend{buffer + done, static_cast<std::size_t>(len) - done, userData, {}});
    });
    if (!posted) --s->queued;
    return posted ? 1 : 0;
}

int32_t Asio_trysenddata(int32_t socket, const char* buffer, int32_t len) {
    SessionPtr s = Lib().Find(socket);
    if (!s || !buffer || len < 0) return -1;
    std::lock_guard order(s->sendMutex);
    if (s->queued != 0) return 0;
    std::size_t done = 0;
    if (SendDirect(*s, buffer, static_cast<std::size_t>(len), done, false) == DirectResult::Failed && done == 0)
        return -1;
    return static_cast<int32_t>(done);
}

int32_t Asio_holdreads(int32_t socket, int32_t hold) {
    SessionPtr s = Lib().Find(socket);
    if (!s) return 0;
    if (hold) {
        s->readsHeld = true;
        return 1;
    }
    s->readsHeld = false;
    return Lib().Post(s, [s] { Lib().ResumeReads(s); }) ? 1 : 0;
}

int32_t Asio_Client_init(int32_t* handle) {
    if (!handle) return 0;
    *handle = Lib().NewOutgoing()->handle;
    return 1;
}

int32_t Asio_Client_conntosvr(int32_t socket, const char* ip, int32_t port, void* userPtr) {
    SessionPtr s = Lib().Find(socket);
    auto endpoint = ResolveEndpoint(ip, port);
    // The connect completes on the loop, which the caller must not be.
    if (!s || !endpoint || Lib().OnLoopThread()) return 0;
    bool connected = RunOnLoopAndWait(s, [s, ep = *endpoint, userPtr](std::shared_ptr<std::promise<bool>> promise) {
        if (s->connected || s->closeReported) {
            promise->set_value(false);
            return;
        }
        CloseSocket(*s);
        auto timer = std::make_shared<asio::steady_timer>(s->socket.get_executor(), kConnectTimeout);
        timer->async_wait([s](const asio::error_code& ec) {
            if (!ec) CloseSocket(*s);
        });
        s->socket.async_connect(ep, [s, timer, userPtr, promise](const asio::error_code& ec) {
            timer->cancel();
            if (!ec) {
                SetNoDelay(s->socket);
                s->conn = userPtr;
                s->connected = true;
                MarkOpen(*s);
                Lib().StartRead(s);
            }
            promise->set_value(!ec);
        });
    });
    return connected ? 1 : 0;
}

int32_t Asio_Client_senddata(int32_t socket, const char* buffer, int32_t len) {
    SessionPtr s = Lib().Find(socket);
    if (!s || !buffer || len <= 0) return 0;
    std::lock_guard order(s->sendMutex);
    if (s->queued == 0) {
        std::size_t done = 0;
        return SendDirect(*s, buffer, static_cast<std::size_t>(len), done, true) == DirectResult::Sent ? len : 0;
    }
    if (Lib().OnLoopThread()) return 0;  // queued bytes would have to go first, and only this thread sends them
    ++s->queued;
    bool sent = RunOnLoopAndWait(s, [s, buffer, len](std::shared_ptr<std::promise<bool>> promise) {
        if (!s->connected || s->closeReported) {
            --s->queued;
            promise->set_value(false);
            return;
        }
        Lib().QueueSend(s, PendingSend{buffer, static_cast<std::size_t>(len), nullptr,
                                       [promise](bool ok) { promise->set_value(ok); }});
    });
    return sent ? len : 0;
}

int32_t Asio_Client_DisConn(int32_t socket) {
    SessionPtr s = Lib().Find(socket);
    if (!s) return 0;
    return Lib().Post(s, [s] { Lib().Close(s); }) ? 1 : 0;
}

}  // extern "C"
