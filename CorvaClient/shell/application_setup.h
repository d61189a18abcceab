#pragma once
// What the client's application object needs before its first window, and
// its handler of the exceptions that no window caught.
#include <QString>

namespace shell {

// Windows hide to the tray without ending the program, and the desktop's
// fonts stand in for the original ones. No application display name is set:
// the platform would append it to every window title, and each window's
// title is its own caption.
void SetUpApplication();

// An exception no window caught goes to the log "mylog"; nothing is shown
// and the program goes on.
void LogUnhandledException(const QString& message, const QString& trace = {});

}  // namespace shell
