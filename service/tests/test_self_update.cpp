// The self-update against a feed served on loopback: the checks before
// anything is replaced, and the whole road through the service updater.
#include "testing/feed_server.h"
#include "service/http_fetch.h"
#include "remotedata/crypto/md5.h"
#include "platform/service/pid_file.h"
#include "platform/service/process.h"
#include "platform/service/service_control.h"
#include "testing/temp_folder.h"
#include "testing/service_fixture.h"
#include "service/service_log.h"
#include "service/srv_client.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using svctest::FeedServer;

namespace {

// Runs TSrvClient::CheckUpdate against a feed that the test serves itself, then the real service
// together with the real updater. Md5 and Feed build the XML that lists files with their digests.
// In SelfUpdateTest, Check publishes such a feed, runs one check and returns its outcome, while a
// script stands in for the updater and stops_ counts the requests to stop. The SelfUpdateRoad
// tests copy the programs into new folders, start the service through platform::ServiceControl and
// follow the update by its files, log and process id.
std::string Md5(const std::string& s) {
    return MD5DigestToHex(MD5OfBytes(s));
}

struct Entry {
    std::string path, content;
    std::string md5;  // empty: the content's own
};

// Nothing is escaped, so paths and addresses must not contain XML markup characters. A digest set
// in the entry goes before the computed one, which lets a test promise a digest that the content
// does not have.
std::string Feed(int version, const std::string& remote, const std::vector<Entry>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Update><Version>" + std::to_string(version) +
                      "</Version><RemoteLocation>" + remote + "</RemoteLocation><Files>";
    for (const auto& e : entries)
        xml += "<File><Path>" + e.path + "</Path><MD5>" + (e.md5.empty() ? Md5(e.content) : e.md5) + "</MD5></File>";
    return xml + "</Files></Update>";
}

class SelfUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test, so the tests of this fixture do not share
        // files.
        folder_ = svctest::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        log_ = std::make_unique<svc::ServiceLog>(folder_);
        // A stand-in updater that only notes that it ran.
        svctest::PutFile(folder_ / "Tamblic", "#!/bin/sh\necho ran \"$@\" > \"$(dirname \"$0\")/updater-ran\"\n");
        // Without the execute permission the script could not be started as a program.
        fs::permissions(folder_ / "Tamblic", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Serves each entry's content under /files/, publishes a feed that points there and runs a
    // single check with a new client. The feed's version defaults to 5, so an own version of 5 is
    // up to date and 4 is behind.
    TSrvClient::Outcome Check(int ownVersion, const std::vector<Entry>& entries, int feedVersion = 5) {
        for (const auto& e : entries) feed_.Serve("/files/" + e.path, e.content);
        feed_.Serve("/tools/corvaservice.xml", Feed(feedVersion, feed_.Base() + "files/", entries));
        // The callback only counts, so a test can tell whether a stop was asked for and how often.
        TSrvClient client(folder_, feed_.Base(), *log_, [this] { ++stops_; });
        client.SetOwnVersion(ownVersion);
        // The feed on loopback speaks plain HTTP.
        client.SetAllowPlainHttp(true);
        client.SetUpdaterArguments(updaterArgs_);
        return client.CheckUpdate();
    }

    fs::path folder_;
    std::unique_ptr<svc::ServiceLog> log_;
    FeedServer feed_;
    int stops_ = 0;
    std::vector<std::string> updaterArgs_;
};

TEST_F(SelfUpdateTest, AnEqualVersionChangesNothing) {
    // a.dat is listed but absent from the folder, and still nothing is fetched: with equal
    // versions the file list does not matter.
    EXPECT_EQ(Check(5, {{"a.dat", "new a"}}), TSrvClient::Outcome::UpToDate);
    EXPECT_FALSE(fs::exists(folder_ / "Tamblic1"));
    EXPECT_FALSE(fs::exists(folder_ / "up.cf"));
    EXPECT_FALSE(fs::exists(folder_ / "a.dat"));
    EXPECT_EQ(stops_, 0);
}

TEST_F(SelfUpdateTest, ANewerVersionWithEveryFileCurrentDoesNotStopTheService) {
    svctest::PutFile(folder_ / "a.dat", "same");
    // The version is newer, but the digest of the local a.dat already matches, so there is nothing
    // to download and no reason to stop.
    EXPECT_EQ(Check(4, {{"a.dat", "same"}}), TSrvClient::Outcome::NothingDownloaded);
    EXPECT_FALSE(fs::exists(folder_ / "up.cf"));
    EXPECT_EQ(stops_, 0);
}

TEST_F(SelfUpdateTest, TwoChangedFilesAreListedLaterEntryFirstAndTheUpdaterStarts) {
    svctest::PutFile(folder_ / "a.dat", "old a");
    svctest::PutFile(folder_ / "b.dat", "same b");
    svctest::PutFile(folder_ / "c.dat", "old c");
    EXPECT_EQ(Check(4, {{"a.dat", "new a"}, {"b.dat", "same b"}, {"c.dat", "new c"}}),
              TSrvClient::Outcome::UpdaterStarted);
    // The list holds full paths in the download folder, one to a line with CRLF ends, and the last
    // feed entry comes first: c.dat, then a.dat. The unchanged b.dat is left out.
    EXPECT_EQ(rdtest::ReadFileBytes(folder_ / "up.cf"),
              (folder_ / TSrvClient::kDownloadFolder / "c.dat").string() + "\r\n" +
                  (folder_ / TSrvClient::kDownloadFolder / "a.dat").string() + "\r\n");
    EXPECT_EQ(rdtest::ReadFileBytes(folder_ / TSrvClient::kDownloadFolder / "a.dat"), "new a");
    EXPECT_FALSE(fs::exists(folder_ / TSrvClient::kDownloadFolder / "b.dat"));
    // The service's own files are left to the updater.
    EXPECT_EQ(rdtest::ReadFileBytes(folder_ / "a.dat"), "old a");
    EXPECT_TRUE(fs::exists(folder_ / "Tamblic1"));
    // The updater runs as a process of its own, so its mark may appear after CheckUpdate has
    // returned.
    EXPECT_TRUE(svctest::Eventually([&] { return fs::exists(folder_ / "updater-ran"); }));
    EXPECT_EQ(stops_, 1);
}

TEST_F(SelfUpdateTest, AFileWithTheWrongMd5ReplacesNothing) {
    svctest::PutFile(folder_ / "a.dat", "old a");
    // a.dat is in order and comes first; b.dat is promised with the digest of another text. One
    // mismatch refuses the whole update, and a.dat may not stay in the download folder either.
    EXPECT_EQ(Check(4, {{"a.dat", "new a"}, {"b.dat", "tampered", Md5("what the feed promised")}}),
              TSrvClient::Outcome::Refused);
    EXPECT_FALSE(fs::exists(folder_ / "up.cf"));
    EXPECT_FALSE(fs::exists(folder_ / "Tamblic1"));
    EXPECT_FALSE(fs::exists(folder_ / TSrvClient::kDownloadFolder / "a.dat"));
    EXPECT_EQ(rdtest::ReadFileBytes(folder_ / "a.dat"), "old a");
    EXPECT_EQ(stops_, 0);
    EXPECT_NE(rdtest::ReadFileBytes(folder_ / "mylog.log").find("wrong MD5"), std::string::npos);
}

TEST_F(SelfUpdateTest, PathsOutsideTheProgramFolderAreRefused) {
    // Four ways out of the folder: a parent step, an absolute path, a climb hidden behind a
    // subfolder (sub/../../ ends one level above the folder), and a backslash, which is an
    // ordinary character in Linux file names and so needs its own check.
    for (const std::string& path : {std::string("../escape.dat"), std::string("/tmp/escape.dat"),
                                    std::string("sub/../../escape.dat"), std::string("..\\escape.dat")}) {
        // The content is served and its digest matches, so the path alone is the ground for
        // refusal.
        EXPECT_EQ(Check(4, {{path, "x"}}), TSrvClient::Outcome::Refused) << path;
    }
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "escape.dat"));
    EXPECT_FALSE(fs::exists(folder_ / "up.cf"));
    EXPECT_EQ(stops_, 0);
}

