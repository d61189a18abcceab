// The library's loop is an epoll set served by one thread, or several such
// loops that share the sockets out among them (each socket stays on its
// loop). Each socket's work (opening, reading, writing from the loop,
// closing) runs one piece at a time, in order, on whichever thread of its
// loop takes it (its "run"), so the callbacks of one socket come strictly one
// at a time and in order, while the sockets of different loops are served
// side by side. With several loops, one whose threads are all held up in
// callbacks gets a helper thread until one of them is free again.
//
// Readiness is level-triggered and a socket stays in the set while it reads:
// a request costs one wait (shared by the sockets ready at once) and one
// read, and the loop never reads again only to learn that nothing is left.
// Sends may start on the caller's thread: when nothing of that socket is
// queued on the loop, the bytes go straight to the descriptor, which saves a
// thread hop per reply; what cannot go at once is queued on the loop, which
// then also waits until the socket can take more. Work for a socket that its
// own run posts (the send-done of a reply sent from its receive callback)
// follows in that run without waking anybody.
#include "platform/svrintf/svr_intf.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Work = std::function<void()>;

constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr std::size_t kReadChunk = 64 * 1024;
// A socket whose reads fill the whole chunk gets a larger one, up to this.
constexpr std::size_t kLargestReadChunk = 1024 * 1024;
// How often the monitor looks for loops held up in callbacks, and how often a
// helper thread looks whether it is still needed.
constexpr auto kMonitorEvery = std::chrono::milliseconds(2);
constexpr auto kHelperRecheck = std::chrono::milliseconds(20);
// An accept that fails for want of descriptors is tried again this much later.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
constexpr int kEventsPerWait = 64;
// After a round with work a loop keeps polling this long before it sleeps: a
// peer that sends its next request as soon as it has read a reply finds the
// loop awake, instead of waiting for a sleeping core to be woken (on a
// virtual machine that wake-up costs about as much as serving the request).
constexpr auto kPollAfterWork = std::chrono::microseconds(100);
// What the epoll data of the two descriptors that are no socket hold; a
// socket's is its handle, looked up anew for every event, so an event of a
// socket closed meanwhile finds nothing.
constexpr std::uint64_t kWakeEvent = ~std::uint64_t{0};
constexpr std::uint64_t kListenEvent = ~std::uint64_t{0} - 1;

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

struct Session;
using SessionPtr = std::shared_ptr<Session>;

// One event loop: an epoll set, its wake-up descriptor, the work posted to it
// from other threads and its timers, served by one thread, and by helper
// threads while all of its threads are held up in callbacks.
struct Loop {
    Loop() {
        epfd = ::epoll_create1(EPOLL_CLOEXEC);
        wakefd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kWakeEvent;
        ::epoll_ctl(epfd, EPOLL_CTL_ADD, wakefd, &ev);
    }
    ~Loop() {
        ::close(wakefd);
        ::close(epfd);
    }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    void Wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakefd, &one, sizeof one);
    }

    int epfd;
    int wakefd;
    std::atomic<bool> stop{false};
    // Guards the queue, the timers and `ended`.
    std::mutex mutex;
    struct Task {
        SessionPtr session;  // null: work of the loop itself
        Work work;
    };
    std::deque<Task> queue;
    std::multimap<Clock::time_point, Task> timers;
    // Set when the loop's threads have ended for good: nothing is posted to
    // it afterwards.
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
    Session(int32_t h, std::shared_ptr<Loop> l) : handle(h), loop(std::move(l)) {}
    ~Session() {
        if (fd >= 0) ::close(fd);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int32_t handle;
    // A session keeps its loop alive: an owner's call may still hold the
    // session when the loops end.
    std::shared_ptr<Loop> loop;
    // Held around every direct send and around closing the descriptor, so a
    // direct send never writes to a descriptor number that was reused.
    std::mutex fdMutex;
    int fd = -1;
    bool fdClosed = true;
    // Orders the senders of this socket: a direct send starts only when no
    // send of the socket is queued on the loop.
    std::mutex sendMutex;
    std::atomic<int> queued{0};
    // Set by the owner from any thread; the loop starts no read meanwhile.
    std::atomic<bool> readsHeld{false};

    // The socket's run: its work, one piece at a time. Guards the members
    // up to the next blank line.
    std::mutex runMutex;
    bool running = false;
    std::deque<Work> pending;
    // An event that came while another thread ran the socket: that thread
    // reads or writes once its work is done.
    bool readWanted = false, writeWanted = false;
    std::uint32_t interest = 0;  // what the epoll set waits for
    bool inSet = false;
    // A read is out: the set waits for bytes that the next read reports,
    // also when the owner holds reads meanwhile.
    bool readOut = false;

    // The run's own state.
    void* conn = nullptr;
    bool connected = false;
    bool closeReported = false;
    bool writing = false;
    std::deque<PendingSend> sends;
    std::vector<char> readBuffer = std::vector<char>(kReadChunk);
    // The connect under way: its completion, and which attempt it is.
    std::function<void(bool)> connecting;
    std::uint64_t connectAttempt = 0;
};

