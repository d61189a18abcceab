/*
 * Shows message boxes and runs windows modally, unless a replacement handler is installed, which
 * then answers instead. Both handlers are process-wide and looked up at each call. Failure reports
 * build one line of text, log it and show it through the same message path.
 */
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include "remotedata/files/daily_log.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace modules {
namespace {

// An empty function means that the real box is used.
std::function<bool(const MessageRequest&)>& MessageHandler() {
    static std::function<bool(const MessageRequest&)> handler;
    return handler;
}

std::function<int(QWidget*)>& ModalHandler() {
    static std::function<int(QWidget*)> handler;
    return handler;
}

QMessageBox::Icon BoxIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// A plain window closes by hiding; a local loop waits for that.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(QEventLoop* loop) : loop_(loop) {}
    // Hide is watched as well as Close because hide() sends no close event. Returning false lets
    // the window still handle the event itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

}  // namespace

bool ShowMessage(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) {
    if (MessageHandler()) return MessageHandler()(MessageRequest{text, caption, icon, buttons});
    QMessageBox box(BoxIcon(icon), caption, text,
                    buttons == MsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, owner);
    // Closing an OkCancel box with Escape counts as Cancel and gives false.
    return box.exec() == QMessageBox::Ok;
}

void ReportFailure(QWidget* owner, const QString& reason) {
    // Logged first, since the box blocks until the user answers it.
    WriteDailyLog(reason.toStdString());
    ShowMessage(owner, reason, QStringLiteral("错误"), MsgIcon::Error);
}

void ReportFailure(QWidget* owner, const QString& what, const std::exception& failure) {
    ReportFailure(owner, what + QStringLiteral("：") + QString::fromStdString(failure.what()));
}

void ReportFailure(QWidget* owner, const std::exception& failure) {
    ReportFailure(owner, QString::fromStdString(failure.what()));
}

// The handler comes before the dialog check, so it also answers for real dialogs.
int RunModal(QWidget* window) {
    if (ModalHandler()) return ModalHandler()(window);
    if (auto* dialog = qobject_cast<QDialog*>(window)) return dialog->exec();
    // The window may be deleted while the loop runs; the guard then turns null and the filter is
    // not removed from a dead object.
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    CloseWatcher watcher(&loop);
    window->installEventFilter(&watcher);
    // Must come before show(): Qt doesn't apply a change of modality to a visible window.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec();
    if (guard) guard->removeEventFilter(&watcher);
    // A plain widget has no result of its own, so callers get Accepted however it was closed and
    // must read the outcome from the window.
    return QDialog::Accepted;
}

void SetMessageHandler(std::function<bool(const MessageRequest&)> handler) {
    MessageHandler() = std::move(handler);
}
void SetModalHandler(std::function<int(QWidget*)> handler) {
    ModalHandler() = std::move(handler);
}

}  // namespace modules
