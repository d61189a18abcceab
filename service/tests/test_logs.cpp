// What the service's logs hold, and that they cannot grow without bound.
#include "remotedata/crypto/des.h"
#include "remotedata/protocol/protocol.h"
#include "testing/temp_folder.h"
#include "testing/service_fixture.h"
#include "service/service_log.h"
#include "testing/test_client.h"
#include "remotedata/text/text_codec.h"

using svctest::TestClient;
namespace fs = std::filesystem;

namespace {

// Every log file of the folder, concatenated.
std::string AllLogs(const fs::path& folder) {
    std::string all;
    // The search is for ".log" anywhere in the path, not for the extension, so rotated files such
    // as Error.log.log.1 are read too.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().string().find(".log") != std::string::npos) all += rdtest::ReadFileBytes(e.path());
    return all;
}

std::string DatedLog(const fs::path& folder) {
    std::string all;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // Eight characters and ".log" make 12, which leaves out mylog.log (9) and Error.log.log
        // (13). The size must be tested first, since substr(8) throws on a shorter name.
        if (name.size() == 12 && name.substr(8) == ".log") all += rdtest::ReadFileBytes(e.path());
    }
    return all;
}

TEST(ServiceLogTest, AFullFileIsRotatedAndOnlyTheKeptNumberOfFilesRemain) {
    const fs::path folder = svctest::FreshFolder("rotate");
    svc::ServiceLog log(folder, svc::LogLimits{200, 1000, 3});
    // Each text has 66 to 68 bytes, some 13,000 in all, while three files of 1000 bytes hold 3000
    // at most, so the oldest files must be dropped several times.
    for (int i = 0; i < 200; ++i) log.Error("line " + std::to_string(i) + std::string(60, '.'));
    const fs::path current = folder / "Error.log.log";
    for (const fs::path& f : {current, fs::path(current.string() + ".1"), fs::path(current.string() + ".2")}) {
        ASSERT_TRUE(fs::exists(f)) << f;
        EXPECT_LE(fs::file_size(f), 1000u) << f;
    }
    EXPECT_FALSE(fs::exists(current.string() + ".3"));
    // The newest line has to be in the current file, not in a rotated one; the dot after 199 is
    // the first of the padding.
    EXPECT_NE(rdtest::ReadFileBytes(current).find("line 199."), std::string::npos);
    fs::remove_all(folder);
}

TEST(ServiceLogTest, ALongTextKeepsItsFirstBytesAndSaysHowMuchWasLeftOff) {
    const fs::path folder = svctest::FreshFolder("cut");
    // The text of 5006 bytes is far over the limit of 100, while the file limit of 1 MiB keeps
    // rotation out of this test.
    svc::ServiceLog log(folder, svc::LogLimits{100, 1 << 20, 5});
    log.Mylog("start " + std::string(5000, 'x'));
    const std::string text = rdtest::ReadFileBytes(folder / "mylog.log");
    EXPECT_LT(text.size(), 200u);
    EXPECT_NE(text.find("start xxx"), std::string::npos);
    EXPECT_NE(text.find("more bytes"), std::string::npos);
    fs::remove_all(folder);
}

class ServiceLogContentTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
    }
};

TEST_F(ServiceLogContentTest, AFailedStatementOfAMegabyteLeavesALineOfAFewKilobytes) {
    TestClient c(Port());
    ASSERT_EQ(c.Login("admin", "admin"), 1001);
    // The engine names the statement's text in its message.
    const std::string sql = "select 1 + '" + std::string(1 << 20, 'x') + "'";
    std::string error;
    ASSERT_EQ(c.Exec(sql, &error), -1);
    // Without this check a short engine message would let the size check below pass with nothing
    // cut. The client gets the long message; only the log's copy is shortened.
    ASSERT_GT(error.size(), 100000u) << "the message no longer carries the statement";
    const std::string log = rdtest::ReadFileBytes(folder_ / "Error.log.log");
    ASSERT_FALSE(log.empty());
    // The log is read right after the reply, with no polling, so the service must write the line
    // before it answers.
    EXPECT_LT(log.size(), 8192u);
}

TEST_F(ServiceLogContentTest, LoginsAreLoggedByAccountAndNeverWithThePassword) {
    {
        // The inner block closes all three connections before the logs are read.
        TestClient ok(Port());
        ASSERT_EQ(ok.Login("admin", "admin"), 1001);
        TestClient wrong(Port());
        ASSERT_EQ(wrong.Login("admin", "Secret-Typo"), 1002);
        TestClient huge(Port());
        ASSERT_EQ(huge.Login(std::string(3000, 'A'), "pw"), 1002);
    }
    const std::string dated = DatedLog(folder_);
    EXPECT_NE(dated.find("username:'admin'"), std::string::npos) << dated;
    EXPECT_NE(dated.find("ClientValid:admin"), std::string::npos);
    EXPECT_NE(dated.find("ClientValidError:admin"), std::string::npos);
    // The account text of a login is bounded in the log.
    EXPECT_EQ(dated.find(std::string(200, 'A')), std::string::npos);
    // Together with the check above, this places the cut of the account text between 50 and 199
    // letters.
    EXPECT_NE(dated.find(std::string(50, 'A')), std::string::npos);
    const std::string all = AllLogs(folder_);
    // "admin|" would show up if the raw login text were logged, even when cut off before the hex.
    // The other entries are the passwords encrypted and the mistyped one in clear.
    for (const std::string& secret : {std::string("admin|"), DesEncryptToHex("admin", svctest::kLoginKey),
                                      DesEncryptToHex("Secret-Typo", svctest::kLoginKey), std::string("Secret-Typo")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

TEST_F(ServiceLogContentTest, AFailedCommandIsLoggedToErrorLogWithTheEngineMessage) {
    TestClient c(Port());
    ASSERT_EQ(c.Login("admin", "admin"), 1001);
    std::string error;
    ASSERT_EQ(c.Exec("insert into NoSuchTable values(1)", &error), -1);
    const std::string log = rdtest::ReadFileBytes(folder_ / "Error.log.log");
    // The message has to appear in the log exactly as the client received it, which works because
    // it is short enough not to be cut.
    EXPECT_NE(log.find(error), std::string::npos) << log;
    // The line is the date and time, the full-width colon and the message.
    EXPECT_NE(log.find(rd::AnsiFromUtf8("：")), std::string::npos);
}

}  // namespace