class Library {
public:
    int32_t Init(int32_t port);
    // `loops` loops, each on a thread of its own; with more than one, a loop
    // whose threads are all held up in callbacks gets a helper thread.
    int32_t Run(int32_t loops);
    int32_t Uninit();
    SessionPtr NewOutgoing();
    SessionPtr Find(int32_t handle);
    // Runs work in the socket's run on its loop; false when there is no
    // loop to run it.
    bool Post(const SessionPtr& s, Work work);
    static bool OnLoopThread() { return onLoop_; }

    // ---- in the socket's run ----
    void Connect(const SessionPtr& s, const sockaddr_storage& to, socklen_t len, void* userPtr,
                 std::function<void(bool)> done);
    void ResumeReads(const SessionPtr& s);
    void Close(const SessionPtr& s);
    void QueueSend(const SessionPtr& s, PendingSend send);

private:
    Loop& EnsureLoopsLocked(std::size_t count = 1);
    // A new socket on the next loop: each loop in turn.
    SessionPtr NewSessionLocked();
    static void RunLoop(Loop& loop, bool helper);
    // `handled` counts the events and tasks of the round.
    static bool RunOnce(Loop& loop, int timeoutMs, int* handled = nullptr);
    void OnEvent(Loop& loop, const epoll_event& ev);
    void Accept();
    void OnAccepted(const SessionPtr& s, const std::string& ip, int port);
    void Monitor();
    // Joins the helpers that have ended (all of them with `all`).
    void JoinHelpers(std::unique_lock<std::mutex>& lock, bool all);

    // The socket's run takes `work` now, or after what it runs already.
    static void Enter(const SessionPtr& s, Work work);
    // What the socket waits for, brought in line with its state.
    static void UpdateInterest(Session& s);
    static void UpdateInterestLocked(Session& s);
    void Read(const SessionPtr& s);
    void Write(const SessionPtr& s);
    void FinishConnect(const SessionPtr& s);
    void ReportClosed(const SessionPtr& s);
    void Forget(int32_t handle);
    void AddTimer(Loop& loop, Clock::duration after, SessionPtr s, Work work);

    std::mutex mu_;
    // Guards the socket table alone: every send and every event looks its
    // socket up, so they only ever share it for reading.
    std::shared_mutex tableMu_;
    std::vector<std::shared_ptr<Loop>> loops_;
    std::size_t nextLoop_ = 0;
    int listenFd_ = -1;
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
    // The threads running a loop: a connect or a synchronous send that waits
    // for the loop must not be made from one of them.
    static thread_local bool onLoop_;
    // The socket whose run this thread is in, if any.
    static thread_local Session* current_;
};

