#pragma once
// The data service's three logs, kept in its own folder: "mylog" (start,
// stop, engine and self-update failures), "Error.log" (failed client
// commands) and the dated log (logins, database connects).
#include <filesystem>
#include <mutex>
#include <string>

namespace svc {

class ServiceLog {
public:
    explicit ServiceLog(std::filesystem::path folder) : folder_(std::move(folder)) {}

    void Mylog(const std::string& text) { Write(text, "mylog"); }
    void Error(const std::string& text) { Write(text, "Error.log"); }
    void Dated(const std::string& text) { Write(text, ""); }

    // One line "date time：text" in <folder>/<name>.log, or the log of the day
    // when name is empty. Failures to write are swallowed: a log never stops
    // the service.
    void Write(const std::string& text, const std::string& name);

    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::mutex mutex_;
};

}  // namespace svc
