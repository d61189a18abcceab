#pragma once
// Daily log files beside the program: one line per call, the local date and
// time, a full-width colon and the text, in the ANSI code page.
#include <string>
#include <string_view>

#include "remotedata/text/date_time_text.h"

// Appends to <program folder>/<logName>.log, or to <yyyymmdd>.log of today
// when logName is empty. Never raises: a log that cannot be written is lost.
void WriteDailyLog(std::string_view text, std::string_view logName = {});

namespace rd {

std::string DailyLogFileName(std::string_view logName, DateTime now);
// The line in UTF-8, with its CR LF.
std::string DailyLogLine(std::string_view text, DateTime now);
// The same as WriteDailyLog into a folder of the caller's choosing (ending in "/").
void AppendDailyLog(const std::string& folder, std::string_view text, std::string_view logName, DateTime now);

}  // namespace rd