TEST_F(SelfUpdateTest, AnUnreachableOrBrokenFeedIsLoggedAndChangesNothing) {
    feed_.Serve("/tools/corvaservice.xml", "<not xml");
    TSrvClient client(folder_, feed_.Base(), *log_, [this] { ++stops_; });
    client.SetAllowPlainHttp(true);
    // A feed that does not parse ends as an outcome, not as an exception to the caller; the
    // unreachable address below must end the same way.
    EXPECT_EQ(client.CheckUpdate(), TSrvClient::Outcome::Refused);
    const svctest::RefusingPort refusing;
    TSrvClient nowhere(folder_, refusing.Url(), *log_, [this] { ++stops_; });
    nowhere.SetAllowPlainHttp(true);
    EXPECT_EQ(nowhere.CheckUpdate(), TSrvClient::Outcome::Refused);
    EXPECT_EQ(stops_, 0);
    EXPECT_FALSE(fs::exists(folder_ / "up.cf"));
}

// What replaces programs must come authenticated: without the setting, a
// plain-HTTP feed is not even asked, and neither is a plain-HTTP file address
// of an HTTPS feed.
TEST_F(SelfUpdateTest, PlainHttpIsRefusedUnlessTheSettingAllowsIt) {
    // The feed is complete and newer than the client's version, so the plain-HTTP address is all
    // that stands against the update.
    feed_.Serve("/tools/corvaservice.xml", Feed(5, feed_.Base() + "files/", {{"a.dat", "new a"}}));
    feed_.Serve("/files/a.dat", "new a");
    TSrvClient client(folder_, feed_.Base(), *log_, [this] { ++stops_; });
    client.SetOwnVersion(4);
    EXPECT_EQ(client.CheckUpdate(), TSrvClient::Outcome::Refused);
    // No request at all means that the address was refused before a connection was made to ask for
    // the feed.
    EXPECT_EQ(feed_.Requests(), 0);
    EXPECT_NE(rdtest::ReadFileBytes(folder_ / "mylog.log").find("HTTPS only"), std::string::npos);
    EXPECT_THROW(svc::HttpGet(feed_.Base() + "files/a.dat"), std::runtime_error);
    // The second argument lets plain HTTP through but no other scheme: ftp is refused even with
    // it.
    EXPECT_THROW(svc::HttpGet("ftp://127.0.0.1/a.dat", true), std::runtime_error);
    EXPECT_EQ(svc::HttpGet(feed_.Base() + "files/a.dat", true).body, "new a");
    EXPECT_FALSE(fs::exists(folder_ / "up.cf"));
    EXPECT_EQ(stops_, 0);
}

