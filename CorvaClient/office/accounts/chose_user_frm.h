#pragma once
// TChoseUserFrm: picks an account, read from the database when the dialog
// is made, so that an account added minutes ago is offered.
#include "CorvaClient/foundation/baseform/baseform.h"

class QComboBox;
class QPushButton;

class TChoseUserFrm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int modalResult MEMBER modalResult)
public:
    explicit TChoseUserFrm(QWidget* parent = nullptr);

    int modalResult = 0;
    void LoadUsers();
    // The chosen account's UserID (0 when none) and name.
    int ChosenUserId() const;
    QString ChosenUserName() const;

    QComboBox* cbbuserbox;
    QPushButton* btnChoose;
    QPushButton* btnCancel;
};
