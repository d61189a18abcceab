#pragma once
// The message boxes and modal windows of the shell go through one place, so
// that captions and icons stay those the users know and so that a test can
// answer them the way a user would.
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace modules {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel };

struct MessageRequest {
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// True when the user pressed OK.
bool ShowMessage(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                 MsgButtons buttons = MsgButtons::Ok);

// The one way a window tells of a failure: the reason (the data service's
// own words where it gave them) in an error box, and the same line in the
// daily log so that it can be looked up after the box is gone.
void ReportFailure(QWidget* owner, const QString& reason);
// "what：" and the exception's reason.
void ReportFailure(QWidget* owner, const QString& what, const std::exception& failure);
void ReportFailure(QWidget* owner, const std::exception& failure);

// Runs `window` modally and returns its result (QDialog::Accepted or
// Rejected). A plain widget is shown application-modal until it closes.
int RunModal(QWidget* window);

// Replace the real boxes and modal loops (nullptr restores them).
void SetMessageHandler(std::function<bool(const MessageRequest&)> handler);
void SetModalHandler(std::function<int(QWidget*)> handler);

}  // namespace modules
