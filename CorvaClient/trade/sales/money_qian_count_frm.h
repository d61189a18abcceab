#pragma once
// TMoneyQianCountFrm: what every customer still owes, summed from the open
// receivables; at first whatever their date, then by the dates chosen.
#include "CorvaClient/foundation/baseform/baseform.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TListGrid;

class TMoneyQianCountFrm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int moneytype MEMBER moneytype)
public:
    explicit TMoneyQianCountFrm(QWidget* parent = nullptr);
    ~TMoneyQianCountFrm() override;

    int moneytype = 1;
    void BtnFindClick();

    QDateEdit *datetime1, *datetime2;
    QLineEdit* edtbuyer;
    QPushButton* BtnFind;
    TListGrid* griddetail;
    TClientDataSet* qryqiancount = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Run(const QString& sql);
};