thread_local bool Library::onLoop_ = false;
thread_local Session* Library::current_ = nullptr;

// Never destroyed: owners may still close their sockets while the program's
// statics are torn down.
Library& Lib() {
    static Library* lib = new Library;
    return *lib;
}

void CloseSocket(Session& s) {
    std::lock_guard lock(s.fdMutex);
    s.fdClosed = true;
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

void MarkOpen(Session& s) {
    std::lock_guard lock(s.fdMutex);
    s.fdClosed = false;
}

void SetNoDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

enum class DirectResult { Sent, Partial, Failed };

// Sends what the descriptor takes without waiting; `done` counts the bytes
// that went. With `wait` it waits for room until everything went.
DirectResult SendDirect(Session& s, const char* buffer, std::size_t len, std::size_t& done, bool wait) {
    for (;;) {
        int fd;
        {
            std::lock_guard lock(s.fdMutex);
            if (s.fdClosed || s.fd < 0) return DirectResult::Failed;
            fd = s.fd;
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
    Loop& first = EnsureLoopsLocked();
    if (port <= 0 || listenFd_ >= 0) return 1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenEvent;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::epoll_ctl(first.epfd, EPOLL_CTL_ADD, fd, &ev) != 0) {
        ::close(fd);
        return 0;
    }
    listenFd_ = fd;
    return 1;
}

void Library::Accept() {
    for (;;) {
        int fd;
        sockaddr_storage peer{};
        {
            std::lock_guard lock(mu_);
            if (listenFd_ < 0) return;
            socklen_t len = sizeof peer;
            fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                if (errno == EINTR || errno == ECONNABORTED) continue;
                // Out of descriptors and the like: try again a little later
                // instead of spinning the loop that serves the open
                // connections.
                Loop& first = *loops_.front();
                ::epoll_ctl(first.epfd, EPOLL_CTL_DEL, listenFd_, nullptr);
                AddTimer(first, kAcceptPause, nullptr, [this] {
                    std::lock_guard again(mu_);
                    epoll_event ev{};
                    ev.events = EPOLLIN;
                    ev.data.u64 = kListenEvent;
                    if (listenFd_ >= 0) ::epoll_ctl(loops_.front()->epfd, EPOLL_CTL_ADD, listenFd_, &ev);
                });
                return;
            }
        }
        SetNoDelay(fd);
        char ip[INET6_ADDRSTRLEN] = "";
        int port = 0;
        if (peer.ss_family == AF_INET) {
            auto* a = reinterpret_cast<sockaddr_in*>(&peer);
            ::inet_ntop(AF_INET, &a->sin_addr, ip, sizeof ip);
            port = ntohs(a->sin_port);
        } else if (peer.ss_family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&peer);
            ::inet_ntop(AF_INET6, &a->sin6_addr, ip, sizeof ip);
            port = ntohs(a->sin6_port);
        }
        SessionPtr s;
        {
            std::lock_guard lock(mu_);
            s = NewSessionLocked();
        }
        s->fd = fd;
        // The rest in the socket's run: a close asked for by the owner from
        // another thread queues behind it.
        if (!Post(s, [this, s, address = std::string(ip), port] { OnAccepted(s, address, port); })) CloseSocket(*s);
    }
}

void Library::OnAccepted(const SessionPtr& s, const std::string& ip, int port) {
    {
        std::unique_lock table(tableMu_);
        sessions_[s->handle] = s;
    }
    void* conn = nullptr;
    int32_t want = 0;
    if (auto onAccept = g_onAccept.load()) onAccept(s->handle, ip.c_str(), port, &conn, &want);
    if (!conn) {
        CloseSocket(*s);
        Forget(s->handle);
        return;
    }
    s->conn = conn;
    s->connected = true;
    MarkOpen(*s);
    UpdateInterest(*s);
}

