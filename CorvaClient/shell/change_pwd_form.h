#pragma once
// TChangePwdFrm: checks the old password against the one typed at this
// login and the new one against its confirmation; the ribbon action stores
// the accepted new password.
#include "CorvaClient/foundation/baseform/baseform.h"

class QLineEdit;
class QPushButton;

class TChangePwdFrm : public Tbaseform {
    Q_OBJECT
public:
    explicit TChangePwdFrm(QWidget* parent = nullptr);

    void SubmitbtnClick();
    // Writes the new password into the user's account row and one log row
    // without it, then logs the session in with it. When the statement
    // fails, says so and changes nothing else; false then.
    bool StoreNewPassword(Tbaseform& writer);
    int Result() const { return result_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* pwdedt;
    QLineEdit* newpwdedt;
    QLineEdit* Confirmpwdedt;
    QPushButton* Submitbtn;
    QPushButton* CancelBtn;
    int result_ = 0;
};
