#include "platform/service/service_control.h"

#include "platform/service/pid_file.h"
#include "platform/service/process.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

std::string SystemdUnitOfCgroup(const std::string& cgroupText) {
    std::istringstream lines(cgroupText);
    std::string line;
    while (std::getline(lines, line)) {
        // Unified hierarchy "0::/path", or the systemd controller of the
        // legacy layout "N:name=systemd:/path".
        const bool unified = line.rfind("0::", 0) == 0;
        if (!unified && line.find(":name=systemd:") == std::string::npos) continue;
        std::string path = line.substr(line.find(':', line.find(':') + 1) + 1);
        const std::string suffix = ".service";
        std::istringstream parts(path);
        std::string part, unit;
        // The service's own unit is the innermost ".service" part.
        while (std::getline(parts, part, '/'))
            if (part.size() > suffix.size() && part.compare(part.size() - suffix.size(), suffix.size(), suffix) == 0)
                unit = part;
        if (!unit.empty()) return unit;
    }
    return {};
}

std::string SystemdUnitOfThisProcess() {
    const char* invocation = std::getenv("INVOCATION_ID");
    if (!invocation || !*invocation) return {};
    std::ifstream in("/proc/self/cgroup");
    std::stringstream text;
    text << in.rdbuf();
    return SystemdUnitOfCgroup(text.str());
}

ServiceControl::ServiceControl(ServiceRegistration registration) : reg_(std::move(registration)) {}

int ServiceControl::Pid() const {
    return PidFile(reg_.pidFile).RunningPid();
}

ServiceState ServiceControl::State() const {
    return Pid() > 0 ? ServiceState::Running : ServiceState::Stopped;
}

bool ServiceControl::Start() const {
    if (State() == ServiceState::Running) return true;
    // systemctl returns once the unit's start has succeeded or failed.
    if (!reg_.systemdUnit.empty()) return RunAndWait(reg_.systemctl, {"start", reg_.systemdUnit}) == 0;
    // The daemon's launcher exits only once the start has succeeded or failed.
    return RunAndWait(reg_.program, reg_.args) == 0;
}

bool ServiceControl::Stop() const {
    int pid = Pid();
    if (pid <= 0) return true;
    if (!reg_.systemdUnit.empty()) return RunAndWait(reg_.systemctl, {"stop", reg_.systemdUnit}) == 0;
    return ::kill(pid, SIGTERM) == 0;
}

bool ServiceControl::ControlWait(bool start, int limit, int pollMilliseconds) const {
    const ServiceState wanted = start ? ServiceState::Running : ServiceState::Stopped;
    // The service drops its pid file a moment before its process ends; a
    // caller that replaces the program's files must wait for the process too.
    const int stopping = start ? 0 : Pid();
    auto reached = [&] { return State() == wanted && !ProcessAlive(stopping); };
    if (State() != wanted && !(start ? Start() : Stop())) return false;
    for (int i = 0; i < limit && !reached(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMilliseconds));
    return true;
}

}  // namespace platform
