#pragma once
// TLoginForm: the first window a user sees. It finds a data-service address
// that answers, runs the update check when the login button is pressed and
// logs in; a successful login remembers the account (and the password when
// asked) in sys.ini.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class TKestLabelEdit;
class TMyedit;
class Txiaokestactivebutton;

class TLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);

    // True when the data service accepted the account and password.
    bool Canpass();
    void ClearAccount();
    QString Account() const;
    QString Password() const;
    // The download updater was started: the client must end now.
    bool UpdaterStarted() const { return updaterStarted_; }

    // Handlers, public so that the start and the tests can drive them.
    void tmrConnectCheckTimer();
    void LogbtnClick();
    void btnsetClick();
    void btnokClick();
    void btncancelClick();

    static constexpr int kCollapsedHeight = 218;
    static constexpr int kExpandedHeight = 318;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FormShow();
    bool TryLogin();

    TMyedit* Uname_edit;
    TMyedit* Upass_edit;
    QCheckBox* chkremember;
    Txiaokestactivebutton* btnlogin;
    QPushButton* btnset;
    QLabel* lblcheck;
    QLabel* Label1;
    TKestLabelEdit* edtRemoteIP;
    TKestLabelEdit* edtRemotePort;
    QPushButton* btnok;
    QPushButton* btncancel;
    QTimer* tmrConnectCheck;
    bool updaterStarted_ = false;
};
