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

// Qt's own words (the buttons of message boxes, the file, font and colour
// dialogs, the calendar) in Chinese, as the rest of the program speaks:
// Qt's translations from where this Qt keeps them. False when they are not
// installed; the program then goes on with Qt's English words.
bool InstallChineseTranslations();

// An exception no window caught goes to the log "mylog"; nothing is shown
// and the program goes on.
void LogUnhandledException(const QString& message, const QString& trace = {});

}  // namespace shell
