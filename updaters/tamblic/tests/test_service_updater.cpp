/*
 * Runs the whole update against a real service process in a temporary folder. The fixture starts
 * the service, a test writes old files, downloads and the list, then RunServiceUpdate stops,
 * replaces and starts. Results are read from three places: the files on disk, the "marks" the
 * service leaves at each start and stop, and the collected log. The last test needs no service and
 * checks just how the program's arguments become a service registration.
 */
#include "updaters/tamblic/service_updater.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using tamblic::UpdateOutcome;

namespace {

// The stream is a temporary, so the file is closed and complete when the call returns. An existing
// file is emptied first, and missing parent folders are made.
void Put(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

// The service folder holds the stand-in service program and the files to
// replace; "TamblicFiles/" holds the downloaded copies, as the self-update leaves them.
class ServiceUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test programs that run at the same time
        // in separate folders.
        dir_ = fs::temp_directory_path() / ("tamblic-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would make the copy of the service
        // program below throw, because copy_file refuses an existing target.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "TamblicFiles");
        options_.folder = dir_;
        options_.downloadFolder = dir_ / "TamblicFiles";
        options_.service.name = "FAKESVC";
        options_.service.program = (dir_ / "FakeService").string();
        options_.service.args = {"--daemon", "--folder", dir_.string()};
        options_.service.pidFile = (dir_ / "FAKESVC.pid").string();
        // Without pauses a run takes no longer than the service needs. The 100 checks of 50 ms
        // still allow about 5 seconds for a change of state.
        options_.settle = options_.afterKill = options_.perFile = std::chrono::milliseconds(0);
        options_.stateChecks = 100;
        options_.checkMilliseconds = 50;
        // Lines gather in the fixture, so a test can search them for a reason or demand that
        // nothing was reported.
        options_.log = [this](const std::string& line) { log_ += line + "\n"; };
        // Each test works on its own copy, since some of them replace the program file.
        fs::copy_file(FAKE_SERVICE, options_.service.program);
        // A fatal failure here makes the framework skip the test body, so no test runs an update
        // without a service to stop. TearDown still runs.
        ASSERT_TRUE(Service().ControlWait(true, 100, 50));
    }
    void TearDown() override {
        // The service has to end before its folder goes. In the systemd test this stop also goes
        // through the script in that folder, which must therefore still exist.
        Service().ControlWait(false, 100, 50);
        fs::remove_all(dir_);
    }
    // Built afresh from the current options, so a test that sets a unit changes how later calls,
    // TearDown included, reach the service.
    platform::ServiceControl Service() const { return platform::ServiceControl(options_.service); }
    void WriteList(const std::string& text) { Put(dir_ / "up.cf", text); }
    std::string Marks() const { return rdtest::ReadFileBytes(dir_ / "marks"); }

    fs::path dir_;
    tamblic::UpdaterOptions options_;
    std::string log_;
};

TEST_F(ServiceUpdaterTest, WithoutAListNothingIsTouched) {
    // An unchanged process id together with the single "start" from SetUp proves that the service
    // was not restarted in between.
    int pid = Service().Pid();
    EXPECT_EQ(tamblic::RunServiceUpdate(options_), UpdateOutcome::NothingToDo);
    EXPECT_EQ(Service().Pid(), pid);
    EXPECT_EQ(Marks(), "start\n");
}

TEST_F(ServiceUpdaterTest, ListedFilesReplaceTheirNamesakesAndTheServiceRestarts) {
    // The old text is longer on purpose: a copy written over it without truncation would leave its
    // tail behind the new text.
    Put(dir_ / "a.dat", "old a, longer than the new one");
    Put(dir_ / "keep.dat", "untouched");
    Put(dir_ / "TamblicFiles" / "a.dat", "new a");
    Put(dir_ / "sub" / "a.dat", "old sub a");
    Put(dir_ / "TamblicFiles" / "sub" / "a.dat", "new sub a");
    // The program folder has no "sub/deeper" yet, so this file also checks that staging creates
    // missing target folders.
    Put(dir_ / "TamblicFiles" / "sub" / "deeper" / "b.dat", "new b");
    // A blank line in the middle is skipped; a subfolder's file lands in its
    // subfolder, so two files of one name stay apart.
    WriteList((dir_ / "TamblicFiles" / "a.dat").string() + "\r\n  \r\n" +
              (dir_ / "TamblicFiles" / "sub" / "a.dat").string() + "\r\n" +
              (dir_ / "TamblicFiles" / "sub" / "deeper" / "b.dat").string() + "\r\n");
    int before = Service().Pid();

    EXPECT_EQ(tamblic::RunServiceUpdate(options_), UpdateOutcome::Replaced) << log_;
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "a.dat"), "new a");
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "sub" / "a.dat"), "new sub a");
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "sub" / "deeper" / "b.dat"), "new b");
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "keep.dat"), "untouched");
    // The file went to "sub/deeper", so nothing of its bare name may appear at the top.
    EXPECT_FALSE(fs::exists(dir_ / "b.dat"));
    // The originals are dropped once the new service runs, while the list and the downloads below
    // stay where they were.
    EXPECT_FALSE(fs::exists(dir_ / ".tamblic-old"));
    EXPECT_TRUE(fs::exists(dir_ / "up.cf"));
    EXPECT_TRUE(fs::exists(dir_ / "TamblicFiles" / "a.dat"));
    EXPECT_EQ(Marks(), "start\nstop\nstart\n");
    EXPECT_NE(Service().Pid(), before);
    EXPECT_EQ(log_, "");
}