void Library::Enter(const SessionPtr& s, Work work) {
    {
        std::lock_guard lock(s->runMutex);
        if (s->running) {
            s->pending.push_back(std::move(work));
            return;
        }
        s->running = true;
    }
    Session* const outer = current_;
    current_ = s.get();
    for (;;) {
        if (work) {
            try {
                work();
            } catch (...) {
                // An owner's callback threw; the socket serves on.
            }
        }
        std::lock_guard lock(s->runMutex);
        if (!s->pending.empty()) {
            work = std::move(s->pending.front());
            s->pending.pop_front();
        } else if (s->readWanted) {
            s->readWanted = false;
            work = [s] { Lib().Read(s); };
        } else if (s->writeWanted) {
            s->writeWanted = false;
            work = [s] { Lib().Write(s); };
        } else {
            s->running = false;
            break;
        }
    }
    current_ = outer;
}

void Library::UpdateInterestLocked(Session& s) {
    std::uint32_t want = 0;
    if (!s.closeReported && s.fd >= 0) {
        if (s.connected && !s.readsHeld) s.readOut = true;
        if (s.connected && s.readOut && !s.readWanted) want |= EPOLLIN;
        if ((s.writing || s.connecting) && !s.writeWanted) want |= EPOLLOUT;
    }
    if (want == s.interest && s.inSet == (want != 0)) return;
    epoll_event ev{};
    ev.events = want;
    ev.data.u64 = static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.handle));
    if (want == 0) {
        if (s.inSet) ::epoll_ctl(s.loop->epfd, EPOLL_CTL_DEL, s.fd, nullptr);
        s.inSet = false;
    } else if (s.inSet) {
        ::epoll_ctl(s.loop->epfd, EPOLL_CTL_MOD, s.fd, &ev);
    } else {
        s.inSet = ::epoll_ctl(s.loop->epfd, EPOLL_CTL_ADD, s.fd, &ev) == 0;
    }
    s.interest = want;
}

void Library::UpdateInterest(Session& s) {
    std::lock_guard lock(s.runMutex);
    UpdateInterestLocked(s);
}

