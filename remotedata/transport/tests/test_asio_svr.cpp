/*
 * Runs a TAsioSvr and TSocketClient objects against each other over a real loopback connection and
 * checks framing, closing, sending and buffering. Received units and disconnects are recorded by
 * callbacks that may run on another thread, so the tests poll with WaitUntil before they look.
 * Time moves by hand: a test advances the clock and then calls CheckDeadClients, in that order.
 * The buffer tests need no socket and work on the TAsioDataBuffer of an unconnected TAsioClient.
 */
#include "remotedata/transport/asio_svr.h"

#include "testing/loopback.h"
#include "remotedata/protocol/protocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

using rdtest::FrameRecorder;
using rdtest::WaitUntil;

class TransportLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        core = std::make_unique<TAsioSvr>(1, clock);
        // The handlers are set before StartSvr, so no connection can arrive while they are still
        // missing.
        frames.Attach(*core, [this](TAsioClient* client, const std::string& body) { OnFrame(client, body); });
        // The client's own link reports here too (one core per process).
        core->FOnClientDisConn = [this](TAsioClient* client) {
            if (client->clientkind != rd::kAcceptedKind) return;
            std::lock_guard lock(eventsMutex);
            disconnected.push_back(client->Username);
        };
        port = rdtest::FreePort();
        core->StartSvr(port, "tcp");
        ASSERT_TRUE(core->Listening());
    }
    // The core goes first, while the recorder, the mutex and the list its callbacks use still
    // exist. Left to the destructor it would go after them, because members are destroyed in
    // reverse order of declaration.
    void TearDown() override { core.reset(); }

    virtual void OnFrame(TAsioClient*, const std::string&) {}

    // Connects a client and answers the server's side of it.
    std::shared_ptr<TAsioClient> Connect(TSocketClient& client) {
        // The client's connect can return before the server has listed its side, hence the wait
        // for one more entry. Taking the last entry as the new one holds only while connections
        // are made one at a time.
        std::size_t before = core->LiveClients().size();
        EXPECT_TRUE(client.Connto("127.0.0.1", port));
        EXPECT_TRUE(WaitUntil([&] { return core->LiveClients().size() == before + 1; }));
        return core->LiveClients().back().second;
    }
    // Compares object identity. The caller's shared_ptr keeps the object alive, so its address
    // cannot be reused by a newer connection.
    bool IsDead(const std::shared_ptr<TAsioClient>& conn) {
        for (const auto& [key, dead] : core->DeadClients())
            if (dead == conn) return true;
        return false;
    }
    std::vector<std::string> Disconnected() {
        // Returns a copy taken under the lock, because the disconnect callback may append at the
        // same time.
        std::lock_guard lock(eventsMutex);
        return disconnected;
    }

    std::shared_ptr<rd::ManualTickClock> clock = std::make_shared<rd::ManualTickClock>();
    std::unique_ptr<TAsioSvr> core;
    FrameRecorder frames;
    uint16_t port = 0;
    std::mutex eventsMutex;
    std::vector<std::string> disconnected;
};

TEST_F(TransportLoopback, UnitSplitOverManySendsIsHandedOverOnceComplete) {
    TSocketClient client;
    auto conn = Connect(client);
    std::string frame = rd::TextFrame(rd::kCmdExecSql, "select 1");
    // Cut inside the head, between head and body and inside the body.
    const std::size_t cuts[] = {0, 3, 8, 13, frame.size()};
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
        // Waiting for the running byte count after each piece keeps TCP from merging the pieces:
        // the counts must reach 3, 8, 13 and then the whole frame.
        client.Write(frame.substr(cuts[i], cuts[i + 1] - cuts[i]));
        ASSERT_TRUE(WaitUntil([&] { return conn->RcvCount == static_cast<int32_t>(cuts[i + 1]); }));
    }
    ASSERT_TRUE(WaitUntil([&] { return frames.Count() == 1; }));
    EXPECT_EQ(frames.Bodies()[0], frame.substr(8));
    // The frame reader kept the 8 head bytes it read.
    EXPECT_EQ(std::string(conn->Socket->Gbuff.data(), 8), frame.substr(0, 8));
}

