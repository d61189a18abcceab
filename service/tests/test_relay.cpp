// Relayed messages and broadcasts: the pushes on the wire and their rows.
#include "remotedata/protocol/protocol.h"
#include "testing/service_fixture.h"
#include "remotedata/crypto/des.h"
#include "testing/test_client.h"
#include "remotedata/text/text_codec.h"

using svctest::TestClient;

namespace {

class RelayTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
        Exec("insert into UserAccount(Username,UserPwd,AccountStatus) values('张三','" +
             DesEncryptToHex("pw", svctest::kLoginKey) + "',1)");
    }
    std::unique_ptr<TestClient> LoggedIn(const std::string& user, const std::string& pw) {
        auto c = std::make_unique<TestClient>(Port());
        EXPECT_EQ(c->Login(user, pw), 1001);
        return c;
    }
};

TEST_F(RelayTest, AMessageToAConnectedUserIsPushedWholeAndKeptAsHistory) {
    auto sender = LoggedIn("admin", "admin");
    auto receiver = LoggedIn("张三", "pw");
    const std::string text = "张三，你好 it's me";
    sender->Send(rd::TextFrame(1103, rd::AnsiFromUtf8(text)));
    EXPECT_EQ(receiver->ReadText(), "2103，" + text);
    // The sender gets no reply: its next request reads its own.
    EXPECT_EQ(sender->Exec("select 1"), 1);
    EXPECT_EQ(Count("select count(*) from HistoryMessage where Receiver='张三' and Msgtype=0"), 1);
    EXPECT_EQ(Count("select count(*) from LeaveMsg"), 0);
}

TEST_F(RelayTest, AMessageToAnAbsentUserIsKeptOffline) {
    auto sender = LoggedIn("admin", "admin");
    sender->Send(rd::TextFrame(1103, rd::AnsiFromUtf8("张三，later")));
    EXPECT_EQ(sender->Exec("select 1"), 1);
    EXPECT_EQ(Count("select count(*) from LeaveMsg where Receiver='张三'"), 1);
    EXPECT_EQ(Count("select count(*) from HistoryMessage where Receiver='张三'"), 1);
}

TEST_F(RelayTest, AFileOfferIsPushedWithItsCommandAndNotStored) {
    auto sender = LoggedIn("admin", "admin");
    auto receiver = LoggedIn("张三", "pw");
    sender->Send(rd::TextFrame(1108, rd::AnsiFromUtf8("张三，file.pdf")));
    EXPECT_EQ(receiver->ReadText(), "1108，张三，file.pdf");
    EXPECT_EQ(sender->Exec("select 1"), 1);
    EXPECT_EQ(Count("select count(*) from HistoryMessage"), 0);
}

TEST_F(RelayTest, ABroadcastReachesEveryConnectionAndKeepsItsHistoryRow) {
    auto sender = LoggedIn("admin", "admin");
    auto other = LoggedIn("张三", "pw");
    sender->Send(rd::TextFrame(1199, rd::AnsiFromUtf8("全体注意")));
    EXPECT_EQ(other->ReadText(), "全体注意");
    EXPECT_EQ(sender->ReadText(), "全体注意");
    EXPECT_EQ(sender->Exec("select 1"), 1);
    EXPECT_EQ(Count("select count(*) from HistoryMessage where Receiver is null and Msgtype=1"), 1);
}

TEST_F(RelayTest, APushNeverLandsInsideAReply) {
    auto sender = LoggedIn("admin", "admin");
    auto receiver = LoggedIn("张三", "pw");
    for (int i = 0; i < 300; ++i) Exec("insert into HistoryMessage(Receiver,Msgtype,Message) values('x',5,'m')");
    const std::string push = "1108，张三，round";
    for (int round = 0; round < 20; ++round) {
        receiver->Send(rd::TextFrame(2, "select * from HistoryMessage where Msgtype=5"));
        sender->Send(rd::TextFrame(1108, rd::AnsiFromUtf8("张三，round")));
        // A push sent before the request arrived may come first; one sent
        // while it is answered waits for the reply. Never are they mixed.
        std::int32_t first = receiver->ReadInt32();
        if (first == 1) {
            receiver->ReadZipBlock();
            EXPECT_EQ(receiver->ReadText(), push);
        } else {
            ASSERT_EQ(first, static_cast<std::int32_t>(rd::AnsiFromUtf8(push).size()));
            EXPECT_EQ(rd::Utf8FromAnsi(receiver->ReadBytes(first)), push);
            ASSERT_EQ(receiver->Status(), 1);
            receiver->ReadZipBlock();
        }
    }
}

TEST_F(RelayTest, ABroadcastKeepsItsHistoryRowInATableThatRefusesNullReceivers) {
    Exec("drop table HistoryMessage");
    Exec("create table HistoryMessage (MessageID int IDENTITY(1,1) not null, Receiver varchar(50) not null, "
         "CreateTime datetime null, Msgtype int null, Message varchar(2000) null)");
    auto sender = LoggedIn("admin", "admin");
    sender->Send(rd::TextFrame(1199, "notice"));
    EXPECT_EQ(sender->ReadText(), "notice");
    EXPECT_EQ(sender->Exec("select 1"), 1);
    EXPECT_EQ(Count("select count(*) from HistoryMessage where Receiver='' and Msgtype=1"), 1);
}

}  // namespace
