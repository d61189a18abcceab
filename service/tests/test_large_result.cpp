// A result of 40,001 rows of every column type the stock tables use, from
// the engine straight into the packet, over a real loopback link into the
// client's dataset, also compressed on several threads; and a query that
// fails at row 30,000.
#include "service/result_packet.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/data_packet.h"
#include "remotedata/protocol/compressed_stream.h"
#include "remotedata/protocol/pieced_deflate.h"
#include "remotedata/protocol/rmo_client.h"
#include "remotedata/text/sql_value.h"
#include "testing/parts.h"
#include "testing/service_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kRows = 40001;
constexpr int kFailingRow = 30000;
const char* const kColumns = "Model,Brand,Flag,Qty,Price,Cash,Ratio,Made,Code,Note,Raw,Big,Tag";
const char* const kAll = "select * from Big order by ID";

// A thousand rows from real parts, every column sometimes null, then the
// table copies itself up to kRows.
void FillBig(tsql::Session& s) {
    s.Execute(
        "create table Big (ID int identity(1,1) not null, Model varchar(50) null, Brand varchar(50) null,"
        " Flag bit null, Qty int null, Price decimal(18,4) null, Cash money null, Ratio float null,"
        " Made datetime null, Code uniqueidentifier null, Note text null, Raw varbinary(8) null,"
        " Big bigint null, Tag varchar(10) null)");
    const auto& parts = svctest::RealParts();
    s.RunInTransaction([&](tsql::Session& t) {
        for (int i = 0; i < 1000; ++i) {
            const auto& part = parts[static_cast<std::size_t>(i * 7) % parts.size()];
            auto orNull = [&](int every, const std::string& value) { return i % every == 0 ? "null" : value; };
            char made[40];
            std::snprintf(made, sizeof made, "2023-%02d-%02d %02d:%02d:%02d.%03d", 1 + i % 12, 1 + i % 28, i % 24,
                          i % 60, (i * 7) % 60, (i * 37) % 1000);
            t.Execute("insert into Big(" + std::string(kColumns) + ") values(" + rd::SqlQuoted(part.model) + "," +
                      orNull(11, rd::SqlQuoted(part.brand)) + "," + std::to_string(i % 2) + "," +
                      orNull(13, std::to_string(i * 37 - 5000)) + "," + orNull(17, rd::SqlFixed(i * 1.2345 - 300, 4)) +
                      "," + rd::SqlFixed(i * 0.25, 2) + "," + orNull(19, rd::SqlNumber(i / 7.0)) + "," +
                      orNull(23, rd::SqlQuoted(made)) + "," + orNull(29, "newid()") + "," +
                      rd::SqlQuoted("备注 " + part.category) + "," +
                      orNull(31, "0x00FF" + std::to_string(10 + i % 90)) + "," + std::to_string(9000000000LL + i) +
                      ",'12')");
        }
        for (int have = 1000; have < kRows; have *= 2)
            t.Execute("insert into Big(" + std::string(kColumns) + ") select top " +
                      std::to_string(std::min(have, kRows - have)) + " " + kColumns + " from Big order by ID");
    });
}

class LargeResultTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
        service_->DataModel()->Use(FillBig);
        ASSERT_EQ(Count("select count(*) from Big"), kRows);
    }
    void TearDown() override {
        client_.reset();
        ServiceTest::TearDown();
    }
    TRmoClient& Client() {
        if (!client_) {
            client_ = std::make_unique<TRmoClient>(rd::kDefaultLoginKey, 0);
            EXPECT_TRUE(client_->ConnToSvr("127.0.0.1", Port(), "admin", "admin"));
        }
        return *client_;
    }
    // The packet of a result read whole by the engine, as before streaming.
    std::string PacketOfResultSet(const std::string& sql) {
        std::string packet;
        service_->DataModel()->Use([&](tsql::Session& s) { packet = svc::EncodeResultPacket(s.Query(sql)); });
        return packet;
    }
    std::unique_ptr<TRmoClient> client_;
};

TEST_F(LargeResultTest, TheStreamedPacketIsThatOfTheResultSet) {
    std::string streamed;
    service_->DataModel()->Use([&](tsql::Session& s) { svc::QueryPacket(s, kAll, streamed); });
    const std::string expected = PacketOfResultSet(kAll);
    EXPECT_EQ(rd::DecodeDataPacket(streamed).rows.size(), static_cast<std::size_t>(kRows));
    EXPECT_TRUE(streamed == expected) << "the packets differ";
}

TEST_F(LargeResultTest, TheClientsDatasetHoldsTheEnginesRows) {
    TClientDataSet ds;
    ASSERT_TRUE(Client().OpenAndataSet(kAll, &ds));
    ASSERT_EQ(ds.RecordCount(), kRows);
    // Written back as a packet, the dataset is the engine's result byte for
    // byte: every value, null and field came over unchanged.
    EXPECT_TRUE(ds.SaveToPacketBytes() == PacketOfResultSet(kAll)) << "the dataset differs from the engine's rows";
}

// The level and the threads of the service's compression for one test.
class CompressionScope {
public:
    CompressionScope(int level, unsigned threads) {
        rd::SetCompressionLevel(level);
        rd::SetDeflateThreads(threads);
    }
    ~CompressionScope() {
        rd::SetCompressionLevel(rd::kDefaultCompressionLevel);
        rd::SetDeflateThreads(0);
    }
};

TEST_F(LargeResultTest, AReplyCompressedOnSeveralThreadsIsTheEnginesRowsAtTheClient) {
    const std::string expected = PacketOfResultSet(kAll);
    ASSERT_GT(expected.size(), rd::kPiecedDeflateThreshold);
    for (int level : {1, 6, 9}) {
        CompressionScope scope(level, 3);
        TClientDataSet ds;
        ASSERT_TRUE(Client().OpenAndataSet(kAll, &ds)) << level;
        ASSERT_EQ(ds.RecordCount(), kRows) << level;
        EXPECT_TRUE(ds.SaveToPacketBytes() == expected) << "the dataset differs from the engine's rows at level "
                                                         << level;
    }
}

TEST_F(LargeResultTest, AFailureAtARowHalfWayGivesTheErrorReplyAndNoPacket) {
    Exec("update Big set Tag = 'x' + Tag where ID = " + std::to_string(kFailingRow));
    const std::string failing = "select ID, Model, convert(int, Tag) as N from Big order by ID";

    svctest::TestClient raw(Port());
    ASSERT_EQ(raw.Login("admin", "admin"), 1001);
    std::string error;
    EXPECT_FALSE(raw.Query(failing, &error));
    EXPECT_NE(error.find("x12"), std::string::npos) << error;
    // Nothing of the rows before the failure follows the error reply.
    EXPECT_FALSE(raw.HasUnread());
    auto next = raw.Query("select count(*) as n from Big");
    ASSERT_TRUE(next);
    EXPECT_EQ(rd::DecodeDataPacket(*next).rows.at(0).at(0).int32(), kRows);

    // The client's dataset keeps what it held; the link goes on.
    TClientDataSet ds;
    ASSERT_TRUE(Client().OpenAndataSet("select top 3 ID from Big order by ID", &ds));
    EXPECT_THROW(Client().OpenAndataSet(failing, &ds), rd::RemoteError);
    EXPECT_EQ(ds.RecordCount(), 3);
    ASSERT_TRUE(Client().OpenAndataSet(kAll, &ds));
    EXPECT_EQ(ds.RecordCount(), kRows);
}

}  // namespace