TEST_F(TransportLoopback, UnitsArrivingTogetherAreHandedOverInOrder) {
    TSocketClient client;
    Connect(client);
    std::string burst = rd::TextFrame(rd::kCmdExecSql, "one") + rd::BareFrame(rd::kCmdKeepAlive) +
                        rd::TextFrame(rd::kCmdOpenDataSet, "three");
    client.Write(burst);
    ASSERT_TRUE(WaitUntil([&] { return frames.Count() == 3; }));
    auto bodies = frames.Bodies();
    EXPECT_EQ(rd::ByteReader(bodies[0]).Int32(), rd::kCmdExecSql);
    // A bare frame's body is just its four-byte command, so the keep-alive arrives as 0 0 0 4. The
    // explicit length is needed because the literal starts with zero bytes. Text bodies carry the
    // same four bytes in front, which is why the next check skips them.
    EXPECT_EQ(bodies[1], std::string("\0\0\0\4", 4));
    EXPECT_EQ(rd::ParseTextBody(std::string_view(bodies[2]).substr(4)), "three");
}

TEST_F(TransportLoopback, CallbacksAfterTheCloseChangeNothing) {
    TSocketClient client;
    auto conn = Connect(client);
    conn->Username = "anna";
    client.CloseConn();
    ASSERT_TRUE(WaitUntil([&] { return IsDead(conn); }));
    uint32_t deadTime = conn->DeadTime;
    int32_t received = conn->RcvCount;

    // Both callbacks are called by hand on a connection already filed as dead. They must add no
    // bytes, leave the time of death alone, and neither report the user's disconnect nor list the
    // connection a second time.
    TAsioSvr::OnReceive("late!", 5, conn.get(), 0);
    TAsioSvr::OnDisconnect(conn.get());

    EXPECT_EQ(conn->RcvCount, received);
    EXPECT_EQ(conn->Socket->GetCanUseSize(), 0u);
    EXPECT_EQ(conn->DeadTime, deadTime);
    EXPECT_EQ(Disconnected(), std::vector<std::string>{"anna"});
    EXPECT_EQ(core->DeadClients().size(), 1u);
}

// The sweep runs at most every 5000 ms and closes what was silent for more
// than 30000 ms, so silence ends a connection between 30 and 35 seconds.
TEST_F(TransportLoopback, SilentConnectionClosesBetween30And35Seconds) {
    TSocketClient client;
    auto conn = Connect(client);
    uint32_t start = clock->NowMs();
    struct Step {
        uint32_t silence;
        bool open;
    };
    // The call at 29999 sweeps and finds the silence too short. 30001 is past the limit but only 2
    // ms after that sweep, and 34999 is exactly 5000 ms after it, so neither sweeps. 35000 is 5001
    // ms after it, sweeps and closes.
    const Step steps[] = {{29999, true}, {30001, true}, {34999, true}, {35000, false}};
    for (const Step& step : steps) {
        // Silence is counted from start, so the clock moves only by what is still missing: 29999
        // for the first step, then 2, 4998 and 1.
        clock->Advance(step.silence - (clock->NowMs() - start));
        core->CheckDeadClients();
        EXPECT_EQ(conn->Socketptr > 0, step.open) << "after " << step.silence << " ms";
    }
    EXPECT_TRUE(WaitUntil([&] { return IsDead(conn) && !client.IsConnected(); }));
}

TEST_F(TransportLoopback, TrafficKeepsAConnectionAlive) {
    TSocketClient client;
    auto conn = Connect(client);
    for (int i = 0; i < 4; ++i) {
        clock->Advance(20000);
        client.Write(rd::BareFrame(rd::kCmdKeepAlive));
        // The frame must have arrived before the sweep. Otherwise the second round could see 40000
        // ms of silence instead of 20000 and close the connection. Over the four rounds 80000 ms
        // pass, well beyond the limit for a silent one.
        ASSERT_TRUE(WaitUntil([&, i] { return frames.Count() == static_cast<std::size_t>(i + 1); }));
        core->CheckDeadClients();
        EXPECT_GT(conn->Socketptr, 0);
    }
}

