#pragma once
// Tchoseexpressfrm: checks the receiver and the amount to collect, chooses
// a waybill template of the "express" folder and prints the waybill; also
// adds, edits and deletes the waybill templates.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/documents/print_data.h"

class QComboBox;
class QLineEdit;

class Tchoseexpressfrm : public Tbaseform {
    Q_OBJECT
    // What the opener puts into the inputs.
    Q_PROPERTY(QString customerName READ CustomerName WRITE SetCustomerName)
    Q_PROPERTY(QString linkman READ Linkman WRITE SetLinkman)
    Q_PROPERTY(QString tel READ Tel WRITE SetTel)
    Q_PROPERTY(QString address READ Address WRITE SetAddress)
    Q_PROPERTY(QString amount READ Amount WRITE SetAmount)
    Q_PROPERTY(QString remark READ Remark WRITE SetRemark)
    Q_PROPERTY(QString modename MEMBER modename)
public:
    explicit Tchoseexpressfrm(QWidget* parent = nullptr);

    QString modename;
    // Lists the templates again.
    void LoadTemplates();
    bool btnokClick();
    // The name asked for; empty answers and unsafe names add nothing.
    bool AddTemplate(const QString& name);
    void EditTemplate();
    bool DeleteTemplate();
    QString Folder() const;

    QLineEdit* edtName;
    QLineEdit* EdtMan;
    QLineEdit* EdtTel;
    QLineEdit* edtaddress;
    QLineEdit* edtamount;
    QLineEdit* edtbigamount;
    QLineEdit* edtremark;
    QComboBox* cbb1;

private:
    QString CustomerName() const;
    void SetCustomerName(const QString& v);
    QString Linkman() const;
    void SetLinkman(const QString& v);
    QString Tel() const;
    void SetTel(const QString& v);
    QString Address() const;
    void SetAddress(const QString& v);
    QString Amount() const;
    void SetAmount(const QString& v);
    QString Remark() const;
    void SetRemark(const QString& v);
};
