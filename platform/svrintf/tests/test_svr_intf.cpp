/*
 * Drives the socket library over real loopback connections and checks what its callbacks report.
 * The fixture registers the callbacks, opens a listener on a free port and runs the loop on its
 * own thread, while the test body plays the client through the outgoing calls and the server
 * through the accepted socket's number. Callbacks write to shared state, guarded by a mutex or
 * held in atomics, and the test body polls or waits on that state. Several tests swap in a
 * callback of their own after the fixture has set up, so that replies can be delayed, numbered or
 * read into memory the test owns.
 */
#include "platform/svrintf/svr_intf.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// What the library reported, and on which threads.
struct Recorder {
    // Guards threads, received and lastSendUserData; the counters and acceptedSocket are atomics,
    // so that a test can poll them without the lock.
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> accepts{0};
    std::atomic<int> disconnects{0};
    std::atomic<int> sendDones{0};
    // Receive callbacks without bytes: reads were resumed.
    std::atomic<int> resumes{0};
    std::atomic<int32_t> acceptedSocket{0};
    std::string received;
    void* lastSendUserData = nullptr;

    // The callbacks call this before they raise their counter, so a test that has seen the count
    // also finds the thread's id in the set.
    void Seen() {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    }
};

Recorder* g_rec = nullptr;
int g_acceptedConn = 0;

// Asks for 8 bytes first, yet the tests expect the 5 bytes of "hello" to be reported without
// waiting for three more.
void OnAccept(int32_t socket, const char*, int32_t, void** conn, int32_t* want) {
    g_rec->Seen();
    // Stored before the count goes up: a test that sees accepts == 1 may use acceptedSocket at
    // once.
    g_rec->acceptedSocket = socket;
    ++g_rec->accepts;
    *conn = &g_acceptedConn;
    *want = 8;
}
void OnDisconnect(void*) {
    g_rec->Seen();
    ++g_rec->disconnects;
}
void OnReceive(const char* buffer, int32_t len, void* conn, int32_t) {
    g_rec->Seen();
    if (len == 0) ++g_rec->resumes;
    // Both ends of a connection live in this process and share this callback; only the accepted
    // end carries g_acceptedConn, so bytes reaching the outgoing end are not recorded.
    if (conn == &g_acceptedConn) {
        std::lock_guard lock(g_rec->mutex);
        g_rec->received.append(buffer, static_cast<std::size_t>(len));
    }
}
void OnSendDone(void*, void* userData) {
    g_rec->Seen();
    {
        // Written before sendDones is raised, so whoever waits for the count reads the user data
        // that belongs to it.
        std::lock_guard lock(g_rec->mutex);
        g_rec->lastSendUserData = userData;
    }
    ++g_rec->sendDones;
}