// One sweep over a dead connection: how many milliseconds it has been dead by then, whether a send
// still counts as under way, and whether the sweep must drop it.
struct FreeCase {
    uint32_t deadFor;
    bool sendInFlight;
    bool freed;
};

class DeadConnectionSweep : public TransportLoopback, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(DeadConnectionSweep, FreesOnlyAfter3000msWithNothingInFlight) {
    const FreeCase& c = GetParam();
    // 20000 ms is more than the sweep interval, so the next call really sweeps and fixes the
    // moment the following one is due.
    clock->Advance(20000);
    core->CheckDeadClients();  // the last sweep is now
    TSocketClient client;
    auto conn = Connect(client);
    // The next sweep comes 5001 ms after the last; die deadFor before it.
    clock->Advance(5001 - c.deadFor);
    client.CloseConn();
    ASSERT_TRUE(WaitUntil([&] { return IsDead(conn); }));
    // Set by hand after the death, so the sweep sees a pending send although nothing is on the
    // wire.
    conn->SendRef = c.sendInFlight ? 1 : 0;
    clock->Advance(c.deadFor);
    core->CheckDeadClients();
    EXPECT_EQ(!IsDead(conn), c.freed);
    // Still valid after the sweep dropped the connection, because conn shares ownership of it.
    conn->SendRef = 0;
}

// 3000 is not yet more than the limit and 3001 is. 4000 would be old enough, but the pending send
// holds the connection back.
INSTANTIATE_TEST_SUITE_P(Cases, DeadConnectionSweep,
                         ::testing::Values(FreeCase{3000, false, false}, FreeCase{3001, false, true},
                                           FreeCase{4000, true, false}));

TEST_F(TransportLoopback, RepliesQueuedDuringASendLeaveTogetherInOrder) {
    TSocketClient client;
    auto conn = Connect(client);
    {
        std::lock_guard lock(conn->Socket->FSendLock);
        conn->SendRef = 1;  // as if a send were on the wire
    }
    conn->Socket->Writeinteger(1);
    conn->Socket->Write(std::string_view("ab"));
    conn->Socket->Writeinteger(2);
    // With a send marked as under way the three writes only queue up: 4 + 2 + 4 bytes, in call
    // order.
    EXPECT_EQ(*conn->Socket->Writedata, std::string("\0\0\0\1ab\0\0\0\2", 10));
    {
        std::lock_guard lock(conn->Socket->FSendLock);
        conn->SendRef = 0;
    }
    // Clearing SendRef by hand starts nothing, so the queue has to be pushed out explicitly.
    conn->SendData();
    EXPECT_EQ(client.Readinteger(), 1);
    EXPECT_EQ(client.ReadStr(2), "ab");
    EXPECT_EQ(client.Readinteger(), 2);
    EXPECT_TRUE(WaitUntil([&] { return conn->SendRef == 0 && conn->SendCount == 10; }));
}

TEST_F(TransportLoopback, AnOwnerClosingOnItsLastSendDoneLosesNoByte) {
    TSocketClient client;
    auto conn = Connect(client);
    std::atomic<bool> closeWhenSent{false};
    std::vector<int32_t> sendRefs;
    // The notice comes after the next send started: an owner that closes
    // when nothing is on its way any more closes after its last byte.
    core->FonClientSendData = [&](TAsioClient* c) {
        {
            std::lock_guard lock(eventsMutex);
            sendRefs.push_back(c->SendRef);
        }
        if (closeWhenSent && c->SendRef == 0 && !c->Socket->IshaveSenddata()) c->CloseConn();
    };
    const std::string big(4 << 20, 'x');
    conn->Socket->Write(big);
    conn->Socket->Writeinteger(7);
    // Set only after both writes, so that a notice for the big block cannot close the connection
    // before the integer is queued.
    closeWhenSent = true;
    {
        std::lock_guard lock(conn->Socket->FSendLock);
        // Covers the case where everything was sent before the flag was set, since no further
        // notice would come then. Setting the flag first and looking afterwards leaves no gap
        // between this check and the callback's.
        if (conn->SendRef == 0 && !conn->Socket->IshaveSenddata()) conn->CloseConn();
    }
    EXPECT_EQ(client.ReadStr(static_cast<int32_t>(big.size())), big);
    EXPECT_EQ(client.Readinteger(), 7);
    EXPECT_TRUE(WaitUntil([&] { return IsDead(conn); }));
    // Taken only after the wait, because the disconnect callback needs the same mutex and could
    // not finish while the test held it.
    std::lock_guard lock(eventsMutex);
    ASSERT_FALSE(sendRefs.empty());
    EXPECT_EQ(sendRefs.back(), 0);
}

