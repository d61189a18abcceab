#pragma once
// TMoneyQianCountFrm: what every customer still owes, summed from the open
// receivables; at first whatever their date, then by the dates chosen.
#include "CorvaClient/foundation/query/query_form.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TListGrid;

class TMoneyQianCountFrm : public TQueryForm {
    Q_OBJECT
    Q_PROPERTY(int moneytype MEMBER moneytype)
public:
    explicit TMoneyQianCountFrm(QWidget* parent = nullptr);
    ~TMoneyQianCountFrm() override;
    static modules::WindowDescription Describe();

    int moneytype = 1;
    void BtnFindClick();

    QDateEdit *datetime1, *datetime2;
    QLineEdit* edtbuyer;
    QPushButton* BtnFind;
    TListGrid* griddetail;
    TClientDataSet* qryqiancount = nullptr;

protected:
    void BeforeFormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Run(const QString& sql);
};
