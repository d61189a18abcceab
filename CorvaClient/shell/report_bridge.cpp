/*
 * Holds one program-wide set of report callbacks and forwards design and print requests to it. The
 * callback is tested at each call, so binding it later takes effect at once.
 */
#include "CorvaClient/shell/report_bridge.h"

#include "remotedata/files/daily_log.h"

namespace shell {

// Returns a reference to an object built on first use; assigning to its members is what binds the
// library.
ReportCalls& Reports() {
    static ReportCalls calls;
    return calls;
}

void DesignReport(const QString& definitionPath) {
    if (Reports().DesignReport)
        Reports().DesignReport(definitionPath);
    else
        WriteDailyLog("report library not loaded: design of " + definitionPath.toStdString(), "mylog");
}

void ReportPrint(const QString& definitionPath, const QString& fields, const QString& contentPath) {
    if (Reports().ReportPrint)
        Reports().ReportPrint(definitionPath, fields, contentPath);
    else
        WriteDailyLog("report library not loaded: print of " + definitionPath.toStdString(), "mylog");
}

}  // namespace shell