// Polls about once a millisecond and gives up after 10 seconds with false. The predicate runs
// without a lock held here, so it has to take the one its data needs.
template <class Pred>
bool WaitUntil(Pred pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Binding to port 0 makes the system choose an unused port; the acceptor closes on return, which
// leaves the number for the caller to listen on or to find closed.
uint16_t FreePort() {
    asio::io_context ctx;
    asio::ip::tcp::acceptor acceptor(ctx, {asio::ip::tcp::v4(), 0});
    return acceptor.local_endpoint().port();
}

class Library : public ::testing::Test {
protected:
    void SetUp() override {
        g_rec = &rec;
        Asio_SetCallback(ASIO_CB_ACCEPT, reinterpret_cast<void*>(&OnAccept));
        Asio_SetCallback(ASIO_CB_DISCONNECT, reinterpret_cast<void*>(&OnDisconnect));
        Asio_SetCallback(ASIO_CB_RECEIVE, reinterpret_cast<void*>(&OnReceive));
        Asio_SetCallback(ASIO_CB_SEND_DONE, reinterpret_cast<void*>(&OnSendDone));
        port = FreePort();
        ASSERT_EQ(Asio_init(port), 1);
        // The thread that ran the loop also makes the second Asio_Uninit call: the first, from
        // TearDown, ends the loop, and this one closes the sockets and frees it.
        loop = std::thread([this] {
            loopId = std::this_thread::get_id();
            if (Loops() == 1)
                Asio_SvrRun();
            else
                Asio_SvrRunLoops(Loops());
            Asio_Uninit();
        });
    }
    // Read on the loop thread once the fixture is fully built, so an override in a derived fixture
    // decides how many loops run.
    virtual int32_t Loops() const { return 1; }
    void TearDown() override {
        Asio_Uninit();
        loop.join();
        // Only after the join, because callbacks that still run while the loop ends go through
        // g_rec.
        g_rec = nullptr;
    }

    // A member, so each test starts with zero counts and an empty thread set.
    Recorder rec;
    uint16_t port = 0;
    std::thread loop;
    std::thread::id loopId;
};

TEST_F(Library, EveryCallbackArrivesOnTheLoopThread) {
    int32_t handle = 0;
    ASSERT_EQ(Asio_Client_init(&handle), 1);
    int clientTag = 0;
    ASSERT_EQ(Asio_Client_conntosvr(handle, "127.0.0.1", port, &clientTag), 1);
    ASSERT_TRUE(WaitUntil([&] { return rec.accepts == 1; }));
    EXPECT_EQ(Asio_Client_senddata(handle, "hello", 5), 5);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(rec.mutex);
        return rec.received == "hello";
    }));
    std::string reply = "reply";
    EXPECT_EQ(Asio_senddata(&reply, rec.acceptedSocket, reply.data(), 5), 1);
    ASSERT_TRUE(WaitUntil([&] { return rec.sendDones == 1; }));
    EXPECT_EQ(Asio_Client_DisConn(handle), 1);
    ASSERT_TRUE(WaitUntil([&] { return rec.disconnects == 2; }));  // both ends

    std::lock_guard lock(rec.mutex);
    EXPECT_EQ(rec.lastSendUserData, &reply);
    // Accept, receive, send-done and disconnect have all been seen by now, so a set holding just
    // loopId proves that none of them ran elsewhere.
    EXPECT_EQ(rec.threads, std::set<std::thread::id>{loopId});
}

TEST_F(Library, SendToAClosedPeerStillReportsItsEnd) {
    int32_t handle = 0;
    Asio_Client_init(&handle);
    int clientTag = 0;
    ASSERT_EQ(Asio_Client_conntosvr(handle, "127.0.0.1", port, &clientTag), 1);
    ASSERT_TRUE(WaitUntil([&] { return rec.accepts == 1; }));
    int32_t accepted = rec.acceptedSocket;
    // 4 MiB, 4194304 bytes, makes it likely that the send is still under way when the peer closes.
    // The string has to outlive the send-done, which the wait below sees to.
    std::string big(4 << 20, 'x');
    ASSERT_EQ(Asio_senddata(&big, accepted, big.data(), static_cast<int32_t>(big.size())), 1);
    Asio_Client_DisConn(handle);
    // Whether the bytes got out or not, the owner gets its buffer back.
    EXPECT_TRUE(WaitUntil([&] { return rec.sendDones == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return rec.disconnects == 2; }));
}

TEST_F(Library, UnknownHandlesAreRefused) {
    EXPECT_EQ(Asio_senddata(nullptr, 999999, "x", 1), 0);
    EXPECT_EQ(Asio_Client_senddata(999999, "x", 1), 0);
    EXPECT_EQ(Asio_Client_DisConn(999999), 0);
    EXPECT_EQ(Asio_Client_conntosvr(999999, "127.0.0.1", port, nullptr), 0);
    // The known callback ids run from 1 to 5, so 7 is refused.
    EXPECT_EQ(Asio_SetCallback(7, nullptr), 0);
}

TEST_F(Library, ConnectToAClosedPortFails) {
    int32_t handle = 0;
    Asio_Client_init(&handle);
    // FreePort has closed its acceptor again, so nothing listens on the port it returns.
    EXPECT_EQ(Asio_Client_conntosvr(handle, "127.0.0.1", FreePort(), nullptr), 0);
    EXPECT_EQ(Asio_Client_conntosvr(handle, "not an address", port, nullptr), 0);
    // The handle stays usable for the next attempt.
    int clientTag = 0;
    EXPECT_EQ(Asio_Client_conntosvr(handle, "127.0.0.1", port, &clientTag), 1);
}

}  // namespace

