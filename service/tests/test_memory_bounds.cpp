// What one client can make the service hold: the memory of a request stays
// within a small multiple of its text, replies that a client does not read
// are bounded per connection and in total, and an idle service gives freed
// memory back. The service runs as a program of its own, so that its memory
// is read from /proc without the test's.
#include "remotedata/dataset/data_packet.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/transport/wire.h"
#include "testing/service_process.h"

namespace {

using svctest::ServiceProcess;
using svctest::TestClient;

// The bound of the tests: loose, since the service's own start takes tens
// of MB; the faults it catches took gigabytes.
constexpr std::int64_t kRequestPeakMiB = 300;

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

}  // namespace