TEST_F(SelfUpdateTest, TheUpdaterIsToldHowToStartTheServiceAgain) {
    svctest::PutFile(folder_ / "a.dat", "old a");
    // The arguments must reach the updater unchanged and in this order; the script writes them
    // down after the word "ran".
    updaterArgs_ = {"--folder", "/var/lib/corva", "--unit", "corvaservice.service"};
    EXPECT_EQ(Check(4, {{"a.dat", "new a"}}), TSrvClient::Outcome::UpdaterStarted);
    // Waits for content and not just for the file, because the shell creates the file for the
    // redirection before echo writes to it.
    EXPECT_TRUE(svctest::Eventually([&] { return rdtest::ReadFileBytes(folder_ / "updater-ran").size() > 0; }));
    EXPECT_EQ(rdtest::ReadFileBytes(folder_ / "updater-ran"),
              "ran --folder /var/lib/corva --unit corvaservice.service\n");
}

// The whole road with the real programs: the service finds a newer version,
// starts the updater and stops; the updater replaces exactly the changed
// files and starts the service again.
TEST(SelfUpdateRoad, ANewerVersionReplacesTheChangedFilesAndRestartsTheService) {
    if (std::string(TAMBLIC_PROGRAM).empty()) GTEST_SKIP() << "the service updater is not built";
    const fs::path folder = svctest::FreshFolder("road");
    svctest::ServiceProcessGuard guard(folder);
    fs::copy_file(CORVA_SERVICE_PROGRAM, folder / "CorvaService");
    fs::copy_file(TAMBLIC_PROGRAM, folder / "Tamblic");
    svctest::PutFile(folder / "a.dat", "old a");
    svctest::PutFile(folder / "b.dat", "old b");
    svctest::PutFile(folder / "c.dat", "same c");
    FeedServer feed;
    feed.Serve("/files/a.dat", "new a");
    feed.Serve("/files/b.dat", "new b");
    feed.Serve("/files/c.dat", "same c");
    // The programs carry version 1.0.0, read as 100.
    feed.Serve("/tools/corvaservice.xml",
               Feed(101, feed.Base() + "files/", {{"a.dat", "new a"}, {"b.dat", "new b"}, {"c.dat", "same c"}}));
    // Written before the service starts. The feed on loopback speaks plain HTTP, so without
    // AllowPlainHttp=1 the service would refuse it.
    svctest::PutFile(folder / "sys.ini",
                     "[System]\r\nServerPort=0\r\nAllowPlainHttp=1\r\nUpdateServer=" + feed.Base() + "\r\n");

    platform::ServiceControl service(
        platform::ServiceRegistration::InFolder("ICCORVA", folder.string(), "CorvaService"));
    ASSERT_TRUE(service.Start());
    // A later process id that differs from this one is the sign that the service was started
    // again.
    const int first = service.Pid();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(svctest::Eventually([&] { return rdtest::ReadFileBytes(folder / "a.dat") == "new a"; }));
    EXPECT_TRUE(svctest::Eventually([&] { return service.Pid() > 0 && service.Pid() != first; }));
    // These need no polling: the updater replaces the files before it starts the service, and the
    // new process has been seen by now.
    EXPECT_EQ(rdtest::ReadFileBytes(folder / "b.dat"), "new b");
    EXPECT_EQ(rdtest::ReadFileBytes(folder / "c.dat"), "same c");
    EXPECT_FALSE(platform::ProcessAlive(first));
    // The restarted service finds every file current and keeps running.
    EXPECT_TRUE(svctest::Eventually([&] {
        // The update brought no new program, so the restarted service still reads 100 against the
        // feed's 101 and compares the files again. Their digests now match, which is what keeps it
        // from updating over and over.
        return rdtest::ReadFileBytes(folder / "mylog.log").find("every file is current") != std::string::npos;
    }));
    // Still running after that check, so finding every file current did not lead to another stop.
    EXPECT_GT(service.Pid(), 0);
    service.ControlWait(false, 50, 100);
    EXPECT_EQ(service.State(), platform::ServiceState::Stopped);
}

