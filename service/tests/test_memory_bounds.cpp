// What one client can make the service hold: the memory of a request stays
// within a small multiple of its text, replies that a client does not read
// are bounded per connection and in total, and an idle service gives freed
// memory back. The service runs as a program of its own, so that its memory
// is read from /proc without the test's.
#include "remotedata/dataset/data_packet.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/transport/wire.h"
#include "testing/service_process.h"

#include <chrono>
#include <random>
#include <thread>

namespace {

using svctest::ServiceProcess;
using svctest::TestClient;

// The bound of the tests: loose, since the service's own start takes tens
// of MB; the faults it catches took gigabytes.
constexpr std::int64_t kRequestPeakMiB = 300;
constexpr std::int64_t kIdleMiB = 100;
// Eight clients that leave 90 MB of replies each unread took a gigabyte.
constexpr std::int64_t kNonReadersPeakMiB = 450;

std::string InListQuery(int items) {
    std::string sql = "select count(*) from UserAccount where UserID in (";
    for (int i = 1; i <= items; ++i) sql += std::to_string(i) + (i < items ? "," : ")");
    return sql;
}

// A batch whose zipped block is small and whose text is nothing but line
// ends: tens of millions of empty statements.
std::string LineEndBatchFrame(std::size_t lineEnds) {
    return rd::Frame(rd::kCmdBatchExec, rd::ByteWriter().Block(rd::CompressBytes(std::string(lineEnds, '\n'))).Data());
}

// Rows of text that does not compress much, so that each reply is large.
void FillBigTable(TestClient& c, int rows, int textBytes) {
    ASSERT_EQ(c.Exec("create table Big (ID int not null, Body varchar(4000) null)"), 1);
    std::mt19937 random(7);
    const char* digits = "0123456789ABCDEF";
    std::vector<std::string> lines;
    for (int r = 0; r < rows; ++r) {
        std::string body(static_cast<std::size_t>(textBytes), '0');
        for (char& ch : body) ch = digits[random() % 16];
        lines.push_back("insert into Big values(" + std::to_string(r) + ",'" + body + "')");
    }
    std::string error;
    ASSERT_EQ(c.Batch(lines, &error), 1) << error;
}

// The reply of command 2: status, then the packet's rows counted. A push
// before it (a count of 2 or more where a status would be) goes to
// `pushes`.
std::size_t RowsOfQueryReply(TestClient& c, std::int64_t* firstValue, std::vector<std::string>& pushes) {
    std::int32_t status = c.ReadInt32();
    for (; status >= rd::kShortestPushText; status = c.ReadInt32())
        pushes.push_back(c.ReadBytes(static_cast<std::size_t>(status)));
    if (status != 1) throw std::runtime_error("status " + std::to_string(status) + ": " + c.ReadText());
    auto packet = rd::DecodeDataPacket(c.ReadZipBlock());
    if (firstValue && !packet.rows.empty()) *firstValue = packet.rows[0][0].ToInt64();
    return packet.rows.size();
}

// Waits until the service's peak has not grown for a while: whatever the
// requests already sent make it hold, it holds by then.
void WaitUntilThePeakSettles(const ServiceProcess& service) {
    std::int64_t last = -1;
    int steady = 0;
    for (int i = 0; i < 300 && steady < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::int64_t now = service.PeakMiB();
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
}

TEST(MemoryBoundsTest, ABatchOfTensOfMillionsOfEmptyStatementsCostsNoMoreThanItsText) {
    ServiceProcess service("emptylines");
    ASSERT_TRUE(service.Started());
    auto c = service.LoggedInClient();
    ASSERT_TRUE(c);
    c->Send(LineEndBatchFrame(std::size_t{63} << 20));
    EXPECT_EQ(c->Status(), 1);
    EXPECT_LT(service.PeakMiB(), kRequestPeakMiB);
    // The connection goes on.
    EXPECT_EQ(c->Exec("select 1"), 1);
}

TEST(MemoryBoundsTest, AStatementWithAHalfMillionItemInListCostsNoMoreThanASmallMultipleOfItsText) {
    ServiceProcess service("inlist");
    ASSERT_TRUE(service.Started());
    auto c = service.LoggedInClient();
    ASSERT_TRUE(c);
    std::string error;
    auto packet = c->Query(InListQuery(500000), &error);
    ASSERT_TRUE(packet) << error;
    EXPECT_EQ(rd::DecodeDataPacket(*packet).rows.at(0).at(0).ToInt64(), 1);
    EXPECT_LT(service.PeakMiB(), kRequestPeakMiB);
}

TEST(MemoryBoundsTest, ClientsThatNeverReadTheirRepliesHoldABoundedShareAndOthersAreStillServed) {
    ServiceProcess service("nonreaders");
    ASSERT_TRUE(service.Started());
    {
        auto owner = service.LoggedInClient();
        ASSERT_TRUE(owner);
        // About 2 MB a reply.
        FillBigTable(*owner, 2000, 2000);
    }
    constexpr int kNonReaders = 8;
    constexpr int kRequestsEach = 40;
    std::vector<std::unique_ptr<TestClient>> nonReaders;
    for (int i = 0; i < kNonReaders; ++i) {
        nonReaders.push_back(service.LoggedInClient());
        ASSERT_TRUE(nonReaders.back());
        std::string requests;
        for (int r = 0; r < kRequestsEach; ++r)
            requests += rd::TextFrame(rd::kCmdOpenDataSet, "select " + std::to_string(r) + " as n, * from Big");
        nonReaders.back()->Send(requests);
    }
    WaitUntilThePeakSettles(service);
    EXPECT_LT(service.PeakMiB(), kNonReadersPeakMiB);

    // Another client is answered meanwhile.
    auto ninth = service.LoggedInClient();
    ASSERT_TRUE(ninth);
    std::string error;
    auto count = ninth->Query("select count(*) from Big", &error);
    ASSERT_TRUE(count) << error;
    EXPECT_EQ(rd::DecodeDataPacket(*count).rows.at(0).at(0).ToInt64(), 2000);
    // A message to everyone reaches a client that reads at once, and waits
    // for those that do not.
    ninth->Send(rd::TextFrame(rd::kCmdBroadcast, "closing at six"));
    EXPECT_EQ(ninth->ReadText(), "closing at six");

    // A slow reader still gets every reply, in order, and the message
    // between two of them.
    std::vector<std::string> pushes;
    for (int r = 0; r < kRequestsEach; ++r) {
        std::int64_t n = -1;
        ASSERT_EQ(RowsOfQueryReply(*nonReaders.front(), &n, pushes), 2000u) << "reply " << r;
        ASSERT_EQ(n, r);
    }
    if (pushes.empty()) {
        nonReaders.front()->Send(rd::TextFrame(rd::kCmdOpenDataSet, "select -1 as n"));
        std::int64_t n = 0;
        RowsOfQueryReply(*nonReaders.front(), &n, pushes);
    }
    EXPECT_EQ(pushes, std::vector<std::string>{"closing at six"});
}

TEST(MemoryBoundsTest, AnIdleServiceGivesTheMemoryOfALargeRequestBack) {
    ServiceProcess service("idle");
    ASSERT_TRUE(service.Started());
    auto c = service.LoggedInClient();
    ASSERT_TRUE(c);
    FillBigTable(*c, 4000, 2000);
    for (int i = 0; i < 4; ++i) {
        std::string error;
        ASSERT_TRUE(c->Query("select * from Big", &error)) << error;
    }
    ASSERT_TRUE(c->Query(InListQuery(500000)));
    EXPECT_TRUE(svctest::Eventually([&] { return service.ResidentMiB() < kIdleMiB; }))
        << "resident " << service.ResidentMiB() << " MiB after a peak of " << service.PeakMiB() << " MiB";
}

}  // namespace
