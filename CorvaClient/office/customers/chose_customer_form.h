#pragma once
// TChoseCustomerForm: picks a customer or supplier from the cached lists as
// the user types, shows its data, and can create a new company on the spot.
#include "CorvaClient/foundation/baseform/baseform.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// The entries of the list whose field (0 code, 1 name, 2 contact, 3 phone)
// contains the key without regard to case; an empty key takes them all.
QList<int> MatchingCompanies(const TKeyedList<TModelcustomer>& list, const QString& key, int findType);

class TChoseCustomerForm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int CustomType MEMBER CustomType)
    Q_PROPERTY(QString currentcode MEMBER currentcode)
public:
    explicit TChoseCustomerForm(QWidget* parent = nullptr);

    int CustomType = 1;  // 1 customers, 2 suppliers, 3 both
    QString currentcode;

    Q_INVOKABLE void FindBtnClick();
    Q_INVOKABLE void CompanyListClick();
    Q_INVOKABLE void CompanyListDblClick();
    bool SaveBtnClick();

    QLineEdit* KeyEdit;
    QComboBox* FindTypeBox;
    QListWidget* CompanyList;
    QLineEdit* edtname;
    QLineEdit* edtcode;
    QLineEdit* edturl;
    QLineEdit* edtaddress;
    QLineEdit* edtpostcode;
    QPlainTextEdit* mmoPrimaryBusiness;
    QPlainTextEdit* mmoIntroduction;
    QLineEdit* edtlinkman;
    QLineEdit* edttel;
    QLineEdit* edtfax;
    QLineEdit* edtbank;
    QLineEdit* edtAccount;
    QPlainTextEdit* mmoRemark;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddMatches(const TKeyedList<TModelcustomer>& list);
};
