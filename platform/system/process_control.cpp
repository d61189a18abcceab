#include "platform/system/process_control.h"

#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace platform {

namespace {

constexpr std::string_view kDeletedMark = " (deleted)";

bool AllDigits(const char* text) {
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

std::string ResolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

// A killed process lingers as a zombie until its parent reaps it; it runs no
// code any more, so for us it has ended.
bool HasEnded(int pid) {
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return true;
    char buffer[512];
    std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    buffer[n] = '\0';
    // The state follows the command name, which is in parentheses and may
    // itself hold blanks and parentheses.
    std::string_view line(buffer, n);
    std::size_t close = line.rfind(')');
    if (close == std::string_view::npos || close + 2 >= line.size()) return false;
    char state = line[close + 2];
    return state == 'Z' || state == 'X';
}

bool KillAndWait(int pid) {
    if (::kill(pid, SIGKILL) != 0 && errno != ESRCH) return false;
    // SIGKILL cannot be caught; the wait only covers the kernel's tearing
    // down of a large process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!HasEnded(pid)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

std::vector<int> ProcessIds() {
    std::vector<int> ids;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return ids;
    while (dirent* entry = ::readdir(proc))
        if (AllDigits(entry->d_name)) ids.push_back(std::atoi(entry->d_name));
    ::closedir(proc);
    return ids;
}

std::string ProcessExePath(int pid) {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
    std::string path(buffer, static_cast<std::size_t>(n));
    if (path.ends_with(kDeletedMark)) path.resize(path.size() - kDeletedMark.size());
    return path;
}

std::vector<int> TerminateProcessesByPath(const std::string& path) {
    std::vector<int> failed;
    if (path.empty()) return failed;
    const std::string wanted = ResolvedPath(path);
    const int self = static_cast<int>(::getpid());
    for (int pid : ProcessIds()) {
        if (pid == self) continue;
        const std::string exe = ProcessExePath(pid);
        if (exe.empty() || exe != wanted) continue;
        if (!KillAndWait(pid)) failed.push_back(pid);
    }
    return failed;
}

}  // namespace platform
