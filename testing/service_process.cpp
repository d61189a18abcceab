/*
 * Runs a copy of the service program in a folder of its own through ServiceControl and follows it
 * by process id. The constructor writes the program and its sys.ini once; KillHard and Restart
 * leave both in place, so a restart meets the same settings and the data the killed program left.
 */
#include "testing/service_process.h"

#include "platform/service/process.h"
#include "platform/service/service_control.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace svctest {

ServiceProcess::ServiceProcess(const std::string& tag, const std::string& extraSettings)
    : folder_(FreshFolder(tag)), guard_(std::make_unique<ServiceProcessGuard>(folder_)) {
    fs::copy_file(CORVA_SERVICE_PROGRAM_FILE, folder_ / "CorvaService");
    std::ofstream(folder_ / "sys.ini") << "[System]\r\nServerPort=" << port_.Port() << "\r\n" << extraSettings;
    platform::ServiceControl service(
        platform::ServiceRegistration::InFolder("ICCORVA", folder_.string(), "CorvaService"));
    if (service.Start()) pid_ = service.Pid();
}

// Members go in reverse order: guard_ ends the program while port_ still holds the port.
ServiceProcess::~ServiceProcess() = default;

std::int64_t ServiceProcess::StatusKiB(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // The colon rules out longer names with the same start. From "VmRSS:  5120 kB" stoll skips the
    // blanks, stops at the unit and gives 5120.
    const std::string head = field + ":";
    while (std::getline(status, line))
        if (line.compare(0, head.size(), head) == 0) return std::stoll(line.substr(head.size()));
    return -1;
}

std::unique_ptr<TestClient> ServiceProcess::LoggedInClient() const {
    auto c = std::make_unique<TestClient>(Port());
    if (c->Login("admin", "admin") != 1001) return nullptr;
    return c;
}

bool ServiceProcess::KillHard() {
    const int pid = pid_;
    if (pid <= 0 || !platform::KillProcessByName((folder_ / "CorvaService").string())) return false;
    // Cleared so that a failed Restart cannot report success with the old id; the local copy
    // serves the wait.
    pid_ = 0;
    return Eventually([pid] { return !platform::ProcessAlive(pid); });
}

bool ServiceProcess::Restart() {
    platform::ServiceControl service(
        platform::ServiceRegistration::InFolder("ICCORVA", folder_.string(), "CorvaService"));
    if (service.Start()) pid_ = service.Pid();
    return pid_ > 0;
}

}  // namespace svctest
