/*
 * Finds and checks processes through /proc, and starts programs with fork and exec. The search
 * compares a name with both the exe link and the first command-line element and keeps the ids that
 * ProcessAlive confirms; the kill by name signals that list. Both starters build their argument
 * vector before the fork and clear the signal mask in the child before the exec.
 */
#include "platform/service/process.h"
#include "platform/text/ascii.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <string>

namespace platform {
namespace {

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives an empty string when the link cannot be read, as for another user's process; the search
// then still has the command name.
std::string ReadLink(const std::string& link) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string target(buf, static_cast<std::size_t>(n));
    // A program file replaced while it runs shows as "path (deleted)".
    const std::string deleted = " (deleted)";
    // "/opt/svc (deleted)" has 18 characters; the 10 of the suffix go and "/opt/svc" stays.
    if (target.size() > deleted.size() && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
        target.resize(target.size() - deleted.size());
    return target;
}

// The first element of the command line: what the process was started as.
std::string CommandName(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string first;
    std::getline(in, first, '\0');
    return first;
}

// The pointers borrow from `program` and `args`, so both must outlive the vector. The closing null
// is how exec finds the end of the list.
std::vector<char*> ArgVector(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

void StreamsToNull() {
    int fd = ::open("/dev/null", O_RDWR);
    if (fd < 0) return;
    ::dup2(fd, 0);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    // A descriptor of 0 to 2 is itself one of the standard streams, so closing it would undo the
    // redirection.
    if (fd > 2) ::close(fd);
}

// A signal mask survives fork and exec: without this, a program started by a service that called
// BlockStopSignals would begin with SIGTERM blocked.
void UnblockAllSignals() {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

bool ProcessAlive(int pid) {
    if (pid <= 0) return false;
    // Signal 0 only probes. EPERM means that the process exists but belongs to another user.
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The name in parentheses may itself hold a ")", so the last one counts; the state letter
    // stands two places after it, as the Z in "42 (a) b) Z 1".
    auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

std::vector<int> FindProcessesByName(const std::string& nameOrPath) {
    std::vector<int> found;
    if (nameOrPath.empty()) return found;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    const int self = ::getpid();
    while (dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        // Entries such as "self" stop strtol before their end and are skipped.
        if (*end != '\0' || pid <= 0 || pid == self) continue;
        std::string exe = ReadLink("/proc/" + std::to_string(pid) + "/exe");
        std::string cmd = CommandName(static_cast<int>(pid));
        bool match = false;
        for (const std::string& path : {exe, cmd}) {
            if (path.empty()) continue;
            if (platform::AsciiEqualNoCase(path, nameOrPath) || platform::AsciiEqualNoCase(BaseName(path), nameOrPath))
                match = true;
        }
        if (match && ProcessAlive(static_cast<int>(pid))) found.push_back(static_cast<int>(pid));
    }
    ::closedir(proc);
    return found;
}

bool KillProcessByName(const std::string& nameOrPath) {
    bool last = false;
    for (int pid : FindProcessesByName(nameOrPath)) last = ::kill(pid, SIGKILL) == 0;
    return last;
}

bool StartDetached(const std::string& program, const std::vector<std::string>& args, const std::string& workdir) {
    // Two forks: the grandchild belongs to no one, and a pipe tells us whether
    // the exec itself succeeded.
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) return false;
    auto argv = ArgVector(program, args);
    pid_t child = ::fork();
    if (child < 0) {
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        return false;
    }
    if (child == 0) {
        ::close(pipefd[0]);
        ::setsid();
        // The middle process exits at once, so the waitpid below returns quickly and the
        // grandchild passes to another parent. Not being the session leader, it cannot gain a
        // controlling terminal.
        if (::fork() != 0) ::_exit(0);
        UnblockAllSignals();
        if (!workdir.empty() && ::chdir(workdir.c_str()) != 0) {
            char fail = 1;
            (void)!::write(pipefd[1], &fail, 1);
            ::_exit(127);
        }
        StreamsToNull();
        ::execv(program.c_str(), argv.data());
        char fail = 1;
        (void)!::write(pipefd[1], &fail, 1);
        ::_exit(127);
    }
    ::close(pipefd[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    char fail = 0;
    // A successful exec closes the last write end (O_CLOEXEC) and the read gives 0; a failed chdir
    // or exec sends a byte and gives 1.
    ssize_t n = ::read(pipefd[0], &fail, 1);
    ::close(pipefd[0]);
    return n == 0;
}

int RunAndWait(const std::string& program, const std::vector<std::string>& args) {
    auto argv = ArgVector(program, args);
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        UnblockAllSignals();
        // A bare name (as "systemctl") is looked up on the PATH.
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A failed exec shows as 127, the child's own exit status; -1 stands for a failed fork or
    // wait, or an end by signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