// The owner's memory when it offers some, else the socket's own buffer.
std::pair<char*, std::size_t> ReadTarget(Session& s) {
    if (auto onReceiveBuffer = g_onReceiveBuffer.load()) {
        int32_t room = 0;
        if (char* owned = onReceiveBuffer(s.conn, &room); owned && room > 0)
            return {owned, static_cast<std::size_t>(room)};
    }
    return {s.readBuffer.data(), s.readBuffer.size()};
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

void Library::Read(const SessionPtr& s) {
    if (s->closeReported || s->fd < 0 || !s->connected) return;
    {
        std::lock_guard lock(s->runMutex);
        if (!s->readOut) return UpdateInterestLocked(*s);
    }
    auto [target, room] = ReadTarget(*s);
    const ssize_t n = ::recv(s->fd, target, room, 0);
    if (n > 0) {
        {
            std::lock_guard lock(s->runMutex);
            s->readOut = false;
        }
        Deliver(*s, target, static_cast<std::size_t>(n));
        // A large transfer is read in fewer, larger pieces.
        if (target == s->readBuffer.data() && static_cast<std::size_t>(n) == s->readBuffer.size() &&
            s->readBuffer.size() < kLargestReadChunk)
            s->readBuffer.resize(s->readBuffer.size() * 4);
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        ReportClosed(s);
        return;
    }
    UpdateInterest(*s);
}

void Library::ResumeReads(const SessionPtr& s) {
    if (s->closeReported || !s->connected) return;
    Deliver(*s, nullptr, 0);
    UpdateInterest(*s);
}

// Sends of one socket go out one after the other, so two writers never
// interleave their bytes.
void Library::QueueSend(const SessionPtr& s, PendingSend send) {
    s->sends.push_back(std::move(send));
    if (!s->writing) {
        s->writing = true;
        Write(s);
    }
}

// The front send is finished: its owner hears of it, well or not.
void Finish(Session& s, bool ok) {
    PendingSend finished = std::move(s.sends.front());
    s.sends.pop_front();
    --s.queued;
    if (finished.done)
        finished.done(ok);
    else if (auto onSendDone = g_onSendDone.load())
        onSendDone(s.conn, finished.userData);
}

void Library::Write(const SessionPtr& s) {
    if (s->connecting) return FinishConnect(s);
    while (!s->sends.empty()) {
        PendingSend& front = s->sends.front();
        bool failed = s->closeReported || s->fd < 0;
        while (!failed && front.len > 0) {
            const ssize_t n = ::send(s->fd, front.buffer, front.len, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                front.buffer += n;
                front.len -= static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                UpdateInterest(*s);  // waits until the socket takes more
                return;
            } else {
                failed = true;
            }
        }
        if (failed && !s->closeReported) {
            ReportClosed(s);  // fails every send left, this one included
            return;
        }
        Finish(*s, !failed);
    }
    s->writing = false;
    UpdateInterest(*s);
}

// The owner hears of each connection's end once, whoever ended it, then of
// every send it had queued.
void Library::ReportClosed(const SessionPtr& s) {
    if (s->closeReported) return;
    s->closeReported = true;
    {
        std::lock_guard lock(s->runMutex);
        s->inSet = false;  // closing the descriptor takes it out of the set
        s->interest = 0;
    }
    CloseSocket(*s);
    Forget(s->handle);
    if (s->connected)
        if (auto onDisconnect = g_onDisconnect.load()) onDisconnect(s->conn);
    while (!s->sends.empty()) Finish(*s, false);
    s->writing = false;
}

void Library::Close(const SessionPtr& s) {
    if (s->connected) {
        ReportClosed(s);
        return;
    }
    if (s->connecting) {
        auto done = std::move(s->connecting);
        s->connecting = nullptr;
        done(false);
    }
    {
        std::lock_guard lock(s->runMutex);
        s->inSet = false;
        s->interest = 0;
    }
    CloseSocket(*s);
    Forget(s->handle);
}

void Library::Forget(int32_t handle) {
    std::unique_lock table(tableMu_);
    sessions_.erase(handle);
}

void Library::Connect(const SessionPtr& s, const sockaddr_storage& to, socklen_t len, void* userPtr,
                      std::function<void(bool)> done) {
    if (s->connected || s->closeReported || s->connecting) return done(false);
    {
        std::lock_guard lock(s->runMutex);
        s->inSet = false;
        s->interest = 0;
    }
    CloseSocket(*s);
    const int fd = ::socket(to.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return done(false);
    {
        std::lock_guard lock(s->fdMutex);
        s->fd = fd;
    }
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), len);
    if (rc != 0 && errno != EINPROGRESS) {
        CloseSocket(*s);
        return done(false);
    }
    s->conn = userPtr;
    s->connecting = [s, done = std::move(done)](bool ok) {
        if (ok) {
            SetNoDelay(s->fd);
            s->connected = true;
            MarkOpen(*s);
        } else {
            CloseSocket(*s);
        }
        UpdateInterest(*s);
        done(ok);
    };
    const std::uint64_t attempt = ++s->connectAttempt;
    if (rc == 0) return FinishConnect(s);
    UpdateInterest(*s);
    AddTimer(*s->loop, kConnectTimeout, s, [s, attempt] {
        if (!s->connecting || s->connectAttempt != attempt) return;
        auto finish = std::move(s->connecting);
        s->connecting = nullptr;
        {
            std::lock_guard lock(s->runMutex);
            s->inSet = false;
            s->interest = 0;
        }
        finish(false);
    });
}

