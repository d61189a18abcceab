#pragma once
// TBatchMoneyForm: the amount to spread over the marked receivables or
// payables, and the description their ledger rows get.
#include "CorvaClient/foundation/baseform/baseform.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TBatchMoneyForm : public Tbaseform {
    Q_OBJECT
public:
    explicit TBatchMoneyForm(QWidget* parent = nullptr);

    int modalResult = 0;
    // Closes with OK unless the amount is empty.
    bool btnsaveClick();

    QLineEdit* edtTotalCount;
    QPlainTextEdit* mmoDescription;
    QPushButton* btnsave;
    QPushButton* btncancel;
};
