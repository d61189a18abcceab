#pragma once
// TDepartEditFrm: the name of a new or renamed department.
#include "CorvaClient/foundation/baseform/baseform.h"

class QLineEdit;
class QPushButton;

class TDepartEditFrm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int modalResult MEMBER modalResult)
public:
    explicit TDepartEditFrm(QWidget* parent = nullptr);

    int modalResult = 0;
    // Closes with OK when the name is not blank.
    bool btnSaveClick();

    QLineEdit* CxEdtname;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};
