// One client's long work never holds up another's login, log-off or
// request, and the requests of one connection are answered in order.
#include "remotedata/dataset/data_packet.h"
#include "remotedata/crypto/des.h"
#include "remotedata/protocol/protocol.h"
#include "service/rmodb_svr.h"
#include "testing/service_fixture.h"
#include "testing/test_client.h"
#include "remotedata/text/text_codec.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using svctest::TestClient;

namespace {

class ConcurrencyTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
        for (const char* user : {"bob", "carol"})
            Exec(std::string("insert into UserAccount(Username,UserPwd,AccountStatus) values('") + user + "','" +
                 DesEncryptToHex("pw", svctest::kLoginKey) + "',1)");
        Exec("create table Big (ID int not null)");
        Exec("create table Sink (N int null)");
        for (int i = 0; i < kBigRows; ++i) Exec("insert into Big values(" + std::to_string(i) + ")");
    }
    std::unique_ptr<TestClient> LoggedIn(const std::string& user, const std::string& pw) {
        auto c = std::make_unique<TestClient>(Port());
        EXPECT_EQ(c->Login(user, pw), 1001);
        return c;
    }
    // A statement that takes seconds: it reads a three-fold join.
    static std::string LongStatement() {
        return "insert into Sink(N) select count(*) from Big a, Big b, Big c where a.ID + b.ID + c.ID = -1";
    }
    // True once a request has taken a pool entry and runs.
    bool RequestRuns() { return service_->Server()->DBPoolsMM().InUse() > 0; }
    bool Online(const std::string& user) {
        return Count("select isnull(Onlinestatus,0) from UserAccount where Username='" + user + "'") == 1;
    }
    static constexpr int kBigRows = 400;
};

TEST_F(ConcurrencyTest, LoginsLogOffsAndRequestsGoOnWhileALongBatchHoldsTheWriteLock) {
    auto busy = LoggedIn("admin", "admin");
    busy->Send(rd::BatchExecFrame({"insert into Sink(N) values(1)", LongStatement()}));
    ASSERT_TRUE(svctest::Eventually([&] { return RequestRuns(); }));

    // The account check of a login reads, so it is answered while the batch
    // holds the write lock; the log-off waits for the lock on its own.
    auto bob = LoggedIn("bob", "pw");
    bob->Send(rd::BareFrame(rd::kCmdCloseConnection));
    EXPECT_TRUE(bob->ClosedByPeer());
    auto carol = LoggedIn("carol", "pw");
    EXPECT_EQ(carol->Exec("select 1"), 1);
    EXPECT_GT(carol->NextId("ID|Big"), 0);
    // All of it before the batch was done.
    EXPECT_FALSE(busy->HasUnread());

    EXPECT_EQ(busy->Status(), 1);
    EXPECT_EQ(Count("select count(*) from Sink"), 2);
    // The records of the logins and the log-off follow, in order.
    EXPECT_TRUE(svctest::Eventually([&] { return Online("carol") && !Online("bob"); }));
    EXPECT_EQ(Count("select LoginTimes from UserAccount where Username='bob'"), 1);
}

TEST_F(ConcurrencyTest, ALogOffThatWaitsForTheWriteLockHoldsUpNoOtherClient) {
    auto bob = LoggedIn("bob", "pw");
    ASSERT_TRUE(svctest::Eventually([&] { return Online("bob"); }));
    // Another writer holds the write lock until the end of the test's work.
    auto holder = service_->DataModel()->Database()->OpenSession();
    holder->Begin();
    holder->Execute("insert into Sink(N) values(7)");
    bob.reset();  // its log-off now waits for the lock
    // Accepts, logins and reads of other clients go on meanwhile.
    auto carol = LoggedIn("carol", "pw");
    EXPECT_EQ(carol->Exec("select 1"), 1);
    EXPECT_TRUE(carol->Query("select count(*) from Big").has_value());
    EXPECT_TRUE(Online("bob"));
    holder->Commit();
    EXPECT_TRUE(svctest::Eventually([&] { return !Online("bob"); }));
}

TEST_F(ConcurrencyTest, RequestsSentBeforeTheirRepliesAreAnsweredInTheOrderTheyCame) {
    auto c = LoggedIn("admin", "admin");
    // A slow query, then quick requests, in one write: the quick ones must
    // not overtake it.
    c->Send(rd::TextFrame(rd::kCmdOpenDataSet, "select count(*) as n from Big a, Big b where a.ID + b.ID = -1") +
            rd::TextFrame(rd::kCmdNextId, "ID|Big") + rd::TextFrame(rd::kCmdExecSql, "insert into Sink(N) values(5)") +
            rd::TextFrame(rd::kCmdNotHandled, "x") + rd::TextFrame(rd::kCmdExecSql, "select 1"));
    ASSERT_EQ(c->Status(), 1);
    auto packet = rd::DecodeDataPacket(c->ReadZipBlock());
    ASSERT_EQ(packet.rows.size(), 1u);
    EXPECT_EQ(packet.rows[0][0].ToInt64(), 0);
    ASSERT_EQ(c->Status(), 1);
    EXPECT_EQ(c->ReadInt32(), kBigRows);
    EXPECT_EQ(c->Status(), 1);
    std::string error;
    EXPECT_EQ(c->Status(&error), -1);
    EXPECT_EQ(error, "命令没有正常处理");
    EXPECT_EQ(c->Status(), 1);
}

