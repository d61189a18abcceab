#pragma once
// TEmpEditFrm: the account dialog of the account window: account name,
// person, password twice, telephone and the administrator box. It only
// checks what it can see; the account window stores.
#include "CorvaClient/foundation/baseform/baseform.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TEmpEditFrm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int isedit MEMBER isedit)
    Q_PROPERTY(int modalResult MEMBER modalResult)
public:
    explicit TEmpEditFrm(QWidget* parent = nullptr);

    int isedit = 0;  // 0 new account, 1 change
    int modalResult = 0;

    // Closes with OK when the input is acceptable; says why not otherwise.
    bool btnSaveClick();

    QLineEdit* edtusername;
    QLineEdit* edtrealname;
    QLineEdit* edtpassword;
    QLineEdit* edtconfirmpassword;
    QLineEdit* edttel;
    QCheckBox* chkadmin;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};