// With a data folder of its own, the service updates its program folder: the
// program itself arrives (without a mode) and is the one that runs after the
// update, started with the same data folder.
TEST(SelfUpdateRoad, WithADataFolderTheProgramFolderIsUpdatedAndTheNewProgramRuns) {
    if (std::string(TAMBLIC_PROGRAM).empty()) GTEST_SKIP() << "the service updater is not built";
    const fs::path program = svctest::FreshFolder("road-program");
    const fs::path data = svctest::FreshFolder("road-data");
    svctest::ServiceProcessGuard programGuard(program);
    svctest::ServiceProcessGuard dataGuard(data);
    fs::copy_file(CORVA_SERVICE_PROGRAM, program / "CorvaService");
    fs::copy_file(TAMBLIC_PROGRAM, program / "Tamblic");
    // The file lies in a subfolder, so the feed's relative path has to be kept on download and on
    // replacement.
    svctest::PutFile(program / "sub" / "c.dat", "old c");
    // A new build: the same program with other bytes, so its digest differs.
    const std::string newService = rdtest::ReadFileBytes(CORVA_SERVICE_PROGRAM) + "new build";
    FeedServer feed;
    // The loader goes by the program's headers and ignores bytes added after its end, so this file
    // runs like the one it replaces.
    feed.Serve("/files/CorvaService", newService);
    feed.Serve("/files/sub/c.dat", "new c");
    feed.Serve("/tools/corvaservice.xml",
               Feed(101, feed.Base() + "files/", {{"CorvaService", newService}, {"sub/c.dat", "new c"}}));
    svctest::PutFile(data / "sys.ini",
                     "[System]\r\nServerPort=0\r\nAllowPlainHttp=1\r\nUpdateServer=" + feed.Base() + "\r\n");

    platform::ServiceRegistration reg =
        platform::ServiceRegistration::InFolder("ICCORVA", data.string(), "CorvaService");
    // The registration is made for the data folder, but the program lies elsewhere, so its path is
    // set separately.
    reg.program = (program / "CorvaService").string();
    // The updater has to start the new program with the same data folder; the log that is awaited
    // below is the one in that folder.
    reg.args = {"--daemon", "--folder", data.string()};
    platform::ServiceControl service(reg);
    ASSERT_TRUE(service.Start());
    const int first = service.Pid();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(svctest::Eventually([&] { return service.Pid() > 0 && service.Pid() != first; }));
    // The new program runs and finds every file current.
    EXPECT_TRUE(svctest::Eventually(
        [&] { return rdtest::ReadFileBytes(data / "mylog.log").find("every file is current") != std::string::npos; }));
    // Taken after the log line has appeared, when the new process has finished its own check.
    const int second = service.Pid();
    ASSERT_GT(second, 0);
    EXPECT_EQ(rdtest::ReadFileBytes(program / "CorvaService"), newService);
    // The feed carries no mode, so the new file has to end up with the permissions of the program
    // it replaces; without the execute bit it could not be started.
    EXPECT_EQ(fs::status(program / "CorvaService").permissions(), fs::status(CORVA_SERVICE_PROGRAM).permissions());
    // On Linux this link names the file that the process is running, so it shows that the restart
    // used the replaced program in the program folder.
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(second) + "/exe"), program / "CorvaService");
    EXPECT_EQ(rdtest::ReadFileBytes(program / "sub" / "c.dat"), "new c");
    EXPECT_TRUE(fs::exists(program / "up.cf"));
    // The list, the downloads and the updater's copy belong beside the program; the data folder
    // must hold none of them.
    for (const char* own : {"up.cf", "TamblicFiles", "Tamblic1", "CorvaService"})
        EXPECT_FALSE(fs::exists(data / own)) << own;
    // Stops the service before the test ends, so that no process goes on working in the two
    // folders.
    service.ControlWait(false, 50, 100);
    EXPECT_EQ(service.State(), platform::ServiceState::Stopped);
}

}  // namespace
