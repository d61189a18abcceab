// The login gate against a real service and database.
#include "remotedata/crypto/des.h"
#include "remotedata/protocol/protocol.h"
#include "testing/service_fixture.h"
#include "testing/test_client.h"
#include "remotedata/text/text_codec.h"

using svctest::TestClient;

namespace {

class LoginTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
    }
    // Sends a raw login text (already in UTF-8) and returns the answer.
    std::int32_t LoginWithText(TestClient& c, const std::string& text) {
        // The text goes in whole as the first argument and the second stays empty, so the caller's
        // text brings its own bar, or none.
        c.Send(rd::LoginMessage(rd::AnsiFromUtf8(text), ""));
        return c.ReadInt32();
    }
    // UserPwd and the password part of a login hold the same hex text under the login key;
    // ADisabledAccountIsRefused fills its rows that way.
    std::string AdminHex() const { return DesEncryptToHex("admin", svctest::kLoginKey); }
};

TEST_F(LoginTest, TheAdministratorOfAFreshDatabaseLogsInAndIsMarkedOnline) {
    TestClient c(Port());
    ASSERT_EQ(c.Login("admin", "admin"), 1001);
    // The record of the login is written behind the reply.
    EXPECT_TRUE(
        svctest::Eventually([&] { return Count("select LoginTimes from UserAccount where Username='admin'") == 1; }));
    // Read once, without polling, so the test relies on the online mark and the address being
    // stored no later than LoginTimes.
    EXPECT_EQ(Count("select Onlinestatus from UserAccount where Username='admin'"), 1);
    EXPECT_EQ(Scalar("select LastLoginIP from UserAccount where Username='admin'").text, "127.0.0.1");
    // The connection is usable after the login.
    EXPECT_EQ(c.Exec("select 1"), 1);
}

// The name becomes the last part of the test's name, where GoogleTest takes only letters, digits
// and underscores, and no name twice.
struct RefusedLogin {
    const char* name;
    std::string text;  // what follows the length
};

class RefusedLoginTest : public LoginTest, public ::testing::WithParamInterface<RefusedLogin> {};

TEST_P(RefusedLoginTest, IsAnsweredWith1002AndTheConnectionEnds) {
    TestClient c(Port());
    EXPECT_EQ(LoginWithText(c, GetParam().text), 1002);
    EXPECT_TRUE(c.ClosedByPeer());
    EXPECT_EQ(Count("select Onlinestatus from UserAccount where Username='admin'"), 0);
}

// ThreePieces and QuotedBar carry the administrator's right password, so they must fail by their
// form or account name. InjectedQuote, pasted between quotes into SQL, would read Username='admin'
// or '1'='1'.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedLoginTest,
    ::testing::Values(RefusedLogin{"WrongPassword", "admin|" + DesEncryptToHex("wrong", svctest::kLoginKey)},
                      RefusedLogin{"UnknownAccount", "nobody|" + DesEncryptToHex("admin", svctest::kLoginKey)},
                      RefusedLogin{"NoBar", "admin"}, RefusedLogin{"BlanksAfterBar", "admin|   "},
                      RefusedLogin{"ThreePieces", "admin|" + DesEncryptToHex("admin", svctest::kLoginKey) + "|x"},
                      RefusedLogin{"Empty", ""},
                      RefusedLogin{"QuotedBar", "'admin|" + DesEncryptToHex("admin", svctest::kLoginKey) + "'"},
                      RefusedLogin{"InjectedQuote", "admin' or '1'='1|x' or '1'='1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two rows differ only in name and AccountStatus, so the login accepted with status 1 shows
// that status 2 refuses the other.
TEST_F(LoginTest, ADisabledAccountIsRefused) {
    Exec("insert into UserAccount(Username,UserPwd,AccountStatus) values('gone','" +
         DesEncryptToHex("pw", svctest::kLoginKey) + "',2)");
    Exec("insert into UserAccount(Username,UserPwd,AccountStatus) values('here','" +
         DesEncryptToHex("pw", svctest::kLoginKey) + "',1)");
    TestClient refused(Port());
    EXPECT_EQ(refused.Login("gone", "pw"), 1002);
    TestClient accepted(Port());
    EXPECT_EQ(accepted.Login("here", "pw"), 1001);
}

TEST_F(LoginTest, LeadingBlanksOfTheAccountAreDropped) {
    TestClient c(Port());
    EXPECT_EQ(LoginWithText(c, "   admin|" + AdminHex()), 1001);
    EXPECT_TRUE(
        svctest::Eventually([&] { return Count("select Onlinestatus from UserAccount where Username='admin'") == 1; }));
}

TEST_F(LoginTest, ALoginInTwoSegmentsIsReadWhenComplete) {
    TestClient c(Port());
    std::string message = rd::LoginMessage("admin", AdminHex());
    // With a four-byte length in front, the cut at 3 falls inside the length and the one at 9
    // right behind the account's five letters.
    c.Send(message.substr(0, 3));
    // The service cannot answer before the rest: the first bytes of the
    // reply must be the answer to the whole message.
    c.Send(message.substr(3, 6));
    c.Send(message.substr(9));
    EXPECT_EQ(c.ReadInt32(), 1001);
}

TEST_F(LoginTest, BytesSentAfterARefusedLoginAreNeverRun) {
    TestClient c(Port());
    // The delete leaves in the same send as the bad login, so it may already be waiting at the
    // service when the login is refused.
    c.Send(rd::LoginMessage("admin", "00") + rd::TextFrame(1, "delete from UserAccount"));
    EXPECT_EQ(c.ReadInt32(), 1002);
    EXPECT_TRUE(c.ClosedByPeer());
    EXPECT_EQ(Count("select count(*) from UserAccount"), 1);
}

TEST_F(LoginTest, AnImpossibleLoginLengthIsRefused) {
    TestClient c(Port());
    // In either byte order these four bytes are negative as a signed number and above four billion
    // as an unsigned one. No text follows, so the answer has to come from the length alone.
    c.Send(std::string("\xff\xff\xff\xfe", 4));
    EXPECT_EQ(c.ReadInt32(), 1002);
    EXPECT_TRUE(c.ClosedByPeer());
}

TEST_F(LoginTest, TheEndOfAConnectionMarksTheUserOffline) {
    TestClient c(Port());
    ASSERT_EQ(c.Login("admin", "admin"), 1001);
    // Command 0 without a body ends the session, and the service closes the link in answer.
    c.Send(rd::BareFrame(0));
    EXPECT_TRUE(c.ClosedByPeer());
    EXPECT_TRUE(
        svctest::Eventually([&] { return Count("select Onlinestatus from UserAccount where Username='admin'") == 0; }));
}

}  // namespace
