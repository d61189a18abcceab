#include "service_control.h"

#include "pid_file.h"
#include "process.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace platform {

ServiceRegistration ServiceRegistration::InFolder(const std::string& name, const std::string& folder,
                                                  const std::string& programName) {
    namespace fs = std::filesystem;
    ServiceRegistration r;
    r.name = name;
    r.program = (fs::path(folder) / programName).string();
    r.args = {"--daemon"};
    r.pidFile = (fs::path(folder) / (name + ".pid")).string();
    return r;
}

ServiceControl::ServiceControl(ServiceRegistration registration) : reg_(std::move(registration)) {}

int ServiceControl::Pid() const { return PidFile(reg_.pidFile).RunningPid(); }

ServiceState ServiceControl::State() const {
    return Pid() > 0 ? ServiceState::Running : ServiceState::Stopped;
}

bool ServiceControl::Start() const {
    if (State() == ServiceState::Running) return true;
    // The daemon's launcher exits only once the start has succeeded or failed.
    return RunAndWait(reg_.program, reg_.args) == 0;
}

bool ServiceControl::Stop() const {
    int pid = Pid();
    if (pid <= 0) return true;
    return ::kill(pid, SIGTERM) == 0;
}

bool ServiceControl::ControlWait(bool start, int limit, int pollMilliseconds) const {
    const ServiceState wanted = start ? ServiceState::Running : ServiceState::Stopped;
    if (State() != wanted && !(start ? Start() : Stop())) return false;
    for (int i = 0; i < limit && State() != wanted; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMilliseconds));
    return true;
}

}  // namespace platform
