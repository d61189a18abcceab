/*
 * Runs the fake service as real processes and checks service control, pid files and process
 * functions against it. Each fixture test has its own folder for the pid file and the marks, whose
 * text shows which handlers ran and in what order. The tests outside the fixture need no service:
 * they try a program that does not exist and parse cgroup texts.
 */
#include "platform/service/pid_file.h"
#include "platform/service/process.h"
#include "platform/service/service_control.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using platform::ServiceControl;
using platform::ServiceRegistration;
using platform::ServiceState;

namespace {

class ServiceControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test programs that run side by side out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("svcctl-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Stops a daemon the test left running, waiting up to 20 times 100 ms. This must precede
        // the removal, since the pid file in the folder is the only way to find it.
        ServiceControl(Registration()).ControlWait(false, 20, 100);
        fs::remove_all(dir_);
    }
    ServiceRegistration Registration(std::vector<std::string> extra = {}) const {
        ServiceRegistration r;
        r.name = "FAKESVC";
        r.program = FAKE_SERVICE;
        // The folder is passed explicitly because the fake service otherwise uses its current
        // directory.
        r.args = {"--daemon", "--folder", dir_.string()};
        r.args.insert(r.args.end(), extra.begin(), extra.end());
        r.pidFile = (dir_ / "FAKESVC.pid").string();
        return r;
    }
    // Empty when no handler has run yet and the file does not exist.
    std::string Marks() const {
        std::ifstream in(dir_ / "marks");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(ServiceControlTest, StartStatusAndStopRunTheHandlersInOrder) {
    ServiceControl control(Registration());
    EXPECT_EQ(control.State(), ServiceState::Stopped);
    ASSERT_TRUE(control.ControlWait(true, 10, 100));
    // ControlWait also returns true when its limit runs out, so the state needs its own check.
    EXPECT_EQ(control.State(), ServiceState::Running);
    int pid = control.Pid();
    EXPECT_GT(pid, 0);
    EXPECT_EQ(Marks(), "start\n");

    ASSERT_TRUE(control.ControlWait(false, 50, 100));
    EXPECT_EQ(control.State(), ServiceState::Stopped);
    // Uses the id saved before the stop, as Pid() gives 0 by now.
    EXPECT_FALSE(platform::ProcessAlive(pid));
    EXPECT_EQ(Marks(), "start\nstop\n");
    EXPECT_FALSE(fs::exists(dir_ / "FAKESVC.pid"));
}

TEST_F(ServiceControlTest, AFailedStartIsReportedAndLeavesNoPidFile) {
    ServiceControl control(Registration({"--fail"}));
    // The launcher exits with 1 after the daemon's 'n' verdict, and Start turns that into false.
    EXPECT_FALSE(control.Start());
    EXPECT_EQ(control.State(), ServiceState::Stopped);
    EXPECT_FALSE(fs::exists(dir_ / "FAKESVC.pid"));
    // What the failed start brought up was taken down again.
    EXPECT_EQ(Marks(), "start\nstop\n");
}

TEST_F(ServiceControlTest, StartingARunningServiceSendsNoSecondStart) {
    ServiceControl control(Registration());
    ASSERT_TRUE(control.ControlWait(true, 10, 100));
    int pid = control.Pid();
    // The state is already the wanted one, so no request goes out; the same id and the single mark
    // below show it.
    ASSERT_TRUE(control.ControlWait(true, 10, 100));
    EXPECT_EQ(control.Pid(), pid);
    EXPECT_EQ(Marks(), "start\n");
    // Run directly, a second instance refuses to start beside the first.
    EXPECT_EQ(platform::RunAndWait(FAKE_SERVICE, {"--folder", dir_.string()}), 1);
}

TEST_F(ServiceControlTest, AStalePidFileCountsAsStopped) {
    // Yields an id that was real a moment ago: the child exits at once and is reaped, so not even
    // a zombie is left under it.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status;
    ::waitpid(child, &status, 0);
    std::ofstream(dir_ / "FAKESVC.pid") << child << '\n';
    ServiceControl control(Registration());
    EXPECT_EQ(control.State(), ServiceState::Stopped);
    // The stale file must not block the new instance either, whose own check uses the same
    // RunningPid.
    ASSERT_TRUE(control.ControlWait(true, 10, 100));
    EXPECT_EQ(control.State(), ServiceState::Running);
}

TEST_F(ServiceControlTest, KillProcessByNameEndsEveryInstanceOfAProgram) {
    // A copy under its own name keeps the search from matching, and the kill from ending, fake
    // services of other tests.
    fs::path copy = dir_ / "KillMeTwice";
    fs::copy_file(FAKE_SERVICE, copy);
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    // Without "--daemon" each process stays the one StartDetached made. Separate folders mean
    // separate pid files; with a shared one the second instance could refuse to run.
    ASSERT_TRUE(platform::StartDetached(copy.string(), {"--folder", (dir_ / "a").string()}, dir_.string()));
    ASSERT_TRUE(platform::StartDetached(copy.string(), {"--folder", (dir_ / "b").string()}, dir_.string()));
    std::vector<int> pids;
    // Waits at most 200 times 20 ms, about 4 seconds, and searches in lower case to cover the
    // case-blind match.
    for (int i = 0; i < 200 && pids.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pids = platform::FindProcessesByName("killmetwice");
    }
    ASSERT_EQ(pids.size(), 2u);
    // Kills by full path, while the searches around it use the bare file name.
    EXPECT_TRUE(platform::KillProcessByName(copy.string()));
    // A killed process may take a moment to vanish from the list.
    for (int i = 0; i < 200 && !platform::FindProcessesByName("KillMeTwice").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(platform::FindProcessesByName("KillMeTwice").empty());
    EXPECT_FALSE(platform::KillProcessByName("KillMeTwice"));
}

TEST(ProcessTest, StartDetachedReportsAMissingProgram) {
    EXPECT_FALSE(platform::StartDetached("/nonexistent/program", {}, "/"));
    // The fork succeeds and only the exec fails, hence 127 and not -1.
    EXPECT_EQ(platform::RunAndWait("/nonexistent/program", {}), 127);
}

}  // namespace

namespace {

// The cases cover a unit at the end of the path, one with a subgroup below it, a legacy layout
// whose first line is skipped, and texts without a service, which give an empty name.
TEST(SystemdUnit, IsTheInnermostServiceOfTheSystemdCgroup) {
    const struct {
        const char* cgroup;
        const char* unit;
    } cases[] = {
        {"0::/system.slice/corvaservice.service\n", "corvaservice.service"},
        {"0::/system.slice/corvaservice.service/payload\n", "corvaservice.service"},
        {"12:cpu:/x\n1:name=systemd:/system.slice/corva@2.service\n", "corva@2.service"},
        {"0::/user.slice/user-1000.slice/session-3.scope\n", ""},
        {"0::/\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::SystemdUnitOfCgroup(c.cgroup), c.unit) << c.cgroup;
}

}  // namespace
