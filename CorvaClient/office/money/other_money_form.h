#pragma once
// TOtherRecvForm and TOtherPayForm: income and expense that belong to no
// order, each one ledger row under a category. Opened on a ledger row they
// change it; an audited row's account moves by the difference.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/office/money/amount.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TOtherMoneyForm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int ModiType MEMBER ModiType)
    Q_PROPERTY(int DetailID MEMBER DetailID)
public:
    int ModiType = 0;  // 0 a new row, 1 the row DetailID changed
    int DetailID = 0;
    money::Amount TotalCount;  // the row's amount before the change
    QString lastcode;
    int modalResult = 0;

    bool btnsaveClick();
    void EdtCodeChange();
    void PickCompany();
    // Chooses the category of that name; none when the list has no such one.
    void SetCategoryText(const QString& text);

    QLineEdit* EdtCode;
    QToolButton* EdtCodeButton;
    QLineEdit* edtName;
    QLineEdit* edtTotalCount;
    QComboBox* cbbitem;
    QPlainTextEdit* mmoDescription;
    QPushButton* btnsave;
    QPushButton* btncancel;

protected:
    // cagOrIcm: 1 income, 0 expense.
    TOtherMoneyForm(int cagOrIcm, QWidget* parent);

private:
    bool Refuse(const QString& text, QWidget* focus);
    void LoadCategories();

    int cagOrIcm_;
};

class TOtherRecvForm : public TOtherMoneyForm {
    Q_OBJECT
public:
    explicit TOtherRecvForm(QWidget* parent = nullptr);
};

class TOtherPayForm : public TOtherMoneyForm {
    Q_OBJECT
public:
    explicit TOtherPayForm(QWidget* parent = nullptr);
};