void Library::FinishConnect(const SessionPtr& s) {
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(s->fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
    if (error == EINPROGRESS || error == EALREADY) return UpdateInterest(*s);
    auto finish = std::move(s->connecting);
    s->connecting = nullptr;
    if (error != 0) {
        std::lock_guard lock(s->runMutex);
        s->inSet = false;
        s->interest = 0;
    }
    finish(error == 0);
}

void Library::AddTimer(Loop& loop, Clock::duration after, SessionPtr s, Work work) {
    {
        std::lock_guard lock(loop.mutex);
        if (loop.ended) return;
        loop.timers.emplace(Clock::now() + after, Loop::Task{std::move(s), std::move(work)});
    }
    if (!onLoop_) loop.Wake();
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

bool Library::Post(const SessionPtr& s, Work work) {
    // The socket's own run: the work follows in it.
    if (current_ == s.get()) {
        std::lock_guard lock(s->runMutex);
        s->pending.push_back(std::move(work));
        return true;
    }
    Loop& loop = *s->loop;
    {
        std::lock_guard lock(loop.mutex);
        if (loop.ended || loop.stop) return false;
        loop.queue.push_back({s, std::move(work)});
    }
    loop.Wake();
    return true;
}

void Library::OnEvent(Loop& loop, const epoll_event& ev) {
    if (ev.data.u64 == kWakeEvent) {
        std::uint64_t count = 0;
        [[maybe_unused]] ssize_t n = ::read(loop.wakefd, &count, sizeof count);
        return;
    }
    if (ev.data.u64 == kListenEvent) return Accept();
    SessionPtr s = Find(static_cast<int32_t>(static_cast<std::uint32_t>(ev.data.u64)));
    if (!s) return;
    const bool readable = (ev.events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0;
    const bool writable = (ev.events & (EPOLLOUT | EPOLLHUP | EPOLLERR)) != 0;
    {
        std::lock_guard lock(s->runMutex);
        if (s->running) {
            // Another thread runs the socket: it reads or writes when done,
            // and the set stops reporting what it already knows.
            s->readWanted = s->readWanted || (readable && (s->interest & EPOLLIN));
            s->writeWanted = s->writeWanted || (writable && (s->interest & EPOLLOUT));
            UpdateInterestLocked(*s);
            return;
        }
    }
    Enter(s, [this, s, readable, writable] {
        if (writable && (s->writing || s->connecting)) Write(s);
        if (readable) Read(s);
    });
}

// One round: the events ready within `timeoutMs`, then the timers that are
// due, then the work posted from other threads. False once the loop stops.
bool Library::RunOnce(Loop& loop, int timeoutMs, int* handled) {
    {
        std::lock_guard lock(loop.mutex);
        if (!loop.queue.empty()) timeoutMs = 0;
        if (!loop.timers.empty()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(loop.timers.begin()->first - Clock::now());
            timeoutMs = std::max(0, std::min(timeoutMs < 0 ? INT32_MAX : timeoutMs, static_cast<int>(wait.count())));
        }
    }
    epoll_event events[kEventsPerWait];
    const int n = ::epoll_wait(loop.epfd, events, kEventsPerWait, timeoutMs);
    for (int i = 0; i < n && !loop.stop; ++i) Lib().OnEvent(loop, events[i]);
    std::deque<Loop::Task> due;
    {
        std::lock_guard lock(loop.mutex);
        const auto now = Clock::now();
        while (!loop.timers.empty() && loop.timers.begin()->first <= now) {
            due.push_back(std::move(loop.timers.begin()->second));
            loop.timers.erase(loop.timers.begin());
        }
        while (!loop.queue.empty()) {
            due.push_back(std::move(loop.queue.front()));
            loop.queue.pop_front();
        }
    }
    if (handled) *handled = std::max(n, 0) + static_cast<int>(due.size());
    for (auto& task : due) {
        if (loop.stop) {
            // Put back for whoever ends the loops: they drop it.
            std::lock_guard lock(loop.mutex);
            loop.queue.push_back(std::move(task));
            continue;
        }
        if (task.session) {
            Enter(task.session, std::move(task.work));
        } else {
            try {
                task.work();
            } catch (...) {
            }
        }
    }
    return !loop.stop;
}

void Library::RunLoop(Loop& loop, bool helper) {
    onLoop_ = true;
    ++loop.runners;
    if (helper) {
        // Until another thread of the loop is free again.
        while (!loop.stop && loop.runners - loop.inCallback < 2)
            RunOnce(loop, static_cast<int>(kHelperRecheck.count()));
    } else {
        auto lastWork = Clock::now() - kPollAfterWork;
        for (;;) {
            const bool polling = Clock::now() - lastWork < kPollAfterWork;
            int handled = 0;
            if (!RunOnce(loop, polling ? 0 : -1, &handled)) break;
            if (handled > 0)
                lastWork = Clock::now();
            else if (polling)
                std::this_thread::yield();  // a thread waiting for this core goes first
        }
    }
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
                                    RunLoop(*l, true);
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
        for (auto& loop : own) loop->stop = false;
        running_ = true;
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < own.size(); ++i) threads.emplace_back([l = own[i].get()] { RunLoop(*l, false); });
    if (own.size() > 1) threads.emplace_back([this] { Monitor(); });
    RunLoop(*own.front(), false);
    for (auto& thread : threads) thread.join();
    std::unique_lock lock(mu_);
    JoinHelpers(lock, true);
    running_ = false;
    return 1;
}

int32_t Library::Uninit() {
    std::vector<std::shared_ptr<Loop>> loops;
    std::unordered_map<int32_t, SessionPtr> sessions;
    {
        std::lock_guard lock(mu_);
        stopRequested_ = true;
        if (running_) {
            for (auto& loop : loops_) {
                loop->stop = true;
                loop->Wake();
            }
            monitorWake_.notify_all();
            return 1;
        }
        loops.swap(loops_);
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
        std::unique_lock table(tableMu_);
        sessions.swap(sessions_);
    }
    // What waits in a socket's run goes too: a connect, sends and posted
    // work, with the promises of callers still waiting for them.
    for (auto& [handle, s] : sessions) {
        CloseSocket(*s);
        std::deque<Work> pending;
        {
            std::lock_guard lock(s->runMutex);
            pending.swap(s->pending);
        }
        std::deque<PendingSend> sends;
        sends.swap(s->sends);
        s->connecting = nullptr;
    }
    sessions.clear();
    // The work that never ran is dropped: waiting callers see their promise
    // broken and report failure.
    for (auto& loop : loops) {
        std::deque<Loop::Task> queue;
        std::multimap<Clock::time_point, Loop::Task> timers;
        {
            std::lock_guard lock(loop->mutex);
            loop->ended = true;
            queue.swap(loop->queue);
            timers.swap(loop->timers);
        }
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

// The address of a peer: a numeric address as it stands, else the first
// IPv4 address of the name.
std::optional<std::pair<sockaddr_storage, socklen_t>> ResolveEndpoint(const char* ip, int32_t port) {
    if (!ip || port <= 0 || port > 65535) return std::nullopt;
    for (int flags : {AI_NUMERICHOST, 0}) {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_family = flags ? AF_UNSPEC : AF_INET;
        hints.ai_flags = flags | AI_NUMERICSERV;
        addrinfo* found = nullptr;
        if (::getaddrinfo(ip, std::to_string(port).c_str(), &hints, &found) != 0 || !found) continue;
        std::pair<sockaddr_storage, socklen_t> out{};
        std::memcpy(&out.first, found->ai_addr, found->ai_addrlen);
        out.second = found->ai_addrlen;
        ::freeaddrinfo(found);
        return out;
    }
    return std::nullopt;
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
    bool connected = RunOnLoopAndWait(s, [s, to = *endpoint, userPtr](std::shared_ptr<std::promise<bool>> promise) {
        Lib().Connect(s, to.first, to.second, userPtr, [promise](bool ok) { promise->set_value(ok); });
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
