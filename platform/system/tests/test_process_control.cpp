/*
 * Starts real child processes from copies of /bin/sleep and checks which of them are ended by
 * path. Start launches a copy and waits until its path is visible; the test then calls
 * TerminateProcessesByPath and asks through waitpid whether the child was killed or still runs.
 * The children belong to this process, so a killed one stays a zombie until the test reaps it.
 */
#include "platform/system/process_control.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class ProcessControl : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("corva_process_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Two programs with the same bytes under different paths: only the
        // path decides which processes are ended.
        fs::copy_file("/bin/sleep", dir_ / "client", fs::copy_options::overwrite_existing);
        fs::copy_file("/bin/sleep", dir_ / "other", fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        for (pid_t pid : started_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(dir_);
    }

    pid_t Start(const fs::path& program) {
        std::string path = program.string();
        char seconds[] = "600";
        // argv needs writable strings, hence the local copies of the path and the number; the
        // child sleeps 600 seconds, far longer than a test needs.
        char* argv[] = {path.data(), seconds, nullptr};
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
        started_.push_back(pid);
        // The child runs the program only once exec is done; until then it
        // still shows this test's program.
        while (platform::ProcessExePath(pid) != fs::canonical(program).string()) ::usleep(1000);
        return pid;
    }

    // True once the child has been ended by a signal (reaped here).
    static bool KilledBySignal(pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status);
    }

    // With WNOHANG, waitpid answers 0 while the child exists and has not ended, and its id once it
    // has.
    static bool Running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

    fs::path dir_;
    std::vector<pid_t> started_;
};

TEST_F(ProcessControl, EndsEveryProcessOfThePathAndNoOther) {
    pid_t first = Start(dir_ / "client");
    pid_t second = Start(dir_ / "client");
    pid_t other = Start(dir_ / "other");

    // Both children are still unreaped here, so this passes only because a zombie counts as ended;
    // otherwise the wait would run into its ten-second limit and report them.
    EXPECT_TRUE(platform::TerminateProcessesByPath((dir_ / "client").string()).empty());

    EXPECT_TRUE(KilledBySignal(first));
    EXPECT_TRUE(KilledBySignal(second));
    EXPECT_TRUE(Running(other));
}

TEST_F(ProcessControl, PathThroughALinkOrDotsMatchesTheProgram) {
    // The link lies beside the test folder, not in it, so TearDown does not remove it and the test
    // has to.
    fs::create_directory_symlink(dir_, dir_.string() + "_link");
    pid_t pid = Start(dir_ / "client");

    platform::TerminateProcessesByPath(dir_.string() + "_link/./client");

    EXPECT_TRUE(KilledBySignal(pid));
    fs::remove(dir_.string() + "_link");
}

TEST_F(ProcessControl, ProgramReplacedOnDiskIsStillFoundByItsPath) {
    pid_t pid = Start(dir_ / "client");
    fs::remove(dir_ / "client");
    fs::copy_file("/bin/sleep", dir_ / "client");

    // The kernel now shows the old file's path with " (deleted)" at the end, which ProcessExePath
    // strips. The new copy at the same path lets the wanted path resolve again.
    EXPECT_EQ(platform::ProcessExePath(pid), (fs::canonical(dir_) / "client").string());
    platform::TerminateProcessesByPath((dir_ / "client").string());
    EXPECT_TRUE(KilledBySignal(pid));
}

TEST_F(ProcessControl, LetterCaseOfThePathCounts) {
    pid_t pid = Start(dir_ / "client");
    platform::TerminateProcessesByPath((dir_ / "CLIENT").string());
    EXPECT_TRUE(Running(pid));
}

TEST_F(ProcessControl, UnreadableOrMissingProcessesGiveNoPath) {
    EXPECT_EQ(platform::ProcessExePath(-1), "");
    // 1 << 30 is above the highest process id Linux hands out (4194304), so no such process can
    // exist.
    EXPECT_EQ(platform::ProcessExePath(1 << 30), "");
    EXPECT_TRUE(platform::TerminateProcessesByPath("").empty());
    const auto ids = platform::ProcessIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<int>(::getpid())), ids.end());
}

}  // namespace
