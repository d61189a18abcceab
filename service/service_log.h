#pragma once
// The data service's three logs, kept in its own folder: "mylog" (start,
// stop, engine and self-update failures), "Error.log" (failed client
// commands) and the dated log (logins, database connects). None of them can
// fill the disk: a line keeps the first few KB of its text, and a file that
// reaches its limit is rotated, the oldest of the kept files dropped.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace svc {

struct LogLimits {
    // A line's text beyond this is cut (a failed statement may be megabytes).
    std::size_t maxTextBytes = 4096;
    // A file that would grow past this is renamed to "<file>.1" (the older
    // ones move on to ".2" and so on) and a new one begun.
    std::uintmax_t maxFileBytes = std::uintmax_t{10} << 20;
    // Files of one log kept: the current one and the rotated ones.
    int keptFiles = 5;
};

class ServiceLog {
public:
    explicit ServiceLog(std::filesystem::path folder, LogLimits limits = {})
        : folder_(std::move(folder)), limits_(limits) {}

    void Mylog(const std::string& text) { Write(text, "mylog"); }
    void Error(const std::string& text) { Write(text, "Error.log"); }
    void Dated(const std::string& text) { Write(text, ""); }

    // One line "date time：text" in <folder>/<name>.log, or the log of the day
    // when name is empty. Failures to write are swallowed: a log never stops
    // the service.
    void Write(const std::string& text, const std::string& name);

    const std::filesystem::path& Folder() const { return folder_; }

private:
    void RotateIfFull(const std::filesystem::path& file, std::size_t adding);

    std::filesystem::path folder_;
    LogLimits limits_;
    std::mutex mutex_;
};

}  // namespace svc
