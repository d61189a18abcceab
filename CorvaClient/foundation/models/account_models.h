#pragma once
// Bank accounts, user accounts, departments and currencies.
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

// A cash or bank account (table Ebank).
class TmodelBank {
    Q_GADGET
    Q_PROPERTY(qint32 BankID MEMBER BankID)
    Q_PROPERTY(QString BankGuid MEMBER BankGuid)
    Q_PROPERTY(QString Bankname MEMBER Bankname)
    Q_PROPERTY(QString Accountname MEMBER Accountname)
    Q_PROPERTY(QString Passport MEMBER Passport)
    Q_PROPERTY(double Balance MEMBER Balance)
public:
    qint32 BankID = 0;
    QString BankGuid;
    QString Bankname;
    QString Accountname;
    QString Passport;  // account number
    double Balance = 0;
};

// A user account (table UserAccount).
class TUserinfo {
    Q_GADGET
    Q_PROPERTY(qint32 Userid MEMBER Userid)
    Q_PROPERTY(QString Username MEMBER Username)
    Q_PROPERTY(QString UserPwd MEMBER UserPwd)
    Q_PROPERTY(qint32 UserType MEMBER UserType)
    Q_PROPERTY(QString RealName MEMBER RealName)
    Q_PROPERTY(qint32 ValidationType MEMBER ValidationType)
    Q_PROPERTY(QString ComputerGUID MEMBER ComputerGUID)
    Q_PROPERTY(qint32 Onlinestatus MEMBER Onlinestatus)
    Q_PROPERTY(QDateTime LastLoginTime MEMBER LastLoginTime)
    Q_PROPERTY(QString LastLoginIP MEMBER LastLoginIP)
    Q_PROPERTY(qint32 LoginTimes MEMBER LoginTimes)
public:
    qint32 Userid = 0;
    QString Username;
    QString UserPwd;      // upper-case hexadecimal DES text, never the password
    qint32 UserType = 0;  // 1 administrator
    QString RealName;
    qint32 ValidationType = 0;  // 2 bound to one computer
    QString ComputerGUID;       // network-address text of that computer
    qint32 Onlinestatus = 0;
    QDateTime LastLoginTime;
    QString LastLoginIP;
    qint32 LoginTimes = 0;
};

// A department or group (table UserDepart).
class TDepartInfo {
    Q_GADGET
    Q_PROPERTY(qint32 DepartID MEMBER DepartID)
    Q_PROPERTY(QString DepartName MEMBER DepartName)
    Q_PROPERTY(qint32 ManagerUserID MEMBER ManagerUserID)
public:
    qint32 DepartID = 0;
    QString DepartName;
    qint32 ManagerUserID = 0;  // 0 for none
};

// A currency (table Currency). Publish carries the column Published.
class TCurrency {
    Q_GADGET
    Q_CLASSINFO("Publish", "published")
    Q_PROPERTY(qint32 ID MEMBER ID)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString CurrencyCode MEMBER CurrencyCode)
    Q_PROPERTY(double Rate MEMBER Rate)
    Q_PROPERTY(bool Publish MEMBER Publish)
    Q_PROPERTY(qint32 Displayorder MEMBER Displayorder)
    Q_PROPERTY(QDateTime Createtime MEMBER Createtime)
    Q_PROPERTY(QDateTime UpdateTime MEMBER UpdateTime)
public:
    qint32 ID = 0;
    QString Name;
    QString CurrencyCode;
    double Rate = 0;
    bool Publish = false;
    qint32 Displayorder = 0;
    QDateTime Createtime;
    QDateTime UpdateTime;
};
