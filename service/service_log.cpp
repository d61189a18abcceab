#include "service_log.h"

#include "remotedata/files/daily_log.h"

namespace svc {

void ServiceLog::Write(const std::string& text, const std::string& name) {
    std::string folder = folder_.string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::lock_guard<std::mutex> lock(mutex_);
    rd::AppendDailyLog(folder, text, name, rd::LocalNow());
}

}  // namespace svc
