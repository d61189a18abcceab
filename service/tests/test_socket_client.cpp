// The client's own transport (TSocketClient) against the real service: the
// bytes it writes are the ones the service reads, and back.
#include "remotedata/dataset/data_packet.h"
#include "remotedata/crypto/des.h"
#include "remotedata/protocol/protocol.h"
#include "testing/service_fixture.h"
#include "remotedata/protocol/socket_client.h"
#include "remotedata/text/text_codec.h"

#include "testing/temp_folder.h"

namespace {

using SocketClientTest = svctest::ServiceTest;

TEST_F(SocketClientTest, LogsInQueriesRunsABatchAndDownloadsAFile) {
    StartService();
    svctest::PutFile(folder_ / "Files" / "note.txt", "shared note");
    TSocketClient c;
    ASSERT_TRUE(c.Connto("127.0.0.1", Port()));
    c.Write(rd::LoginMessage("admin", DesEncryptToHex("admin", "zk70926153")));
    ASSERT_EQ(c.Readinteger(), 1001);

    c.Write(rd::BatchExecFrame({"create table Kept (ID int null, Name varchar(20) null)",
                                rd::AnsiFromUtf8("insert into Kept values(1,'电阻')")}));
    ASSERT_EQ(c.Readinteger(), 1);

    c.Write(rd::BareFrame(4));
    c.Write(rd::TextFrame(2, "select ID, Name from Kept"));
    ASSERT_EQ(c.Readinteger(), 1);
    std::string packet;
    c.GetZipStream(packet);
    auto decoded = rd::DecodeDataPacket(packet);
    ASSERT_EQ(decoded.rows.size(), 1u);
    EXPECT_EQ(decoded.rows[0][1].text(), "电阻");

    c.Write(rd::TextFrame(1107, "note.txt"));
    ASSERT_EQ(c.Readinteger(), 1);
    rdtest::TempFolder local("socketclient");
    EXPECT_EQ(c.GetZipFile(local / "note.txt"), 11);
    EXPECT_EQ(rdtest::ReadFileBytes(local / "note.txt"), "shared note");
    c.CloseConn();
}

TEST_F(SocketClientTest, AClientBesideTheServiceOutlivesItsStopAndStart) {
    StartService();
    options_.port = Port();
    TSocketClient c;
    ASSERT_TRUE(c.Connto("127.0.0.1", Port()));
    StopService();
    // The link is down, not left waiting on a transport that is gone.
    EXPECT_TRUE(svctest::Eventually([&] { return !c.IsConnected(); }));
    // A connect while nothing listens fails and leaves the client a
    // transport of its own, which the service takes over when it starts.
    EXPECT_FALSE(c.Connto("127.0.0.1", static_cast<uint16_t>(*options_.port)));
    StartService();
    ASSERT_TRUE(c.Connto("127.0.0.1", Port()));
    c.Write(rd::LoginMessage("admin", DesEncryptToHex("admin", "zk70926153")));
    EXPECT_EQ(c.Readinteger(), 1001);
    c.CloseConn();
}

}  // namespace
