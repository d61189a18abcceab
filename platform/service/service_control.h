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

    // The usual layout: the program and its pid file "<name>.pid" in one
    // folder, started with "--daemon".
    static ServiceRegistration InFolder(const std::string& name, const std::string& folder,
                                        const std::string& programName);
};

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
