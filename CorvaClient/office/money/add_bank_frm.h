#pragma once
// TAddbankfrm: one cash or bank account as the user types it.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/office/money/bank_sql.h"

class QLineEdit;
class QPushButton;

class TAddbankfrm : public Tbaseform {
    Q_OBJECT
public:
    explicit TAddbankfrm(QWidget* parent = nullptr);

    int modalResult = 0;
    // Closes with OK once every field is filled, the balance is a number and
    // the user confirms.
    bool btnSaveClick();
    void Fill(const money::BankAccount& account);
    // The fields as typed; the balance 0 when it is not a number.
    money::BankAccount Account() const;

    QLineEdit* edtbankname;
    QLineEdit* edtaccountname;
    QLineEdit* edtpassport;
    QLineEdit* edtbalance;
    QLineEdit* edtremark;
    QPushButton* btnSave;
    QPushButton* btncancel;
};