TEST_F(TransportLoopback, WritersOnSeveralThreadsKeepTheirOwnOrder) {
    TSocketClient client;
    auto conn = Connect(client);
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            // Each value names its writer and its place: 2000005 is entry 5 of writer 2. With 2000
            // entries per writer the ranges never overlap, and the largest value, 3001999, fits an
            // int32.
            for (int i = 0; i < kEach; ++i) conn->Socket->Writeinteger(t * 1'000'000 + i);
        });
    for (auto& w : writers) w.join();
    // The next entry expected from each writer. Writers may interleave freely, but a lost,
    // repeated, torn or reordered value breaks the count of one of them.
    std::vector<int> next(kThreads, 0);
    for (int i = 0; i < kThreads * kEach; ++i) {
        int32_t value = client.Readinteger();
        // A negative value would index outside next.
        ASSERT_GE(value, 0);
        int t = value / 1'000'000;
        ASSERT_EQ(value % 1'000'000, next[t]) << "writer " << t;
        ++next[t];
    }
}

TEST_F(TransportLoopback, AcceptOfAListedKeyStartsAFreshConnection) {
    TSocketClient client;
    auto old = Connect(client);
    old->ConnState = 1;
    old->Username = "anna";
    client.Write(std::string_view("abc"));  // less than a unit: stays unread
    ASSERT_TRUE(WaitUntil([&] { return old->Socket->GetCanUseSize() == 3; }));

    // The same peer address and port again, its close not reported yet.
    TAsioClient* fresh = core->AcceptConnection(1'000'000, old->PeerIP, old->PeerPort);

    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.get());
    EXPECT_EQ(core->FindClient(old->Guid).get(), fresh);
    EXPECT_EQ(fresh->ConnState, 0);
    EXPECT_EQ(fresh->Username, "");
    EXPECT_EQ(fresh->Socket->GetCanUseSize(), 0u);
    EXPECT_EQ(fresh->Socket->WantData, 8);
    EXPECT_EQ(fresh->Socket->Fstate(), 1);
    EXPECT_EQ(fresh->clientkind, rd::kAcceptedKind);
    // The old connection ended: its user was logged off and its socket closed.
    EXPECT_EQ(Disconnected(), std::vector<std::string>{"anna"});
    EXPECT_TRUE(IsDead(old));
    EXPECT_TRUE(WaitUntil([&] { return !client.IsConnected(); }));
    // The old socket's real close comes after its replacement and must not log the user off a
    // second time.
    EXPECT_EQ(Disconnected().size(), 1u);
}

// A length the server would never accept ends that connection before any
// byte of it is held; every other connection goes on.
// Answers each frame with its body as a block.
class EchoingTransport : public TransportLoopback {
protected:
    // The block puts a length in front of the body, so a client reads one integer and then that
    // many bytes.
    void OnFrame(TAsioClient* client, const std::string& body) override {
        client->Socket->Write(rd::ByteWriter().Block(body).Data());
    }
};

class FrameLengthLimit : public EchoingTransport, public ::testing::WithParamInterface<int32_t> {};

TEST_P(FrameLengthLimit, EndsOnlyTheOffendingConnection) {
    core->SetMaxUnitLength(1024);
    TSocketClient good;
    TSocketClient bad;
    Connect(good);
    auto badConn = Connect(bad);

    std::string head;
    // The head consists of two int32s and both carry the bad length. Bytes follow at once, so the
    // server has data at hand that it must not wait to complete.
    rd::PutInt32BE(head, GetParam());
    rd::PutInt32BE(head, GetParam());
    bad.Write(head + "more bytes");
    EXPECT_TRUE(WaitUntil([&] { return IsDead(badConn) && !bad.IsConnected(); }));

    // 1000 characters leave space below the 1024 limit for the command and the text's own fields,
    // so this frame must still be served after the bad one.
    std::string frame = rd::TextFrame(rd::kCmdExecSql, std::string(1000, 'x'));
    good.Write(frame);
    int32_t n = good.Readinteger();
    EXPECT_EQ(good.ReadStr(n), frame.substr(8));
    EXPECT_TRUE(good.IsConnected());
}