namespace {

// What the outgoing socket `tag` received.
std::string g_clientReceived;
std::mutex g_clientMutex;
// The address of this variable is the outgoing socket's user pointer, by which the callback tells
// the client's bytes from the server's.
int g_clientTag = 0;

// Keeps the outgoing end's bytes, which OnReceive drops, and passes the rest on so that the
// recorder still works.
void OnReceiveBoth(const char* buffer, int32_t len, void* conn, int32_t reserved) {
    if (conn == &g_clientTag) {
        std::lock_guard lock(g_clientMutex);
        g_clientReceived.append(buffer, static_cast<std::size_t>(len));
        return;
    }
    OnReceive(buffer, len, conn, reserved);
}

}  // namespace

TEST_F(Library, ATrySendGoesAtOnceWithoutASendDoneAndNeverOvertakesQueuedBytes) {
    Asio_SetCallback(ASIO_CB_RECEIVE, reinterpret_cast<void*>(&OnReceiveBoth));
    {
        std::lock_guard lock(g_clientMutex);
        g_clientReceived.clear();
    }
    int32_t handle = 0;
    Asio_Client_init(&handle);
    ASSERT_EQ(Asio_Client_conntosvr(handle, "127.0.0.1", port, &g_clientTag), 1);
    ASSERT_TRUE(WaitUntil([&] { return rec.accepts == 1; }));
    const int32_t accepted = rec.acceptedSocket;

    EXPECT_EQ(Asio_trysenddata(accepted, "first", 5), 5);
    // A large queued send first: a try while it is on its way sends nothing,
    // so its bytes cannot land in the middle.
    std::string big(8 << 20, 'b');
    ASSERT_EQ(Asio_senddata(&big, accepted, big.data(), static_cast<int32_t>(big.size())), 1);
    // Gives 0 while the big send is queued, or 4 if that send has already finished; the test
    // accepts both.
    int32_t during = Asio_trysenddata(accepted, "last", 4);
    ASSERT_TRUE(WaitUntil([&] { return rec.sendDones == 1; }));
    // Repeated only when the first try sent nothing, so "last" goes out exactly once, after the
    // big block, in either case.
    if (during == 0) EXPECT_EQ(Asio_trysenddata(accepted, "last", 4), 4);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(g_clientMutex);
        // 5 + 8388608 + 4 = 8388617 bytes; waiting for the full size lets the comparison below
        // check order alone.
        return g_clientReceived.size() == 5 + big.size() + 4;
    }));
    std::lock_guard lock(g_clientMutex);
    EXPECT_EQ(g_clientReceived, "first" + big + "last");
    EXPECT_EQ(rec.sendDones, 1);  // the tries were not reported

    EXPECT_EQ(Asio_trysenddata(999999, "x", 1), -1);
}

