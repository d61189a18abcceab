// Relayed messages and broadcasts: the pushes on the wire and their rows.
#include "remotedata/protocol/protocol.h"
#include "testing/service_fixture.h"
#include "remotedata/crypto/des.h"
#include "testing/test_client.h"
#include "remotedata/text/text_codec.h"

using svctest::TestClient;

namespace {

// Logs in clients as admin and as 张三, lets one send a text frame, and checks which bytes reach the
// others and which rows appear in HistoryMessage and LeaveMsg. SetUp starts the service and adds
// the second account; LoggedIn opens one connection per call. Pushes and replies share a
// connection, so a test has to read them in the order they arrive. A sender's own request after
// its message reads a status of 1, which a reply or push left unread before it would displace.
class RelayTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
        // The row holds the password as DES hex text under the login key, while the tests log in
        // with the plain "pw".
        Exec("insert into UserAccount(Username,UserPwd,AccountStatus) values('张三','" +
             DesEncryptToHex("pw", svctest::kLoginKey) + "',1)");
    }
    std::unique_ptr<TestClient> LoggedIn(const std::string& user, const std::string& pw) {
        auto c = std::make_unique<TestClient>(Port());
        // An ASSERT needs a void function, so a login that fails is recorded here and the client
        // is returned all the same.
        EXPECT_EQ(c->Login(user, pw), 1001);
        return c;
    }
};

TEST_F(RelayTest, AMessageToAConnectedUserIsPushedWholeAndKeptAsHistory) {
    auto sender = LoggedIn("admin", "admin");
    auto receiver = LoggedIn("张三", "pw");
    // The receiver's name stands before the full-width comma, and the push repeats the whole text
    // with the name in it. The apostrophe also has to get through the insert into the history
    // table.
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
    // An absent receiver has a row in both tables; a connected one, as in the test above, has the
    // history row and nothing in LeaveMsg.
    EXPECT_EQ(Count("select count(*) from HistoryMessage where Receiver='张三'"), 1);
}

TEST_F(RelayTest, AFileOfferIsPushedWithItsCommandAndNotStored) {
    auto sender = LoggedIn("admin", "admin");
    auto receiver = LoggedIn("张三", "pw");
    sender->Send(rd::TextFrame(1108, rd::AnsiFromUtf8("张三，file.pdf")));
    // A file offer comes out under the number it was sent with, 1108, whereas a text sent as 1103
    // is pushed as 2103.
    EXPECT_EQ(receiver->ReadText(), "1108，张三，file.pdf");
    EXPECT_EQ(sender->Exec("select 1"), 1);
    EXPECT_EQ(Count("select count(*) from HistoryMessage"), 0);
}

TEST_F(RelayTest, ABroadcastReachesEveryConnectionAndKeepsItsHistoryRow) {
    auto sender = LoggedIn("admin", "admin");
    auto other = LoggedIn("张三", "pw");
    sender->Send(rd::TextFrame(1199, rd::AnsiFromUtf8("全体注意")));
    EXPECT_EQ(other->ReadText(), "全体注意");
    // The sender gets its own broadcast too and must read it before the next request, or Exec
    // would take the length of the push for its status.
    EXPECT_EQ(sender->ReadText(), "全体注意");
    EXPECT_EQ(sender->Exec("select 1"), 1);
    EXPECT_EQ(Count("select count(*) from HistoryMessage where Receiver is null and Msgtype=1"), 1);
}