// 1025 is one above the limit set in the test. Zero and the negatives are no usable length either,
// and the two extremes would expose arithmetic that overflows.
INSTANTIATE_TEST_SUITE_P(Lengths, FrameLengthLimit, ::testing::Values(0, -5, 1025, INT32_MAX, INT32_MIN));

// A handler that takes nothing leaves the bytes piling up; a peer that keeps
// sending meanwhile is cut off once it is far past anything servable, and
// the worker is not stuck on it.
TEST_F(TransportLoopback, PeerSendingFarBeyondTheLimitIsCutOff) {
    core->SetMaxUnitLength(1024);
    core->FOnCaseData = [](TAsioClient*, int32_t) {};
    TSocketClient flooder;
    auto conn = Connect(flooder);
    std::string chunk(256 * 1024, 'f');
    // Up to 5 x 262144 = 1310720 bytes are offered; the loop ends early once the client notices
    // that it was cut off.
    for (int i = 0; i < 5 && flooder.IsConnected(); ++i) flooder.Write(chunk);
    EXPECT_TRUE(WaitUntil([&] { return IsDead(conn); }));
    // The cut comes after bytes have been taken in, so the bound allows one more chunk on top of
    // the limit and the slack.
    EXPECT_LE(conn->Socket->GetCanUseSize(), static_cast<std::size_t>(1024 + rd::kUnreadSlack + chunk.size()));
}