namespace {

// Accepted sockets numbered in the order they came; what each received.
constexpr int kAccepted = 4;
struct Slots {
    std::mutex mutex;
    std::condition_variable changed;
    int accepted = 0;
    std::string received[kAccepted];
    // Each entry holds its own position, so the address of index[2] serves as the connection
    // object and reading through it gives slot 2.
    int index[kAccepted] = {0, 1, 2, 3};
} g_slots;

// A fifth socket would get null and so be refused, which keeps the slot number inside the arrays.
void OnAcceptNumbered(int32_t, const char*, int32_t, void** conn, int32_t* want) {
    std::lock_guard lock(g_slots.mutex);
    *conn = g_slots.accepted < kAccepted ? &g_slots.index[g_slots.accepted++] : nullptr;
    *want = 1;
}

// The first accepted socket's callback does not return until every other
// accepted socket has received its "ping": it stands for a long request.
void OnReceiveHolding(const char* buffer, int32_t len, void* conn, int32_t) {
    const int* slot = static_cast<const int*>(conn);
    if (slot < g_slots.index || slot >= g_slots.index + kAccepted) return;  // an outgoing socket
    std::unique_lock lock(g_slots.mutex);
    g_slots.received[*slot].append(buffer, static_cast<std::size_t>(len));
    // Wakes all waiters, since the held callback and the test body can wait on the same condition
    // at once.
    g_slots.changed.notify_all();
    if (*slot != 0) return;
    // The wait releases the mutex, so the other sockets' callbacks can record their pings. Its 20
    // seconds outlast the test's own 10, so the callback cannot give up before the test has judged
    // the result.
    g_slots.changed.wait_for(lock, std::chrono::seconds(20), [] {
        for (int i = 1; i < kAccepted; ++i)
            if (g_slots.received[i] != "ping") return false;
        return true;
    });
}

class SeveralLoops : public Library {
protected:
    int32_t Loops() const override { return 2; }
};

}  // namespace

TEST_F(SeveralLoops, ACallbackThatTakesLongHoldsUpNoOtherSocket) {
    Asio_SetCallback(ASIO_CB_ACCEPT, reinterpret_cast<void*>(&OnAcceptNumbered));
    Asio_SetCallback(ASIO_CB_RECEIVE, reinterpret_cast<void*>(&OnReceiveHolding));
    // Four sockets on two loops: the held one shares its loop with another.
    int32_t handles[kAccepted] = {};
    int tags[kAccepted] = {};
    for (int i = 0; i < kAccepted; ++i) {
        ASSERT_EQ(Asio_Client_init(&handles[i]), 1);
        ASSERT_EQ(Asio_Client_conntosvr(handles[i], "127.0.0.1", port, &tags[i]), 1);
        // Waiting for each accept before the next connect ties handles[i] to slot i; otherwise the
        // blocking slot 0 might belong to another handle.
        ASSERT_TRUE(WaitUntil([&] {
            std::lock_guard lock(g_slots.mutex);
            return g_slots.accepted == i + 1;
        }));
    }
    EXPECT_EQ(Asio_Client_senddata(handles[0], "long", 4), 4);
    // The pings go out only once the first callback has its bytes, so that it is already occupying
    // a thread when they arrive.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(g_slots.mutex);
        return g_slots.received[0] == "long";
    }));
    for (int i = 1; i < kAccepted; ++i) EXPECT_EQ(Asio_Client_senddata(handles[i], "ping", 4), 4);
    // Every ping arrives while the first callback still waits for them.
    std::unique_lock lock(g_slots.mutex);
    EXPECT_TRUE(g_slots.changed.wait_for(lock, std::chrono::seconds(10), [] {
        for (int i = 1; i < kAccepted; ++i)
            if (g_slots.received[i] != "ping") return false;
        return true;
    }));
}

TEST_F(SeveralLoops, TheBytesOfOneSocketArriveInTheOrderSent) {
    Asio_SetCallback(ASIO_CB_ACCEPT, reinterpret_cast<void*>(&OnAcceptNumbered));
    Asio_SetCallback(ASIO_CB_RECEIVE, reinterpret_cast<void*>(&OnReceiveHolding));
    {
        std::lock_guard lock(g_slots.mutex);
        // The next accepted socket takes slot 1, whose callback returns at once. Clearing the
        // strings removes what an earlier test left in the slots.
        g_slots.accepted = 1;  // the first slot is the held one: skip it
        for (auto& r : g_slots.received) r.clear();
    }
    int32_t handle = 0;
    int tag = 0;
    ASSERT_EQ(Asio_Client_init(&handle), 1);
    ASSERT_EQ(Asio_Client_conntosvr(handle, "127.0.0.1", port, &tag), 1);
    std::string sent;
    // Pieces "0," to "1999," add up to 8890 bytes. Reads may join or split them, so only the
    // joined text is compared, and a swapped piece would show in it.
    for (int i = 0; i < 2000; ++i) {
        std::string piece = std::to_string(i) + ",";
        sent += piece;
        ASSERT_EQ(Asio_Client_senddata(handle, piece.data(), static_cast<int32_t>(piece.size())),
                  static_cast<int32_t>(piece.size()));
    }
    std::unique_lock lock(g_slots.mutex);
    ASSERT_TRUE(g_slots.changed.wait_for(lock, std::chrono::seconds(10),
                                         [&] { return g_slots.received[1].size() >= sent.size(); }));
    EXPECT_EQ(g_slots.received[1], sent);
}

