#pragma once
// Runs a program as a service: in the foreground or detached as a daemon,
// with a pid file that names it to the service control, and with SIGTERM
// (and SIGINT in the foreground) running the stop handler.
#include <functional>
#include <string>

namespace platform {

struct ServiceHandlers {
    // Brings the service up; false (or an exception) means the start failed
    // and the service must not be reported as running.
    std::function<bool()> start;
    // Takes the service down; runs once after a stop request.
    std::function<void()> stop;
};

struct ServiceOptions {
    std::string name;     // service name, e.g. "ICCORVA"
    std::string pidFile;  // written once the start succeeded, removed at stop
    bool daemon = false;  // detach; the launching process exits with the start's outcome
};

// Returns the process exit status: 0 after a clean stop, 1 when the start
// failed or the service is running already.
int RunService(const ServiceOptions& options, const ServiceHandlers& handlers);

// Asks the running service of this process to stop, as SIGTERM would (the
// stop handler runs on the service's own thread, not the caller's).
void RequestServiceStop();

// Must run before any thread is created: the stop signals are then taken
// only by the thread that waits for them.
void BlockStopSignals();

}  // namespace platform
