#include "CorvaClient/shell/application_setup.h"

#include "CorvaClient/foundation/controls/ui_style.h"
#include "remotedata/files/daily_log.h"

#include <QApplication>

namespace shell {

void SetUpApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    ui::InstallFontSubstitutions();
}

void LogUnhandledException(const QString& message, const QString& trace) {
    try {
        WriteDailyLog(("Msg:" + message + "Trace:" + trace).toStdString(), "mylog");
    } catch (...) {
    }
}

}  // namespace shell
