// The client program: the main window logs in while it is created; only a
// logged-in user reaches the message loop.
#include "CorvaClient/shell/application_setup.h"
#include "remotedata/files/cfger.h"
#include "CorvaClient/shell/main_form.h"

#include <QApplication>

#include <exception>

namespace {

// Exceptions that no window caught end up in the log "mylog" and the
// program goes on.
class CorvaApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            shell::LogUnhandledException(QString::fromStdString(e.what()));
        } catch (...) {
            shell::LogUnhandledException(QStringLiteral("unknown exception"));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    CorvaApplication app(argc, argv);
    shell::SetUpApplication();

    TMainForm mainForm;
    mainForm.FormCreate();
    if (mainForm.Terminated()) {
        CloseConfigFile();
        return 0;
    }
    mainForm.CreateStartWindows();
    mainForm.showMaximized();
    const int code = app.exec();
    CloseConfigFile();
    return code;
}
