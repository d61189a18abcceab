#pragma once
// Replaces the data service's program files with the copies that its
// self-update downloaded, while the service is down, and starts it again.
#include "platform/service/service_control.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace tamblic {

struct UpdaterOptions {
    // The updater's own folder, which is the service's program folder: it
    // holds "up.cf" and receives the files.
    std::filesystem::path folder;
    // The folder below `folder` into which the self-update downloads; a
    // listed file keeps its place below it (its sub-folder) in `folder`.
    std::filesystem::path downloadFolder;
    // The service to stop and start again.
    platform::ServiceRegistration service;
    // Pauses of the run; the tests shorten them.
    std::chrono::milliseconds settle{1000};
    std::chrono::milliseconds afterKill{500};
    std::chrono::milliseconds perFile{50};
    int stateChecks = 10;
    int checkMilliseconds = 1000;
    // Receives every failure as one line.
    std::function<void(const std::string&)> log;
};

enum class UpdateOutcome {
    NothingToDo,  // no "up.cf": nothing was touched
    Replaced,     // every listed file is in place; the new service runs
    Failed,       // the old files are in place (again); the old service was started
};

UpdateOutcome RunServiceUpdate(const UpdaterOptions& options);

// What the program's arguments ask for: "--folder DIR" (the service's data
// folder, passed on to the service) and "--unit NAME" (the systemd unit that
// runs the service). Throws std::invalid_argument on anything else.
platform::ServiceRegistration ServiceOfArguments(const std::filesystem::path& programFolder,
                                                 const std::vector<std::string>& args);

}  // namespace tamblic
