/*
 * Readies the application object before the first window (quit behaviour, fonts, Chinese texts)
 * and writes exceptions that nothing else caught to a log.
 */
#include "CorvaClient/shell/application_setup.h"

#include "CorvaClient/foundation/controls/ui_style.h"
#include "remotedata/files/daily_log.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace shell {

void SetUpApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    controls::InstallFontSubstitutions();
    InstallChineseTranslations();
}

bool InstallChineseTranslations() {
    static QTranslator* installed = nullptr;
    // A second call adds no second translator; after a failed load the pointer is still null, so a
    // later call tries again.
    if (installed) return true;
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    auto translator = std::make_unique<QTranslator>(qApp);
    // "qt" gathers the catalogues of every Qt module (base, web engine, ...).
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QLocale::setDefault(chinese);
    // From here the application object owns the translator as its parent; a failed load leaves it
    // to the unique_ptr.
    installed = translator.release();
    return QCoreApplication::installTranslator(installed);
}

void LogUnhandledException(const QString& message, const QString& trace) {
    try {
        WriteDailyLog(("Msg:" + message + "Trace:" + trace).toStdString(), "mylog");
    } catch (...) {
    }
}

}  // namespace shell
