/*
 * Appends length-limited lines to named or daily log files and shifts full files to numbered ones.
 * The size check, the rotation and the append run under one mutex, so no other thread using this
 * log object can come in between.
 */
#include "service/service_log.h"

#include "remotedata/files/daily_log.h"
#include "service/sql_text.h"

#include <algorithm>

namespace svc {

void ServiceLog::Write(const std::string& text, const std::string& name) {
    std::string folder = folder_.string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    const auto now = rd::LocalNow();
    const std::string line = Bounded(text, limits_.maxTextBytes);
    std::lock_guard<std::mutex> lock(mutex_);
    RotateIfFull(folder + rd::DailyLogFileName(name, now), rd::DailyLogLine(line, now).size());
    rd::AppendDailyLog(folder, line, name, now);
}

void ServiceLog::RotateIfFull(const std::filesystem::path& file, std::size_t adding) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size + adding <= limits_.maxFileBytes) return;
    auto numbered = [&file](int n) { return fs::path(file.string() + "." + std::to_string(n)); };
    const int older = std::max(limits_.keptFiles - 1, 0);
    if (older == 0) {
        fs::remove(file, ec);
        return;
    }
    fs::remove(numbered(older), ec);
    // Renaming starts at the oldest, so no file lands on one still to be moved: with keptFiles 5,
    // ".4" is removed, then ".3" becomes ".4", ".2" becomes ".3" and ".1" becomes ".2".
    for (int n = older - 1; n >= 1; --n) fs::rename(numbered(n), numbered(n + 1), ec);
    fs::rename(file, numbered(1), ec);
}

}  // namespace svc
