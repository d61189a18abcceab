/*
 * Carries a service through one life: it refuses a second instance, detaches if asked, blocks the
 * stop signals, starts, writes the pid file, then waits for a stop signal and takes the service
 * down. In daemon mode the launcher waits in Detach, and the byte that Report sends through a pipe
 * decides its exit status.
 */
#include "platform/service/service_runner.h"

#include "platform/service/pid_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace platform {
namespace {

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// Parent side of the daemon start: waits for the child's one-byte verdict.
int AwaitDaemonStart(int readFd) {
    char verdict = 0;
    ssize_t n;
    do {
        n = ::read(readFd, &verdict, 1);
    } while (n < 0 && errno == EINTR);
    ::close(readFd);
    // A daemon that dies before reporting closes the pipe, so the read gives 0 and counts as a
    // failed start.
    return n == 1 && verdict == 'y' ? 0 : 1;
}

// The launcher ends in here with the verdict as its status. When no pipe can be made, `reportFd`
// keeps its -1 and the service goes on undetached.
void Detach(int& reportFd) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) return;
    pid_t child = ::fork();
    if (child > 0) {
        ::close(pipefd[1]);
        int status = AwaitDaemonStart(pipefd[0]);
        ::waitpid(child, nullptr, WNOHANG);
        ::_exit(status);
    }
    ::close(pipefd[0]);
    ::setsid();
    if (::fork() > 0) ::_exit(0);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (null > 2) ::close(null);
    }
    reportFd = pipefd[1];
}

void Report(int& fd, bool started) {
    if (fd < 0) return;
    char verdict = started ? 'y' : 'n';
    (void)!::write(fd, &verdict, 1);
    ::close(fd);
    fd = -1;
}

bool RunStart(const ServiceHandlers& handlers) {
    try {
        return handlers.start && handlers.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "start failed: %s\n", e.what());
        return false;
    } catch (...) {
        return false;
    }
}

}  // namespace

void BlockStopSignals() {
    sigset_t set = StopSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void RequestServiceStop() {
    ::kill(::getpid(), SIGTERM);
}

int RunService(const ServiceOptions& options, const ServiceHandlers& handlers) {
    PidFile pid(options.pidFile);
    // Checked before detaching, while stderr is still the caller's.
    if (int other = pid.RunningPid(); other > 0) {
        std::fprintf(stderr, "%s is running already (process %d)\n", options.name.c_str(), other);
        return 1;
    }
    int reportFd = -1;
    if (options.daemon) Detach(reportFd);
    // Threads that the start handler creates inherit this mask, which leaves the signals to the
    // sigwait below.
    BlockStopSignals();

    if (!RunStart(handlers)) {
        // Whatever came up must go down again before the failure is reported.
        try {
            if (handlers.stop) handlers.stop();
        } catch (...) {
        }
        Report(reportFd, false);
        return 1;
    }
    // Written after the forks, so that the file names the daemon and not its launcher.
    if (!pid.Write()) {
        std::fprintf(stderr, "cannot write the pid file %s\n", options.pidFile.c_str());
        if (handlers.stop) handlers.stop();
        Report(reportFd, false);
        return 1;
    }
    Report(reportFd, true);

    sigset_t set = StopSignals();
    int sig = 0;
    // A stop signal that came during the start is still pending, and is taken here at once.
    while (::sigwait(&set, &sig) != 0) {
    }
    try {
        if (handlers.stop) handlers.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stop failed: %s\n", e.what());
    }
    pid.Remove();
    return 0;
}

}  // namespace platform