TEST_F(ServiceUpdaterTest, AMissingDownloadReplacesNothingAndRestartsTheOldService) {
    Put(dir_ / "a.dat", "old a");
    Put(dir_ / "TamblicFiles" / "a.dat", "new a");
    // The good file comes first, so it is already staged when copying "gone.dat" throws. That
    // leaves something for the updater to clean up.
    WriteList((dir_ / "TamblicFiles" / "a.dat").string() + "\r\n" + (dir_ / "TamblicFiles" / "gone.dat").string() +
              "\r\n");

    EXPECT_EQ(tamblic::RunServiceUpdate(options_), UpdateOutcome::Failed);
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "a.dat"), "old a");
    EXPECT_FALSE(fs::exists(dir_ / "gone.dat"));
    // Discard has to remove the copy staged before the failure.
    EXPECT_FALSE(fs::exists(dir_ / "a.dat.tamblic-new"));
    EXPECT_NE(log_.find("gone.dat"), std::string::npos) << log_;
    EXPECT_EQ(Service().State(), platform::ServiceState::Running);
    // The service is stopped before the files are staged, so even a run that replaces nothing
    // shows one stop and one new start.
    EXPECT_EQ(Marks(), "start\nstop\nstart\n");
}

TEST_F(ServiceUpdaterTest, AFileThatCannotBePlacedPutsTheEarlierOnesBack) {
    // "z.dat" is a folder with content: a file cannot be moved over it, and
    // that is found only after "a.dat" (earlier in name order) was placed.
    Put(dir_ / "a.dat", "old a");
    Put(dir_ / "z.dat" / "inside", "x");
    Put(dir_ / "TamblicFiles" / "a.dat", "new a");
    Put(dir_ / "TamblicFiles" / "z.dat", "new z");
    // The list names "z.dat" first, yet "a.dat" is placed first because the staged files are kept
    // in a map sorted by path. Staging "z.dat" itself succeeds, as its copy gets a suffixed name
    // beside the folder.
    WriteList((dir_ / "TamblicFiles" / "z.dat").string() + "\n" + (dir_ / "TamblicFiles" / "a.dat").string() + "\n");

    EXPECT_EQ(tamblic::RunServiceUpdate(options_), UpdateOutcome::Failed);
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "a.dat"), "old a");
    // Commit throws before it moves the folder aside, so the content never leaves its place.
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "z.dat" / "inside"), "x");
    EXPECT_FALSE(fs::exists(dir_ / ".tamblic-old"));
    EXPECT_NE(log_.find("cannot replace"), std::string::npos) << log_;
    EXPECT_EQ(Service().State(), platform::ServiceState::Running);
}

