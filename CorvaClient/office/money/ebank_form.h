#pragma once
// TEbankform: the cash boxes and bank accounts with their balances, the
// audited movements of one account, and the accounts added, changed and
// deleted through TAddbankfrm. A balance typed by hand is logged with its
// old and new value.
#include "CorvaClient/foundation/query/query_form.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QTimer;
class TClientDataSet;

class TEbankform : public TQueryForm {
    Q_OBJECT
public:
    explicit TEbankform(QWidget* parent = nullptr);
    ~TEbankform() override;

    void tmr1Timer();
    void cxButton1Click();
    void BtnModiClick();
    void BtnDeleteClick();
    void BtnFindClick();
    TClientDataSet* List() const { return ebankqry; }
    TClientDataSet* Movements() const { return dsdetail; }

    TListGrid* bankGrid;
    TListGrid* moneydetail;
    QDateEdit* datetime1;
    QDateEdit* datetime2;
    QComboBox* cbbtype;
    QPushButton* cxButton1;
    QPushButton* BtnModi;
    QPushButton* BtnDelete;
    QPushButton* BtnFind;
    QTimer* tmr1;

protected:
    void AfterFormShow() override;

private:
    bool HasRows() const;
    QString Cell(const char* field) const;
    void DetailRowChanged();

    TClientDataSet* ebankqry = nullptr;
    TClientDataSet* dsdetail = nullptr;
    QString currentBank_;
};
