/*
 * Appends time-stamped lines to a log file. WriteDailyLog supplies the program folder and the
 * current time; AppendDailyLog works out the file name, converts the line to the ANSI code page
 * and appends it.
 */
#include "remotedata/files/daily_log.h"

#include <mutex>

#include "platform/system/file_io.h"
#include "remotedata/files/file_utils.h"
#include "remotedata/text/text_codec.h"

namespace rd {
namespace {

// Lines from several threads of one program must not interleave.
std::mutex g_logLock;

}  // namespace

std::string DailyLogFileName(std::string_view logName, DateTime now) {
    if (!logName.empty()) return std::string(logName) + ".log";
    std::string date = FormatDateText(now);
    // 2024-03-05 gives "20240305.log".
    std::erase(date, '-');
    return date + ".log";
}

std::string DailyLogLine(std::string_view text, DateTime now) {
    return now.ToString() + "：" + std::string(text) + "\r\n";
}

void AppendDailyLog(const std::string& folder, std::string_view text, std::string_view logName, DateTime now) {
    try {
        const std::string path = folder + DailyLogFileName(logName, now);
        const std::string line = AnsiFromUtf8(DailyLogLine(text, now));
        // Taken only once the line is complete, so threads wait for the append and not for the
        // conversion.
        std::lock_guard<std::mutex> guard(g_logLock);
        platform::AppendToFile(path, line);
    } catch (...) {
        // A log must never take its caller down.
    }
}

}  // namespace rd

void WriteDailyLog(std::string_view text, std::string_view logName) {
    // GetAppDirectory and LocalNow run outside the try block of AppendDailyLog, so they need this
    // one.
    try {
        rd::AppendDailyLog(GetAppDirectory(), text, logName, rd::LocalNow());
    } catch (...) {
    }
}
