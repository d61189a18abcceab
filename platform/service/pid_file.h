#pragma once
// The pid file that ties a service name to its running process.
#include <string>

namespace platform {

class PidFile {
public:
    explicit PidFile(std::string path) : path_(std::move(path)) {}

    // The id in the file when that process still runs; 0 otherwise (a stale
    // file left by a killed service counts as not running).
    int RunningPid() const;
    // Writes the calling process's id, replacing the file atomically.
    bool Write() const;
    // Removes the file when it still names the calling process.
    void Remove() const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace platform
