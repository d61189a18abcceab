#pragma once
// Tchosebankfrm: the cash or bank account a ledger audit books into ("未选择"
// books into none). The last choice is kept in sys.ini for the next audit.
#include "CorvaClient/foundation/baseform/baseform.h"

class QComboBox;
class QPushButton;

class Tchosebankfrm : public Tbaseform {
    Q_OBJECT
public:
    explicit Tchosebankfrm(QWidget* parent = nullptr);

    int modalResult = 0;
    // The chosen account's BankGuid; empty for "未选择".
    QString ChosenBank() const;
    void btnchoseClick();

    QComboBox* cbbuserbox;
    QPushButton* btnchose;
    QPushButton* btncancel;

protected:
    void showEvent(QShowEvent* event) override;
};
