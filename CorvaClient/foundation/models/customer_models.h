#pragma once
// Customers and suppliers with their contacts.
// Every property is named exactly like the column it carries, so that the
// records (foundation/records) read and write rows by the property names; a
// column of another name is given by the class info of the property's name.
// Texts are QString, amounts, quantities and rates double, date-times
// QDateTime (a new object holds the null date-time), dates QDate.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// A customer or a supplier (table Customer).
class TModelcustomer {
    Q_GADGET
    Q_PROPERTY(qint32 CustomerID MEMBER CustomerID)
    Q_PROPERTY(QString CustomerGuid MEMBER CustomerGuid)
    Q_PROPERTY(QString CompanyName MEMBER CompanyName)
    Q_PROPERTY(QString Homepage MEMBER Homepage)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QString LinkMan MEMBER LinkMan)
    Q_PROPERTY(QString Phone MEMBER Phone)
    Q_PROPERTY(QString Fax MEMBER Fax)
    Q_PROPERTY(QString Bank MEMBER Bank)
    Q_PROPERTY(QString BankCount MEMBER BankCount)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(QString PrimaryBusiness MEMBER PrimaryBusiness)
    Q_PROPERTY(QString CustomerLevel MEMBER CustomerLevel)
    Q_PROPERTY(QString Postcode MEMBER Postcode)
    Q_PROPERTY(QString Introduction MEMBER Introduction)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(qint32 CustomerType MEMBER CustomerType)
    Q_PROPERTY(qint32 AddUserID MEMBER AddUserID)
    Q_PROPERTY(QString AddUserName MEMBER AddUserName)
    Q_PROPERTY(QDateTime CreateTime MEMBER CreateTime)
    Q_PROPERTY(QDateTime UpdateTime MEMBER UpdateTime)
    Q_PROPERTY(qint32 UpdateUserid MEMBER UpdateUserid)
    Q_PROPERTY(qint32 OrderTimes MEMBER OrderTimes)
    Q_PROPERTY(double Xingyong MEMBER Xingyong)
    Q_PROPERTY(qint32 zq MEMBER zq)
public:
    qint32 CustomerID = 0;
    QString CustomerGuid;
    QString CompanyName;
    QString Homepage;
    QString Address;
    QString LinkMan;
    QString Phone;
    QString Fax;
    QString Bank;
    QString BankCount;
    QString CompanyCode;
    QString PrimaryBusiness;
    QString CustomerLevel;
    QString Postcode;
    QString Introduction;
    QString Remark;
    qint32 CustomerType = 0;  // 1 customer, 2 supplier
    qint32 AddUserID = 0;
    QString AddUserName;
    QDateTime CreateTime;
    QDateTime UpdateTime;
    qint32 UpdateUserid = 0;
    qint32 OrderTimes = 0;
    double Xingyong = 0;  // credit limit, 0 = none
    qint32 zq = 0;        // payment term in days
};

// A contact person of a customer or supplier (table CustomerMan).
class TModelCustomerMan {
    Q_GADGET
    Q_PROPERTY(qint32 ContactID MEMBER ContactID)
    Q_PROPERTY(QString ContactGUID MEMBER ContactGUID)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString Position MEMBER Position)
    Q_PROPERTY(QString Telephone MEMBER Telephone)
    Q_PROPERTY(QString Mobile MEMBER Mobile)
    Q_PROPERTY(QString Email MEMBER Email)
    Q_PROPERTY(QString QQ MEMBER QQ)
    Q_PROPERTY(QString Msn MEMBER Msn)
    Q_PROPERTY(QString CustomerGUID MEMBER CustomerGUID)
public:
    qint32 ContactID = 0;
    QString ContactGUID;
    QString Name;
    QString Position;
    QString Telephone;
    QString Mobile;
    QString Email;
    QString QQ;
    QString Msn;
    QString CustomerGUID;  // the company's CustomerGuid
};
