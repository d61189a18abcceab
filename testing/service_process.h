#pragma once
// A data service run as a program of its own on a fresh data folder and a
// held loopback port, so that a test can read the service's memory from
// /proc without counting its own.
#include "testing/service_fixture.h"
#include "testing/test_client.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace svctest {

class ServiceProcess {
public:
    // Starts the program with `extraSettings` (lines of section System)
    // added to its sys.ini; ASSERT on Started().
    explicit ServiceProcess(const std::string& tag, const std::string& extraSettings = "");
    ~ServiceProcess();
    bool Started() const { return pid_ > 0; }
    unsigned short Port() const { return port_.Port(); }
    int Pid() const { return pid_; }
    const std::filesystem::path& Folder() const { return folder_; }

    // Kibibytes of a line of /proc/<pid>/status: "VmHWM" (the peak of the
    // resident memory), "VmRSS"; -1 when the process or the line is gone.
    std::int64_t StatusKiB(const std::string& field) const;
    std::int64_t PeakMiB() const { return StatusKiB("VmHWM") / 1024; }
    std::int64_t ResidentMiB() const { return StatusKiB("VmRSS") / 1024; }

    // A client logged in as the administrator.
    std::unique_ptr<TestClient> LoggedInClient() const;

    // Ends the program at once, as a power cut would, without letting it
    // finish anything; true once it is gone.
    bool KillHard();
    // Starts the program again on its folder and port.
    bool Restart();

private:
    std::filesystem::path folder_;
    HeldPort port_;
    std::unique_ptr<ServiceProcessGuard> guard_;
    int pid_ = 0;
};

}  // namespace svctest