TEST_F(RelayTest, APushNeverLandsInsideAReply) {
    auto sender = LoggedIn("admin", "admin");
    auto receiver = LoggedIn("张三", "pw");
    // 300 rows make the reply long enough to take a while, which gives a push the chance to come
    // due during it.
    for (int i = 0; i < 300; ++i) Exec("insert into HistoryMessage(Receiver,Msgtype,Message) values('x',5,'m')");
    const std::string push = "1108，张三，round";
    for (int round = 0; round < 20; ++round) {
        receiver->Send(rd::TextFrame(2, "select * from HistoryMessage where Msgtype=5"));
        sender->Send(rd::TextFrame(1108, rd::AnsiFromUtf8("张三，round")));
        // A push sent before the request arrived may come first; one sent
        // while it is answered waits for the reply. Never are they mixed.
        std::int32_t first = receiver->ReadInt32();
        // A reply opens with the status 1 and a push with its length in bytes, so the first
        // integer tells which of the two came first. The other must then follow whole.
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

TEST_F(RelayTest, AnAnswerToAFileOfferIsPushedWithItsCommandAndNotStored) {
    auto sender = LoggedIn("admin", "admin");
    auto receiver = LoggedIn("张三", "pw");
    sender->Send(rd::TextFrame(rd::kCmdRelayFileOfferReply, rd::AnsiFromUtf8("张三，accepted")));
    EXPECT_EQ(receiver->ReadText(), "1109，张三，accepted");
    EXPECT_EQ(sender->Exec("select 1"), 1);
    EXPECT_EQ(Count("select count(*) from HistoryMessage"), 0);
    EXPECT_EQ(Count("select count(*) from LeaveMsg"), 0);
}

TEST_F(RelayTest, OneAccountOnTwoConnectionsIsServedOnBothAndPushedToTheFirst) {
    // The order of these two logins decides which connection gets the push.
    auto first = LoggedIn("张三", "pw");
    auto second = LoggedIn("张三", "pw");
    auto sender = LoggedIn("admin", "admin");
    sender->Send(rd::TextFrame(rd::kCmdRelayText, rd::AnsiFromUtf8("张三，hello")));
    EXPECT_EQ(first->ReadText(), "2103，张三，hello");
    EXPECT_EQ(sender->Exec("select 1"), 1);
    // The second connection got nothing: its next bytes are its own reply.
    EXPECT_EQ(second->Exec("select 2"), 1);
    // A second copy of the push on the first connection would be read here in place of the status.
    EXPECT_EQ(first->Exec("select 3"), 1);
    // Two logins make a count of 2. It is polled, so the test does not depend on the count being
    // stored by the time a login is answered.
    EXPECT_TRUE(
        svctest::Eventually([&] { return Count("select LoginTimes from UserAccount where Username='张三'") == 2; }));
}

TEST_F(RelayTest, PushesAtTheMomentOfRequestsNeverLandBetweenARequestAndItsReply) {
    auto sender = LoggedIn("admin", "admin");
    auto receiver = LoggedIn("张三", "pw");
    Exec("create table Ids (ID int null)");
    const std::string push = rd::AnsiFromUtf8("1108，张三，x");
    int pushesSeen = 0;
    // Reads integers until one is below kShortestPushText: that one is a reply's status and is
    // returned. A larger one is the length of a push, whose bytes must match exactly. This works
    // only while no push is shorter than that constant.
    auto readPushesThenStatus = [&] {
        for (;;) {
            std::int32_t head = receiver->ReadInt32();
            if (head < rd::kShortestPushText) return head;
            EXPECT_EQ(receiver->ReadBytes(static_cast<std::size_t>(head)), push);
            ++pushesSeen;
        }
    };
    for (int round = 0; round < 1000; ++round) {
        // Two requests in one write, and a push sent at the same moment:
        // a push may come before the first reply (it was written before the
        // requests arrived) or after the last, never between the replies.
        sender->Send(rd::TextFrame(rd::kCmdRelayFileOffer, rd::AnsiFromUtf8("张三，x")));
        receiver->Send(rd::TextFrame(rd::kCmdExecSql, "select 1") + rd::TextFrame(rd::kCmdNextId, "ID|Ids"));
        ASSERT_EQ(readPushesThenStatus(), 1) << round;
        // Read with Status and not with the helper above, so a push between the two replies fails
        // the test instead of being skipped.
        ASSERT_EQ(receiver->Status(), 1) << round;  // the next reply follows at once
        ASSERT_GT(receiver->ReadInt32(), 0) << round;
    }
    // The pushes not yet read are all still to come, whole.
    while (pushesSeen < 1000) {
        // Each round sent one push and no request is open any more, so only pushes can follow.
        // Counting up to 1000 shows that none was lost.
        ASSERT_EQ(receiver->ReadInt32(), static_cast<std::int32_t>(push.size()));
        EXPECT_EQ(receiver->ReadBytes(push.size()), push);
        ++pushesSeen;
    }
}

TEST_F(RelayTest, ABroadcastTooShortToTellFromAReplyIsKeptButNotPushed) {
    auto sender = LoggedIn("admin", "admin");
    // The text is one byte long, so a push of it would begin with the length 1, the same integer
    // as the status of a reply.
    sender->Send(rd::TextFrame(rd::kCmdBroadcast, "x"));
    EXPECT_EQ(sender->Exec("select 1"), 1);
    EXPECT_TRUE(svctest::Eventually(
        [&] { return Count("select count(*) from HistoryMessage where Message='x' and Msgtype=1") == 1; }));
}

TEST_F(RelayTest, ABroadcastKeepsItsHistoryRowInATableThatRefusesNullReceivers) {
    // The service is already running when the table is replaced, so it meets the stricter column
    // without a restart.
    Exec("drop table HistoryMessage");
    Exec(
        "create table HistoryMessage (MessageID int IDENTITY(1,1) not null, Receiver varchar(50) not null, "
        "CreateTime datetime null, Msgtype int null, Message varchar(2000) null)");
    auto sender = LoggedIn("admin", "admin");
    sender->Send(rd::TextFrame(1199, "notice"));
    EXPECT_EQ(sender->ReadText(), "notice");
    EXPECT_EQ(sender->Exec("select 1"), 1);
    // Where null is refused, the broadcast's row carries an empty receiver; with the usual table
    // it is null.
    EXPECT_EQ(Count("select count(*) from HistoryMessage where Receiver='' and Msgtype=1"), 1);
}

}  // namespace