namespace {

// The accepted socket reads into a small window of the owner's memory,
// which moves along, so a read that ignored it would be noticed.
struct OwnerMemory {
    std::mutex mutex;
    char block[64];
    std::size_t offset = 0;
    int asked = 0;
    int outside = 0;
    std::string received;
};
OwnerMemory* g_owner = nullptr;

char* OwnerRoom(void* conn, int32_t* room) {
    if (conn != &g_acceptedConn) return nullptr;
    std::lock_guard lock(g_owner->mutex);
    ++g_owner->asked;
    // Starting from 0 the window moves to 16, 32, 0 and so on; the highest one ends at byte 48,
    // within the 64 of the block.
    g_owner->offset = (g_owner->offset + 16) % 48;
    *room = 16;
    return g_owner->block + g_owner->offset;
}

void OnReceiveIntoOwner(const char* buffer, int32_t len, void* conn, int32_t reserved) {
    if (conn != &g_acceptedConn) return OnReceive(buffer, len, conn, reserved);
    std::lock_guard lock(g_owner->mutex);
    // Bytes have to be reported at the window offered last and fit its 16 bytes; a read into the
    // library's own buffer would be counted here.
    if (buffer != g_owner->block + g_owner->offset || len > 16) ++g_owner->outside;
    g_owner->received.append(buffer, static_cast<std::size_t>(len));
}

}  // namespace

TEST_F(Library, HeldReadsLeaveThePeersBytesInItsSocketUntilTheyResume) {
    int32_t handle = 0;
    Asio_Client_init(&handle);
    int clientTag = 0;
    ASSERT_EQ(Asio_Client_conntosvr(handle, "127.0.0.1", port, &clientTag), 1);
    ASSERT_TRUE(WaitUntil([&] { return rec.accepts == 1; }));
    ASSERT_EQ(Asio_holdreads(rec.acceptedSocket, 1), 1);
    // The read that was out when the hold came still reports.
    EXPECT_EQ(Asio_Client_senddata(handle, "x", 1), 1);
    auto received = [&] {
        std::lock_guard lock(rec.mutex);
        return rec.received;
    };
    ASSERT_TRUE(WaitUntil([&] { return received() == "x"; }));
    EXPECT_EQ(Asio_Client_senddata(handle, "abc", 3), 3);
    // Gives a read started in spite of the hold time to show up, as the absence of one cannot be
    // waited for.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(received(), "x");
    EXPECT_EQ(rec.resumes, 0);
    ASSERT_EQ(Asio_holdreads(rec.acceptedSocket, 0), 1);
    EXPECT_TRUE(WaitUntil([&] { return received() == "xabc"; }));
    EXPECT_EQ(rec.resumes, 1);
    EXPECT_EQ(Asio_holdreads(987654, 1), 0);
    Asio_Client_DisConn(handle);
    EXPECT_TRUE(WaitUntil([&] { return rec.disconnects == 2; }));
}

