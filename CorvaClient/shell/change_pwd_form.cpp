/*
 * Lets the logged-in user replace the password in two steps. The dialog itself only checks the
 * three entries and records the outcome in result_; it writes nothing to the service. Its caller
 * then reads the outcome and calls StoreNewPassword while the dialog object still exists, because
 * the new password is taken from its edit field. That step updates the account row through the
 * form passed in, adds a log row and reconnects the shared link.
 */
#include "CorvaClient/shell/change_pwd_form.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/shell/client_config.h"
#include "remotedata/crypto/des.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/protocol/rmo_helper.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TChangePwdFrm::TChangePwdFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("ChangePwdFrm"));
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlags(Qt::Dialog);
    setFixedSize(360, 188);
    auto* form = new QGridLayout(this);
    TInputLayout inputs(this, form, 1);
    inputs.Add({controls::Password("pwdedt", QStringLiteral("原密码：")).Into(&pwdedt),
                controls::Password("newpwdedt", QStringLiteral("新密码：")).Into(&newpwdedt),
                controls::Password("Confirmpwdedt", QStringLiteral("确认密码：")).Into(&Confirmpwdedt)});
    Confirmpwdedt->installEventFilter(this);
    auto* buttons = new QHBoxLayout();
    Submitbtn = NewNamed<QPushButton>("Submitbtn", QStringLiteral("确认修改"), this);
    Submitbtn->setProperty("Tag", 1);
    CancelBtn = NewNamed<QPushButton>("CancelBtn", QStringLiteral("取消"), this);
    buttons->addWidget(Submitbtn);
    buttons->addWidget(CancelBtn);
    form->addLayout(buttons, 3, 0, 1, 2);
    connect(Submitbtn, &QPushButton::clicked, this, &TChangePwdFrm::SubmitbtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        // A window closed by its title bar sets nothing and leaves the initial 0, which is also
        // the value of QDialog::Rejected.
        result_ = QDialog::Rejected;
        close();
    });
}

void TChangePwdFrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // Emptied on show and not on close, so newpwdedt can still be read by StoreNewPassword after
    // the dialog has closed.
    pwdedt->clear();
    newpwdedt->clear();
    Confirmpwdedt->clear();
}

void TChangePwdFrm::SubmitbtnClick() {
    auto refuse = [this](const char* text) {
        modules::ShowMessage(nullptr, QString::fromUtf8(text), QStringLiteral("提示"), modules::MsgIcon::None);
    };
    // The first check that fails shows its message and returns, with the dialog still open and
    // result_ unchanged.
    if (pwdedt->text() != CurrentPassword) return refuse("原密码不正确");
    if (newpwdedt->text().trimmed() != Confirmpwdedt->text().trimmed()) return refuse("两次密码必须相同");
    // Two blank entries equal each other and pass the comparison above, so they have to be refused
    // here.
    if (newpwdedt->text().trimmed().isEmpty()) return refuse("密码不能为空");
    result_ = QDialog::Accepted;
    close();
}

bool TChangePwdFrm::StoreNewPassword(Tbaseform& writer) {
    // Encrypted with loginKey, the same key the main form hands to the service link when it
    // creates it.
    const QString cipher =
        QString::fromStdString(DesEncryptAnsiToHex(newpwdedt->text().toStdString(), shell::Settings().loginKey));
    // A false return and an exception both end up as text in this variable, so one test below
    // covers both.
    QString failure;
    try {
        if (!writer.ExecAnSql(
                QStringLiteral("Update UserAccount set UserPwd='%1' where Userid=%2").arg(cipher).arg(CurrentUserId)))
            failure = QStringLiteral("无法连接服务器");
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    if (!failure.isEmpty()) {
        // The service still holds the old password: logging in with the new
        // one would cut the session.
        modules::ShowMessage(nullptr, QStringLiteral("修改密码失败：") + failure, QStringLiteral("错误"),
                             modules::MsgIcon::Error);
        return false;
    }
    writer.AddLog(QStringLiteral("修改密码"), QString(), QString(), 2);
    // The link logs in again by itself after a drop; it must do so with the
    // password the service now holds, so the session logs in with it now.
    // CurrentPassword stays the one typed at login: it is what the next
    // change in this run asks for as the old password.
    if (ClientRmoHelper)
        ClientRmoHelper->ReConnSvr(RemoteServerIp.toStdString(), RemoteServerPort, CurrentUserName.toStdString(),
                                   newpwdedt->text().toStdString());
    return true;
}

bool TChangePwdFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Confirmpwdedt && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SubmitbtnClick();
            // True ends the handling of this key press, so no other widget reacts to the same
            // Enter.
            return true;
        }
    }
    return Tbaseform::eventFilter(watched, event);
}