// The service program itself is replaced by its download, which carries no
// mode: the new program must still start.
TEST_F(ServiceUpdaterTest, AReplacedProgramKeepsItsModeAndTheNewVersionRuns) {
    const fs::path download = dir_ / "TamblicFiles" / "FakeService";
    fs::copy_file(FAKE_SERVICE, download);
    // The added text makes the download differ from the installed program, so the byte comparison
    // below can tell a replacement from the old file.
    std::ofstream(download, std::ios::binary | std::ios::app) << "new version";
    // Mode 0644 has no execute bit. The start would fail if Commit did not give the staged copy
    // the mode of the file it replaces.
    fs::permissions(download,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    // Taken before the run, because afterwards the path names the new file.
    const auto mode = fs::status(options_.service.program).permissions();
    WriteList(download.string() + "\n");
    int before = Service().Pid();

    EXPECT_EQ(tamblic::RunServiceUpdate(options_), UpdateOutcome::Replaced) << log_;
    EXPECT_EQ(rdtest::ReadFileBytes(options_.service.program), rdtest::ReadFileBytes(download));
    EXPECT_EQ(fs::status(options_.service.program).permissions(), mode);
    EXPECT_EQ(Service().State(), platform::ServiceState::Running);
    EXPECT_NE(Service().Pid(), before);
    EXPECT_EQ(Marks(), "start\nstop\nstart\n");
}

// The new program is in place but does not start: the old files come back,
// the old service runs again and the run reports the failure.
TEST_F(ServiceUpdaterTest, ANewVersionThatDoesNotStartIsRolledBack) {
    Put(dir_ / "a.dat", "old a");
    Put(dir_ / "TamblicFiles" / "a.dat", "new a");
    // This program gets the old one's execute bit, starts and ends at once, so the service is not
    // running when the wait is over.
    Put(dir_ / "TamblicFiles" / "FakeService", "#!/bin/sh\nexit 1\n");
    const std::string oldProgram = rdtest::ReadFileBytes(options_.service.program);
    WriteList((dir_ / "TamblicFiles" / "a.dat").string() + "\n" + (dir_ / "TamblicFiles" / "FakeService").string() +
              "\n");

    EXPECT_EQ(tamblic::RunServiceUpdate(options_), UpdateOutcome::Failed);
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "a.dat"), "old a");
    EXPECT_EQ(rdtest::ReadFileBytes(options_.service.program), oldProgram);
    EXPECT_EQ(Service().State(), platform::ServiceState::Running);
    // The failing program writes no mark. The three lines are the start in SetUp, the stop before
    // the update and the start of the restored program.
    EXPECT_EQ(Marks(), "start\nstop\nstart\n");
    EXPECT_FALSE(fs::exists(dir_ / ".tamblic-old"));
    EXPECT_NE(log_.find("did not start"), std::string::npos) << log_;
}

// Under systemd the service is stopped and started through systemctl, so
// that systemd keeps watching it; a stand-in systemctl records the calls and
// does what systemd would.
TEST_F(ServiceUpdaterTest, UnderSystemdTheUnitIsStoppedAndStartedThroughSystemctl) {
    const fs::path systemctl = dir_ / "systemctl";
    // On "start" the shell turns into the service program; on "stop" it signals the process named
    // in the pid file. SetUp started the service directly, but with the same pid file, so the
    // first stop finds it.
    Put(systemctl, "#!/bin/sh\necho \"$@\" >> '" + (dir_ / "calls").string() + "'\n" +
                       "case \"$1\" in\n"
                       "start) exec '" +
                       options_.service.program + "' --daemon --folder '" + dir_.string() +
                       "';;\n"
                       "stop) kill \"$(cat '" +
                       options_.service.pidFile +
                       "')\";;\n"
                       "esac\n");
    // Put creates a plain file, and the script has to be executable to be called.
    fs::permissions(systemctl, fs::perms::owner_all);
    options_.service.systemdUnit = "corva-test.service";
    options_.service.systemctl = systemctl.string();
    Put(dir_ / "a.dat", "old a");
    Put(dir_ / "TamblicFiles" / "a.dat", "new a");
    WriteList((dir_ / "TamblicFiles" / "a.dat").string() + "\n");

    EXPECT_EQ(tamblic::RunServiceUpdate(options_), UpdateOutcome::Replaced) << log_;
    // Exactly one stop and one start: ending leftover processes does not go through systemctl.
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "calls"), "stop corva-test.service\nstart corva-test.service\n");
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "a.dat"), "new a");
    EXPECT_EQ(Service().State(), platform::ServiceState::Running);
}

// One row: the arguments given, then the pid file, service arguments and unit expected from them.
struct ArgumentsCase {
    std::vector<std::string> args;
    std::string pidFile;
    std::vector<std::string> serviceArgs;
    std::string unit;
};

TEST(TamblicArguments, NameTheDataFolderAndTheUnitOfTheService) {
    const fs::path program = "/opt/corva/service";
    const ArgumentsCase cases[] = {
        {{}, "/opt/corva/service/ICCORVA.pid", {"--daemon"}, ""},
        {{"--folder", "/var/lib/corva"}, "/var/lib/corva/ICCORVA.pid", {"--daemon", "--folder", "/var/lib/corva"}, ""},
        {{"--unit", "corvaservice.service"}, "/opt/corva/service/ICCORVA.pid", {"--daemon"}, "corvaservice.service"},
    };
    for (const auto& c : cases) {
        const auto r = tamblic::ServiceOfArguments(program, c.args);
        // The same in each row: a data folder moves the pid file and is passed on, but the program
        // stays in the program folder.
        EXPECT_EQ(r.program, "/opt/corva/service/CorvaService");
        EXPECT_EQ(r.pidFile, c.pidFile);
        EXPECT_EQ(r.args, c.serviceArgs);
        EXPECT_EQ(r.systemdUnit, c.unit);
    }
    // An option without its value, such as a closing "--folder", takes the same branch and throws
    // too.
    EXPECT_THROW(tamblic::ServiceOfArguments(program, {"--bogus"}), std::invalid_argument);
}

}  // namespace