// Each client's replies are its own and in its own order, however the
// requests of several clients interleave on the one worker.
TEST_F(EchoingTransport, ManyClientsGetTheirOwnRepliesInOrder) {
    constexpr int kClients = 8;
    constexpr int kRequests = 300;
    std::vector<std::unique_ptr<TSocketClient>> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.push_back(std::make_unique<TSocketClient>());
        Connect(*clients.back());
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            for (int i = 0; i < kRequests; ++i) {
                std::string text = "client " + std::to_string(c) + " request " + std::to_string(i) +
                                   std::string(static_cast<std::size_t>(i % 97), '.');
                // Each client waits for its reply before it sends again, so a reply that went to
                // the wrong client shows up as a wrong text. The 0 to 96 dots vary the frame
                // length.
                clients[c]->Write(rd::TextFrame(rd::kCmdExecSql, text));
                int32_t n = clients[c]->Readinteger();
                std::string body = clients[c]->ReadStr(n);
                // The size is checked first because substr(4) throws on a shorter body, and an
                // exception leaving a thread ends the program.
                if (body.size() < 4 || rd::ParseTextBody(std::string_view(body).substr(4)) != text) ++mismatches;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(frames.Count(), static_cast<std::size_t>(kClients * kRequests));
}

TEST_F(TransportLoopback, FrameAtTheLimitIsServed) {
    core->SetMaxUnitLength(1024);
    TSocketClient client;
    auto conn = Connect(client);
    // The 4 command bytes and 1020 payload bytes make a body of exactly 1024, the largest accepted
    // length.
    std::string frame = rd::Frame(rd::kCmdExecSql, std::string(1020, 'y'));
    client.Write(frame);
    ASSERT_TRUE(WaitUntil([&] { return frames.Count() == 1; }));
    EXPECT_EQ(frames.Bodies()[0].size(), 1024u);
    EXPECT_GT(conn->Socketptr, 0);
}

TEST_F(TransportLoopback, CompactionLeavesTheUnreadBytesAtTheFront) {
    TAsioClient unconnected;
    TAsioDataBuffer& buffer = *unconnected.Socket;
    struct Case {
        std::size_t written;
        std::size_t consumed;
        std::size_t sizeAfter;
        int32_t cursorAfter;
    };
    // 600000 bytes with 599900 read shrink to the 100 unread ones and the cursor returns to 0. At
    // 512000 nothing moves, so size and cursor stay. At 512001 with everything read the buffer
    // ends up empty.
    const Case cases[] = {{600000, 599900, 100, 0}, {512000, 511900, 512000, 511900}, {512001, 512001, 0, 0}};
    for (const Case& c : cases) {
        buffer.ResetReceive();
        std::string bytes(c.written, '\0');
        // A pattern that repeats every 251 bytes makes a shift by a wrong distance visible in the
        // final comparison.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
        buffer.Indata(bytes.data(), bytes.size());
        std::string sink(c.consumed, '\0');
        buffer.ReadBuff(sink.data(), static_cast<int32_t>(c.consumed), false);
        buffer.ReLoadData();
        EXPECT_EQ(buffer.Memory.size(), c.sizeAfter) << c.written;
        EXPECT_EQ(buffer.CurrPost, c.cursorAfter) << c.written;
        std::string rest(c.written - c.consumed, '\0');
        buffer.ReadBuff(rest.data(), static_cast<int32_t>(rest.size()), false);
        EXPECT_EQ(rest, bytes.substr(c.consumed));
    }
}

// The library reads into the room the buffer hands out; here a memcpy
// plays the library's read.
std::size_t LandBytes(TAsioDataBuffer& buffer, const std::string& bytes) {
    int32_t room = 0;
    char* landing = buffer.LandingRoom(&room);
    EXPECT_GE(static_cast<std::size_t>(room), bytes.size());
    std::memcpy(landing, bytes.data(), bytes.size());
    // The same pointer goes back to Indata, which is how the buffer knows that these bytes already
    // lie in its room.
    return buffer.Indata(landing, bytes.size());
}

TEST_F(TransportLoopback, ReadsLandInTheBufferAndARoomOutHoldsTheBlockInPlace) {
    TAsioClient unconnected;
    TAsioDataBuffer& buffer = *unconnected.Socket;
    EXPECT_EQ(LandBytes(buffer, "head1234"), 8u);
    EXPECT_EQ(buffer.ReadStr(8, false), "head1234");

    // The room covers the rest of the unit waited for, up to the largest read.
    struct Case {
        int32_t unit;
        std::size_t leastRoom, mostCapacity;
    };
    // A unit of 8 bytes still gets the minimum room and one of 300000 gets room for all of it. One
    // of 64 MiB gets the largest read instead, and the block stays within 4 MiB: a length that was
    // merely announced must not claim its full memory.
    for (const Case& c : {Case{8, rd::kLeastReadRoom, std::size_t{1} << 20}, Case{300000, 300000, std::size_t{1} << 20},
                          Case{64 << 20, rd::kLargestReadRoom, std::size_t{4} << 20}}) {
        buffer.WantData = c.unit;
        int32_t room = 0;
        buffer.LandingRoom(&room);
        EXPECT_GE(static_cast<std::size_t>(room), c.leastRoom) << c.unit;
        EXPECT_LE(buffer.Memory.capacity(), c.mostCapacity) << c.unit;
        // Gives the room back without any bytes, so that the next case can ask for another.
        buffer.LandingEnded();
    }

    // While a read is out, reading and compacting never move the block, and
    // an emptied buffer still takes the read's bytes at its front.
    std::string big(600000, 'b');
    // WantData still holds 64 << 20 from the last case, which makes the room large enough for
    // these 600000 bytes in one go.
    LandBytes(buffer, big);
    int32_t room = 0;
    char* landing = buffer.LandingRoom(&room);
    const char* block = buffer.Memory.data();
    EXPECT_EQ(buffer.ReadStr(599999, false), std::string(599999, 'b'));
    // With 599999 of 600000 bytes read this would normally compact. It must not now, because
    // landing points into the block and a read into moved or freed memory would follow.
    buffer.ReLoadData();
    EXPECT_EQ(buffer.Memory.data(), block);
    buffer.ResetReceive();
    // The room began behind the old data, which the reset has dropped. Indata therefore has to
    // make these four bytes the first readable ones, wherever they landed.
    std::memcpy(landing, "tail", 4);
    EXPECT_EQ(buffer.Indata(landing, 4), 4u);
    EXPECT_EQ(buffer.ReadStr(4, false), "tail");
    // A read that filled its whole room is followed by a larger one.
    {
        TAsioClient other;
        TAsioDataBuffer& fresh = *other.Socket;
        char* full = fresh.LandingRoom(&room);
        const auto filled = static_cast<std::size_t>(room);
        std::memset(full, 'f', filled);
        fresh.Indata(full, filled);
        fresh.ReadStr(static_cast<int32_t>(filled), false);
        fresh.LandingRoom(&room);
        // The next room is at least four times the one just filled, up to the largest read.
        EXPECT_GE(static_cast<std::size_t>(room), std::min(4 * filled, rd::kLargestReadRoom));
        fresh.LandingEnded();
    }

    // One large transfer does not pin its memory once it has been read.
    {
        TAsioClient other;
        TAsioDataBuffer& fresh = *other.Socket;
        fresh.WantData = 8;
        // Nothing is read in this loop, so the rooms pile up until at least 6 MiB are held.
        for (std::size_t total = 0; total < (std::size_t{6} << 20);) {
            char* into = fresh.LandingRoom(&room);
            std::memset(into, 'g', static_cast<std::size_t>(room));
            fresh.Indata(into, static_cast<std::size_t>(room));
            total += static_cast<std::size_t>(room);
        }
        EXPECT_GT(fresh.Memory.capacity(), std::size_t{6} << 20);
        fresh.ReadStr(static_cast<int32_t>(fresh.GetCanUseSize()), false);
        fresh.LandingRoom(&room);
        // Once all of it is read, the block behind the next room must be back to 2 MiB or less.
        EXPECT_LE(fresh.Memory.capacity(), std::size_t{2} << 20);
        fresh.LandingEnded();
    }

    // Bytes from anywhere else while a room is out would be overwritten.
    buffer.LandingRoom(&room);
    EXPECT_THROW(buffer.Indata("x", 1), std::logic_error);
}

TEST_F(TransportLoopback, ReadsOfAnAcceptedConnectionNeverRunPastTheBuffer) {
    TAsioClient unconnected;
    TAsioDataBuffer& buffer = *unconnected.Socket;
    buffer.Indata("\0\0\0\5ab", 6);
    EXPECT_EQ(buffer.ReadInteger(false), 5);
    char out[8];
    // Two bytes are left after the integer. Each of the four failing reads must throw without
    // taking any of them, or the last read would not find "ab".
    EXPECT_THROW(buffer.ReadBuff(out, 3, false), rd::WireError);
    EXPECT_THROW(buffer.ReadStr(5, false), rd::WireError);
    EXPECT_THROW(buffer.ReadStr(-1, false), rd::WireError);
    EXPECT_THROW(buffer.ReadInteger(false), rd::WireError);
    EXPECT_EQ(buffer.ReadStr(2, false), "ab");
}

TEST_F(TransportLoopback, FailedSendStartReportsSocketAndSize) {
    TSocketClient client;
    auto conn = Connect(client);
    client.CloseConn();
    ASSERT_TRUE(WaitUntil([&] { return IsDead(conn); }));
    try {
        conn->Socket->Write(std::string_view("12345"));
        FAIL() << "no error";
    } catch (const rd::TransportError& e) {
        // The closed connection reports socket 0, and 5 is the length of the text.
        EXPECT_STREQ(e.what(), "UntAsioSvr,Asio_senddata错误：socket:0,Size:5");
    }
    // A send that never started must not count as under way, since a nonzero SendRef keeps the
    // sweep from freeing the connection.
    EXPECT_EQ(conn->SendRef, 0);
}

TEST_F(TransportLoopback, OwnOutgoingConnectionIsNeverClosedForSilence) {
    rdtest::PlainPeer peer;
    TSocketClient client;
    ASSERT_TRUE(client.Connto("127.0.0.1", peer.Port()));
    peer.Accept();
    // Each step is far beyond both the sweep interval and the silence limit, so both sweeps would
    // close an accepted connection.
    clock->Advance(100000);
    core->CheckDeadClients();
    clock->Advance(100000);
    core->CheckDeadClients();
    EXPECT_TRUE(client.IsConnected());
    EXPECT_GT(client.Socketptr, 0);
    EXPECT_TRUE(core->LiveClients().empty());
}

}  // namespace
