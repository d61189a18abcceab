#pragma once
// TCustomerEditFrm: adds, modifies and shows one customer or supplier with
// its contacts.
#include "CorvaClient/foundation/baseform/baseform.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TExcelGrid;

// The one batch of a modify: the company's changed columns, its contacts
// replaced. `now` is the update time.
QStringList CustomerModifyBatch(const TModelcustomer& loaded, const TModelcustomer& edited,
                                const QList<TModelCustomerMan>& contacts, int userId, const QDateTime& now);

class TCustomerEditFrm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int ModiType MEMBER ModiType)
    Q_PROPERTY(int CustomType MEMBER CustomType)
public:
    explicit TCustomerEditFrm(QWidget* parent = nullptr);

    int ModiType = 1;    // 1 add, 2 modify, 3 view
    int CustomType = 1;  // 1 customer, 2 supplier
    TModelcustomer customer;

    Q_INVOKABLE void ClearallText();
    Q_INVOKABLE void LoadCustomer(const QString& guid);
    Q_INVOKABLE void LoadCustomerByCode(const QString& code);
    void ShowCustomer(const TModelcustomer& model);
    void LoadContacts(const QString& guid);
    void SetInputsReadOnly(bool flag);
    // True when stored.
    bool BtnSubmitClick();

    QLineEdit* edtCode;
    QComboBox* LevelBox;
    QLineEdit* edtName;
    QLineEdit* edtweb;
    QLineEdit* edtman;
    QLineEdit* edtphone;
    QLineEdit* edtfax;
    QLineEdit* edtpostcode;
    QLineEdit* edtbank;
    QLineEdit* edtbankacount;
    QLineEdit* edtaddress;
    QLineEdit* edtxingyong;
    QComboBox* cbbzq;
    QPlainTextEdit* edtbusiness;
    QPlainTextEdit* edtintroduct;
    QPlainTextEdit* edtmemo;
    TExcelGrid* ContactGrid;
    QPushButton* BtnSubmit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TModelcustomer FromInputs() const;
    QList<TModelCustomerMan> Contacts(const QString& companyGuid) const;
    QList<QWidget*> termWidgets_;
};
