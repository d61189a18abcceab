#pragma once
// Replaces the data service's program files with the copies that its
// self-update downloaded, while the service is down, and starts it again.
#include "service_control.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace tamblic {

struct UpdaterOptions {
    // The updater's own folder, which is the service's folder: it holds
    // "up.cf" and receives the files.
    std::filesystem::path folder;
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
    Replaced,     // every listed file is in place; the service was started
    Failed,       // no file was changed; the old service was started again
};

UpdateOutcome RunServiceUpdate(const UpdaterOptions& options);

}  // namespace tamblic
