/*
 * Collects the account and password, settles which service address to use and logs in on request.
 * A one-shot timer started by the constructor probes the addresses, while the login button runs
 * the update check and then merely closes the dialog as accepted. The owner must call Canpass
 * afterwards: it performs the login over ClientRmoHelper, which has to exist by then, and stores
 * the account. Address and port are shared globals, so a change made by the probe, the address
 * panel or the port fallback applies to the next login attempt.
 */
#include "CorvaClient/shell/login_form.h"

#include "CorvaClient/shell/address_probe.h"
#include "remotedata/files/cfger.h"
#include "CorvaClient/shell/client_config.h"
#include "remotedata/crypto/des.h"
#include "remotedata/files/file_utils.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/shell/application_setup.h"
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/controls/my_edit.h"
#include "remotedata/protocol/rmo_helper.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "remotedata/text/text_codec.h"
#include "CorvaClient/shell/update_check.h"
#include "CorvaClient/foundation/controls/xiaokest_active_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

// Paints the caption into the picture, at the 96 by 30 size of the button. The constructor calls
// this three times, with one fill each for the normal, hovered and pressed state.
QPixmap ButtonPicture(const QColor& fill) {
    QPixmap picture(96, 30);
    picture.fill(fill);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("登 录"));
    return picture;
}

}  // namespace

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("欢迎登录"));
    // Collapsed, the dialog is 218 - 28 = 190 pixels high, so the address fields that start at 200
    // lie below its edge. Expanded it is 318 - 28 = 290, exactly where the lower buttons end (264
    // + 26).
    setFixedSize(392, kCollapsedHeight - 28);

    auto* title = new QLabel(QStringLiteral("Varuno电子元器件管理软件"), this);
    title->setObjectName(QStringLiteral("lbltitle"));
    QFont titleFont = title->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setGeometry(20, 12, 360, 30);
    // A label handles its own mouse events, so the filter is what lets a press on the title drag
    // the window.
    title->installEventFilter(this);

    const struct {
        TMyedit** edit;
        const char* name;
        const char* caption;
        int top;
    } edits[] = {{&Uname_edit, "Uname_edit", "用户账号：", 56}, {&Upass_edit, "Upass_edit", "用户密码：", 88}};
    // Each entry holds the address of a member pointer; the loop creates the edit and stores it
    // through that address, so both members are set once it ends.
    for (const auto& e : edits) {
        (new QLabel(QString::fromUtf8(e.caption), this))->setGeometry(60, e.top + 3, 80, 20);
        *e.edit = NewNamed<TMyedit>(e.name, this);
        (*e.edit)->setGeometry(140, e.top, 180, 24);
    }
    Upass_edit->setEchoMode(QLineEdit::Password);

    chkremember = NewNamed<QCheckBox>("chkremember", QStringLiteral("记录账号密码"), this);
    chkremember->setGeometry(140, 118, 140, 20);

    btnlogin = new Txiaokestactivebutton(this);
    btnlogin->setObjectName(QStringLiteral("btnlogin"));
    btnlogin->setPiconnormal(ButtonPicture(QColor(0x2D, 0x7B, 0xD6)));
    btnlogin->setPiconmouseenter(ButtonPicture(QColor(0x3C, 0x8E, 0xEA)));
    btnlogin->setPiconmousedown(ButtonPicture(QColor(0x1F, 0x5F, 0xAA)));
    btnlogin->setCaption(QStringLiteral("登 录"));
    btnlogin->setGeometry(140, 146, 96, 30);
    connect(btnlogin, &Txiaokestactivebutton::clicked, this, &TLoginForm::LogbtnClick);

    btnset = new QPushButton(QStringLiteral("设置"), this);
    btnset->setObjectName(QStringLiteral("btnset"));
    btnset->setGeometry(248, 148, 72, 26);
    connect(btnset, &QPushButton::clicked, this, &TLoginForm::btnsetClick);

    lblcheck = new QLabel(QStringLiteral("正在检查升级更新..."), this);
    lblcheck->setObjectName(QStringLiteral("lblcheck"));
    lblcheck->setGeometry(20, 176, 200, 14);
    lblcheck->hide();

    Label1 = new QLabel(QStringLiteral("help "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(340, 170, 40, 16);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);

    edtRemoteIP = new TKestLabelEdit(this);
    edtRemoteIP->setObjectName(QStringLiteral("edtRemoteIP"));
    edtRemoteIP->EditLabel()->setText(QStringLiteral("服务器IP："));
    edtRemoteIP->setLabelPosition(lpLeft);
    edtRemoteIP->setGeometry(140, 200, 180, 24);
    edtRemotePort = new TKestLabelEdit(this);
    edtRemotePort->setObjectName(QStringLiteral("edtRemotePort"));
    edtRemotePort->EditLabel()->setText(QStringLiteral("服务器端口："));
    edtRemotePort->setLabelPosition(lpLeft);
    edtRemotePort->setMustDigital(true);
    edtRemotePort->setGeometry(140, 232, 180, 24);
    btnok = new QPushButton(QStringLiteral("确定"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setGeometry(140, 264, 72, 26);
    connect(btnok, &QPushButton::clicked, this, &TLoginForm::btnokClick);
    btncancel = new QPushButton(QStringLiteral("取消"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    btncancel->setGeometry(248, 264, 72, 26);
    connect(btncancel, &QPushButton::clicked, this, &TLoginForm::btncancelClick);

    tmrConnectCheck = new QTimer(this);
    tmrConnectCheck->setObjectName(QStringLiteral("tmrConnectCheck"));
    tmrConnectCheck->setInterval(100);
    tmrConnectCheck->setSingleShot(true);
    connect(tmrConnectCheck, &QTimer::timeout, this, [this] {
        // LookupAddress throws when neither page answers, and an exception must not travel out of
        // a slot into Qt's event loop. It is logged here and the address stays as it was.
        try {
            tmrConnectCheckTimer();
        } catch (const std::exception& e) {
            shell::LogUnhandledException(QString::fromStdString(e.what()));
        }
    });
    tmrConnectCheck->start();

    Uname_edit->installEventFilter(this);
    Upass_edit->installEventFilter(this);
    chkremember->installEventFilter(this);
}

void TLoginForm::ClearAccount() {
    Uname_edit->clear();
    Upass_edit->clear();
}

QString TLoginForm::Account() const {
    return Uname_edit->text();
}
QString TLoginForm::Password() const {
    return Upass_edit->text();
}

void TLoginForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TLoginForm::FormShow() {
    TCFGer* config = ConfigFile();
    if (config) {
        // Runs at every show event, so with a configuration open the stored account replaces
        // whatever was typed before, also when the dialog comes back after a refused login.
        config->SetSecton("User");
        Uname_edit->setText(QString::fromStdString(config->ReadString("Username", "")));
        Upass_edit->setText(QString::fromStdString(config->ReadString("Pwd", "")));
        if (!Uname_edit->text().isEmpty() && !Upass_edit->text().isEmpty()) {
            chkremember->setChecked(true);
            try {
                // Until this line the field holds the stored cipher text; it is replaced by the
                // password that rememberKey decrypts.
                Upass_edit->setText(QString::fromStdString(
                    DesDecryptAnsiFromHex(Upass_edit->text().toStdString(), shell::Settings().rememberKey)));
            } catch (const std::exception&) {
                // A damaged remembered password is simply not offered.
                Upass_edit->clear();
                chkremember->setChecked(false);
            }
        }
    }
    edtRemoteIP->setText(RemoteServerIp);
    edtRemotePort->setText(QString::number(RemoteServerPort));
}

void TLoginForm::tmrConnectCheckTimer() {
    tmrConnectCheck->stop();
    // The configured address wins when it answers. Otherwise the one of the last successful login
    // is tried, then the one looked up by Sn. Each probe waits up to 2000 ms by default while the
    // window keeps processing messages.
    if (shell::ProbeAddress(RemoteServerIp, RemoteServerPort)) return;
    // Without an Sn there is nothing to look up, so the last address is then taken whether it
    // answered or not.
    if (shell::ProbeAddress(LastServerIp, RemoteServerPort) || Sn.isEmpty()) {
        RemoteServerIp = LastServerIp;
        edtRemoteIP->setText(RemoteServerIp);
        return;
    }
    const QString candidate = shell::LookupAddress(shell::Settings().lookupBase1, shell::Settings().lookupBase2, Sn);
    // A looked-up address replaces the current one only after it has answered itself.
    if (shell::ProbeAddress(candidate, RemoteServerPort)) {
        RemoteServerIp = candidate;
        edtRemoteIP->setText(RemoteServerIp);
    }
}

void TLoginForm::LogbtnClick() {
    lblcheck->show();
    // The update check comes before the test of the fields, so it also runs when the account or
    // password is missing.
    shell::UpdateCheckOptions options;
    options.feedBase = shell::Settings().updateFeedBase;
    options.allowPlainHttp = shell::Settings().allowPlainHttp;
    options.appDir = modules::ProgramFolder();
    options.callerPath = QCoreApplication::applicationFilePath();
    options.ownVersion = shell::OwnVersionNumber(options.callerPath);
    const int result = shell::RunUpdateCheck(this, options);
    lblcheck->hide();
    if (result < 0) {
        // The updater replaces the client's files now; the login loop ends
        // the program.
        updaterStarted_ = true;
        // On a rejected dialog the main form returns to the session of a logged-in user. The flag
        // set just before is what makes it end the program instead.
        reject();
        return;
    }
    // Accepting only closes the dialog; whether the account is valid is decided later in Canpass.
    // With either field empty the dialog stays open and the focus goes to the password.
    if (!Upass_edit->text().isEmpty() && !Uname_edit->text().isEmpty())
        accept();
    else
        Upass_edit->setFocus();
}

bool TLoginForm::TryLogin() {
    const std::string host = rd::AnsiFromUtf8(RemoteServerIp.toStdString());
    const std::string account = Uname_edit->text().toStdString();
    const std::string password = Upass_edit->text().toStdString();
    if (CurrentUserId >= 1) {
        // A change of user: the session in use stays as it is until the
        // service has accepted the new account on a link of its own, so a
        // wrong password and a cancel leave the first user working.
        TRmoHelper probe(RemoteServerPort, shell::Settings().loginKey, 0);
        if (!probe.ReConnSvr(host, RemoteServerPort, account, password)) return false;
    }
    // The shared link changes its user only here. At a first login CurrentUserId is 0, the block
    // above is skipped and this is the only attempt.
    if (ClientRmoHelper->ReConnSvr(host, RemoteServerPort, account, password)) return true;
    // The new account passed on the separate link but not on the shared one, so the shared link
    // goes back to the first user. CurrentUserName and CurrentPassword still hold that user,
    // because AcceptLogin overwrites them only after Canpass has returned true.
    if (CurrentUserId >= 1)
        ClientRmoHelper->ReConnSvr(host, RemoteServerPort, CurrentUserName.toStdString(),
                                   CurrentPassword.toStdString());
    return false;
}

bool TLoginForm::Canpass() {
    bool accepted = false;
    try {
        accepted = TryLogin();
    } catch (const std::exception&) {
        // An exception gets a second attempt on the standard port, a plain refusal does not. With
        // port 9000 configured, the global becomes 8889 and the method calls itself; if that
        // throws too, the ports are equal and the message below appears, so the recursion goes one
        // level deep. The changed port stays in the global for later attempts but is not written
        // to the file here.
        if (RemoteServerPort != shell::Settings().standardPort) {
            RemoteServerPort = shell::Settings().standardPort;
            return Canpass();
        }
        accepted = false;
    }
    if (!accepted) {
        modules::ShowMessage(nullptr,
                             QStringLiteral("账号或密码错误，请重试\r如果是第一次安装，请安装完成后\r重新启动一次电脑"),
                             QStringLiteral("警告"), modules::MsgIcon::Warning);
        return false;
    }
    // Reached only after the service has accepted the login, so a refused account never replaces
    // the remembered one. Without an open configuration only the global LastServerIp changes.
    if (TCFGer* config = ConfigFile()) {
        config->SetSecton("User");
        config->WriteString("Username", Uname_edit->text().toStdString());
        // With the box unticked an empty value is written, which erases a password remembered
        // earlier; the account name is stored either way.
        config->WriteString("Pwd", chkremember->isChecked() ? DesEncryptAnsiToHex(Upass_edit->text().toStdString(),
                                                                                  shell::Settings().rememberKey)
                                                            : std::string());
        LastServerIp = RemoteServerIp;
        config->SetSecton("System");
        // This is the address tmrConnectCheckTimer falls back to at a later start when the
        // configured one does not answer.
        config->WriteString("LastIP", RemoteServerIp.toStdString());
    } else {
        LastServerIp = RemoteServerIp;
    }
    return true;
}

void TLoginForm::btnsetClick() {
    setFixedHeight(kExpandedHeight - 28);
}

void TLoginForm::btnokClick() {
    // The globals change at once, so the next login uses the new address; nothing here probes it
    // first.
    RemoteServerIp = edtRemoteIP->text();
    bool ok = false;
    RemoteServerPort = edtRemotePort->text().toInt(&ok);
    if (!ok) RemoteServerPort = 0;
    TCFGer& config = OpenConfigFile(shell::ConfigFilePath());
    config.SetSecton("System");
    config.WriteString("Remoteip", RemoteServerIp.toStdString());
    config.Writeint("RemotePort", RemoteServerPort);
    setFixedHeight(kCollapsedHeight - 28);
}

void TLoginForm::btncancelClick() {
    // Only folds the panel away. The globals and the file keep their values, and text typed into
    // the two fields stays there until something sets them again.
    setFixedHeight(kCollapsedHeight - 28);
}

bool TLoginForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Uname_edit) {
                Upass_edit->setFocus();
                // QDialog answers Enter by pressing a default button, and push buttons in a dialog
                // qualify for that by themselves, so an unconsumed key could press btnset.
                return true;
            }
            if (watched == Upass_edit || watched == chkremember) {
                LogbtnClick();
                return true;
            }
        }
    }
    // These events are only observed: they go on to the base filter below, so the label still
    // handles them itself.
    if (watched == Label1) {
        if (event->type() == QEvent::Enter)
            Label1->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        else if (event->type() == QEvent::Leave)
            Label1->setStyleSheet(QStringLiteral("color: black; text-decoration: none;"));
        else if (event->type() == QEvent::MouseButtonRelease && !shell::Settings().makerPage.isEmpty())
            OpenUrl(shell::Settings().makerPage.toStdString());
    }
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("lbltitle")) {
        // The event's position is relative to the label, which does not matter because the handler
        // looks only at the button.
        mousePressEvent(static_cast<QMouseEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TLoginForm::mousePressEvent(QMouseEvent* event) {
    // The window system does the moving. windowHandle() is null as long as no native window has
    // been created, hence the test.
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}
