#pragma once
// Start, stop and status of a service by its name, for the programs that
// replace a service's files while it is down.
#include <string>
#include <vector>

namespace platform {

enum class ServiceState { Stopped, Running };

struct ServiceRegistration {
    std::string name;               // e.g. "ICCORVA"
    std::string program;            // full path of the service program
    std::vector<std::string> args;  // arguments that start it detached
    std::string pidFile;
    // The systemd unit that runs the service, when it runs under systemd:
    // start and stop then go through systemctl, so that systemd keeps
    // watching the service (and its stop stops it); empty: the program is
    // started and signalled directly.
    std::string systemdUnit;
    std::string systemctl = "systemctl";

    // The usual layout: the program and its pid file "<name>.pid" in one
    // folder, started with "--daemon".
    static ServiceRegistration InFolder(const std::string& name, const std::string& folder,
                                        const std::string& programName);
};

// The systemd unit of the calling process: the unit named by the last part of
// its cgroup when systemd started it (INVOCATION_ID is set), else empty.
std::string SystemdUnitOfThisProcess();
// The unit that a line of /proc/<pid>/cgroup names ("0::/system.slice/x.service"
// gives "x.service"); empty when it names none.
std::string SystemdUnitOfCgroup(const std::string& cgroupText);

class ServiceControl {
public:
    explicit ServiceControl(ServiceRegistration registration);

    ServiceState State() const;
    int Pid() const;

    // Starts the service unless it runs already; false when the start was
    // refused (the program is missing or its start failed).
    bool Start() const;
    // Sends the stop request (SIGTERM) when it runs; false when that failed.
    bool Stop() const;

    // The wait of the updaters: request the state, then check it up to
    // `limit` times once a second until it is reached. True also when the
    // limit ran out first; false only when the request itself failed.
    bool ControlWait(bool start, int limit, int pollMilliseconds = 1000) const;

private:
    ServiceRegistration reg_;
};

}  // namespace platform