TEST_F(Library, ReadsLandInTheMemoryTheOwnerOffers) {
    OwnerMemory owner;
    g_owner = &owner;
    Asio_SetCallback(ASIO_CB_RECEIVE_BUFFER, reinterpret_cast<void*>(&OwnerRoom));
    Asio_SetCallback(ASIO_CB_RECEIVE, reinterpret_cast<void*>(&OnReceiveIntoOwner));
    int32_t handle = 0;
    Asio_Client_init(&handle);
    int clientTag = 0;
    ASSERT_EQ(Asio_Client_conntosvr(handle, "127.0.0.1", port, &clientTag), 1);
    std::string sent;
    for (int i = 0; i < 200; ++i) sent += static_cast<char>('a' + i % 26);
    EXPECT_EQ(Asio_Client_senddata(handle, sent.data(), static_cast<int32_t>(sent.size())), 200);
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard lock(owner.mutex);
        return owner.received.size() >= sent.size();
    }));
    Asio_Client_DisConn(handle);
    // Until the disconnect callback the library may write into owner.block, a local, so the test
    // waits for both ends before it lets go.
    EXPECT_TRUE(WaitUntil([&] { return rec.disconnects == 2; }));
    // SetUp registers the other four callbacks but not this one, so the test withdraws it before
    // g_owner becomes null.
    Asio_SetCallback(ASIO_CB_RECEIVE_BUFFER, nullptr);
    g_owner = nullptr;

    std::lock_guard lock(owner.mutex);
    EXPECT_EQ(owner.received, sent);
    EXPECT_EQ(owner.outside, 0);
    EXPECT_GE(owner.asked, 13);  // 200 bytes in reads of at most 16
}

namespace {

// The accepted socket's first receive callback keeps the loop's only thread
// until the test lets it go: work posted meanwhile stays queued.
struct Parking {
    std::mutex mutex;
    std::condition_variable changed;
    bool parked = false;
    bool released = false;
} g_parking;

void OnReceiveParking(const char*, int32_t, void*, int32_t) {
    std::unique_lock lock(g_parking.mutex);
    g_parking.parked = true;
    g_parking.changed.notify_all();
    // Once released is set it stays set, so later calls return without waiting.
    g_parking.changed.wait(lock, [] { return g_parking.released; });
}

}  // namespace

TEST_F(Library, ACallWaitingForLoopsThatEndFailsAndTheNextStartServesAgain) {
    Asio_SetCallback(ASIO_CB_RECEIVE, reinterpret_cast<void*>(&OnReceiveParking));
    int32_t parker = 0;
    int parkerTag = 0;
    ASSERT_EQ(Asio_Client_init(&parker), 1);
    ASSERT_EQ(Asio_Client_conntosvr(parker, "127.0.0.1", port, &parkerTag), 1);
    ASSERT_EQ(Asio_Client_senddata(parker, "park", 4), 4);
    {
        std::unique_lock lock(g_parking.mutex);
        g_parking.changed.wait(lock, [] { return g_parking.parked; });
    }

    // A connect whose work reaches the loop while its thread is held up,
    // then the end of the loops: the work never runs, and the caller is told
    // so instead of waiting for ever (it still holds its socket meanwhile).
    int32_t late = 0;
    ASSERT_EQ(Asio_Client_init(&late), 1);
    // Starts at -1, so the 0 checked below can only be the call's own answer.
    std::atomic<int32_t> connected{-1};
    int lateTag = 0;
    std::thread connecting([&] { connected = Asio_Client_conntosvr(late, "127.0.0.1", port, &lateTag); });
    // Only gives the connect its chance to queue; one that comes after the
    // end is refused at once, which passes as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Asks the loop to end while its thread is still parked; releasing the callback first would
    // let the queued connect run.
    Asio_Uninit();
    {
        std::lock_guard lock(g_parking.mutex);
        g_parking.released = true;
    }
    g_parking.changed.notify_all();
    connecting.join();
    // The old loop has to be freed before Asio_init opens the same port, and a std::thread must be
    // joined before it is assigned again. TearDown joins the new one.
    loop.join();
    EXPECT_EQ(connected, 0);

    ASSERT_EQ(Asio_init(port), 1);
    loop = std::thread([] {
        Asio_SvrRun();
        Asio_Uninit();
    });
    Asio_SetCallback(ASIO_CB_RECEIVE, reinterpret_cast<void*>(&OnReceive));
    int32_t fresh = 0;
    ASSERT_EQ(Asio_Client_init(&fresh), 1);
    int freshTag = 0;
    EXPECT_EQ(Asio_Client_conntosvr(fresh, "127.0.0.1", port, &freshTag), 1);
}