TEST_F(ConcurrencyTest, TwoClientsQueryOnTwoPoolEntriesSideBySide) {
    auto slow = LoggedIn("admin", "admin");
    auto quick = LoggedIn("bob", "pw");
    slow->Send(rd::TextFrame(rd::kCmdOpenDataSet,
                             "select count(*) as n from Big a, Big b, Big c where a.ID + b.ID + c.ID = -1"));
    ASSERT_TRUE(svctest::Eventually([&] { return RequestRuns(); }));
    auto rows = quick->Query("select ID from Big where ID < 3");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rd::DecodeDataPacket(*rows).rows.size(), 3u);
    EXPECT_FALSE(slow->HasUnread());
    EXPECT_EQ(service_->Server()->DBPoolsMM().Size(), 2u);
    ASSERT_EQ(slow->Status(), 1);
    slow->ReadZipBlock();
}

TEST_F(ConcurrencyTest, ALongStatementHoldsUpNoOtherConnectionOfItsLoop) {
    auto slow = LoggedIn("admin", "admin");
    slow->Send(rd::TextFrame(rd::kCmdOpenDataSet,
                             "select count(*) as n from Big a, Big b, Big c where a.ID + b.ID + c.ID = -1"));
    ASSERT_TRUE(svctest::Eventually([&] { return RequestRuns(); }));
    // More connections than the service has loops: at least one of them is
    // served by the loop whose thread runs the long statement.
    const unsigned others = std::max(2u, std::thread::hardware_concurrency()) + 1;
    for (unsigned i = 0; i < others; ++i) {
        auto quick = LoggedIn("bob", "pw");
        auto rows = quick->Query("select ID from Big where ID < 3");
        ASSERT_TRUE(rows);
        EXPECT_EQ(rd::DecodeDataPacket(*rows).rows.size(), 3u);
    }
    EXPECT_FALSE(slow->HasUnread());
    ASSERT_EQ(slow->Status(), 1);
    slow->ReadZipBlock();
}

TEST_F(ConcurrencyTest, ManyQueriesInOneWriteAreAnsweredInTheOrderSent) {
    auto c = LoggedIn("admin", "admin");
    std::string frames;
    for (int i = 0; i < 300; ++i)
        frames += i % 3 == 2 ? rd::TextFrame(rd::kCmdExecSql, "insert into Sink(N) values(" + std::to_string(i) + ")")
                             : rd::TextFrame(rd::kCmdOpenDataSet, "select " + std::to_string(i) + " as n");
    c->Send(frames);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(c->Status(), 1) << i;
        if (i % 3 == 2) continue;
        auto packet = rd::DecodeDataPacket(c->ReadZipBlock());
        ASSERT_EQ(packet.rows.size(), 1u);
        EXPECT_EQ(packet.rows[0][0].ToInt64(), i);
    }
    EXPECT_EQ(Count("select count(*) from Sink"), 100);
}

TEST_F(ConcurrencyTest, ManyClientsAtOnceEachGetTheirOwnAnswers) {
    constexpr int kClients = 32;
    constexpr int kQueries = 20;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            try {
                TestClient client(Port());
                if (client.Login("admin", "admin") != 1001) {
                    ++wrong;
                    return;
                }
                for (int q = 0; q < kQueries; ++q) {
                    const int n = c * 1000 + q;
                    auto rows = client.Query("select " + std::to_string(n) + " as n");
                    if (!rows || rd::DecodeDataPacket(*rows).rows.at(0).at(0).ToInt64() != n) ++wrong;
                }
            } catch (const std::exception&) {
                ++wrong;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
}

// A client that goes away in the middle of a request: the service finishes
// or drops the request, forgets the connection, frees its pool entry and
// serves the next client.
TEST_F(ConcurrencyTest, AClientThatLeavesMidRequestLeavesNothingBehind) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string longQuery = rd::TextFrame(
        rd::kCmdOpenDataSet, "select count(*) as n from Big a, Big b, Big c where a.ID + b.ID + c.ID = -1");
    const Case cases[] = {
        {"half a frame", longQuery.substr(0, longQuery.size() / 2)},
        {"a long request", longQuery},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto leaving = LoggedIn("admin", "admin");
        leaving->Send(c.bytes);
        if (c.bytes == longQuery) ASSERT_TRUE(svctest::Eventually([&] { return RequestRuns(); }));
        leaving.reset();
        EXPECT_TRUE(svctest::Eventually([&] { return service_->Server()->Socket()->Connections().empty(); }));
        EXPECT_TRUE(svctest::Eventually([&] { return !RequestRuns(); }));
        auto next = LoggedIn("bob", "pw");
        EXPECT_EQ(next->Exec("select 1"), 1);
    }
}

}  // namespace
