#pragma once
// In-stock orders: the head, its lines, and the head that owns its lines.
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

// Head of an in-stock order (table InStockOrder).
class TModelInstockOrder {
    Q_GADGET
    Q_CLASSINFO("huirate", "Rate")
    Q_PROPERTY(qint32 InStockID MEMBER InStockID)
    Q_PROPERTY(QString InStockGUID MEMBER InStockGUID)
    Q_PROPERTY(QString OrderCode MEMBER OrderCode)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(QString CompanyName MEMBER CompanyName)
    Q_PROPERTY(QString Linkman MEMBER Linkman)
    Q_PROPERTY(QString Phone MEMBER Phone)
    Q_PROPERTY(QString Fax MEMBER Fax)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QDateTime InStockDate MEMBER InStockDate)
    Q_PROPERTY(qint32 BuyerUserID MEMBER BuyerUserID)
    Q_PROPERTY(QString BuyerUserName MEMBER BuyerUserName)
    Q_PROPERTY(QString PayCurrency MEMBER PayCurrency)
    Q_PROPERTY(double huirate MEMBER huirate)
    Q_PROPERTY(QString PayMethod MEMBER PayMethod)
    Q_PROPERTY(double PayAmount MEMBER PayAmount)
    Q_PROPERTY(double TotalAmount MEMBER TotalAmount)
    Q_PROPERTY(double TaxRate MEMBER TaxRate)
    Q_PROPERTY(QString ReceiveMan MEMBER ReceiveMan)
    Q_PROPERTY(double CarriageAmount MEMBER CarriageAmount)
    Q_PROPERTY(double OthersAmount MEMBER OthersAmount)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(QDateTime CreateTime MEMBER CreateTime)
    Q_PROPERTY(qint32 AddUserID MEMBER AddUserID)
    Q_PROPERTY(QString AddUserName MEMBER AddUserName)
    Q_PROPERTY(bool Audited MEMBER Audited)
public:
    qint32 InStockID = 0;
    QString InStockGUID;
    QString OrderCode;
    QString CompanyCode;
    QString CompanyName;
    QString Linkman;
    QString Phone;
    QString Fax;
    QString Address;
    QDateTime InStockDate;
    qint32 BuyerUserID = 0;
    QString BuyerUserName;
    QString PayCurrency;
    double huirate = 0;  // exchange rate
    QString PayMethod;
    double PayAmount = 0;
    double TotalAmount = 0;
    double TaxRate = 0;
    QString ReceiveMan;
    double CarriageAmount = 0;
    double OthersAmount = 0;
    QString Remark;
    QDateTime CreateTime;
    qint32 AddUserID = 0;
    QString AddUserName;
    bool Audited = false;
};

// A line of an in-stock order (table InStockOrderDetail).
class TModelInstockOrderDetail {
    Q_GADGET
    Q_PROPERTY(QString InStockDetailGUID MEMBER InStockDetailGUID)
    Q_PROPERTY(qint32 InStockDetailID MEMBER InStockDetailID)
    Q_PROPERTY(QString PModel MEMBER PModel)
    Q_PROPERTY(QString PProductor MEMBER PProductor)
    Q_PROPERTY(QString PProductDate MEMBER PProductDate)
    Q_PROPERTY(QString PPackage MEMBER PPackage)
    Q_PROPERTY(QString Punit MEMBER Punit)
    Q_PROPERTY(double PQuantity MEMBER PQuantity)
    Q_PROPERTY(double Weight MEMBER Weight)
    Q_PROPERTY(double PCostPrice MEMBER PCostPrice)
    Q_PROPERTY(double PPrice MEMBER PPrice)
    Q_PROPERTY(QString StoreLocation MEMBER StoreLocation)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(double PayAmount MEMBER PayAmount)
    Q_PROPERTY(double PayTaxAmount MEMBER PayTaxAmount)
    Q_PROPERTY(QString PMemo MEMBER PMemo)
    Q_PROPERTY(QString Packaging MEMBER Packaging)
    Q_PROPERTY(QString Marking MEMBER Marking)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Description2 MEMBER Description2)
    Q_PROPERTY(QString Description3 MEMBER Description3)
    Q_PROPERTY(QString InstockGuid MEMBER InstockGuid)
public:
    QString InStockDetailGUID;
    qint32 InStockDetailID = 0;
    QString PModel;
    QString PProductor;
    QString PProductDate;
    QString PPackage;
    QString Punit;
    double PQuantity = 0;
    double Weight = 0;
    double PCostPrice = 0;
    double PPrice = 0;
    QString StoreLocation;
    QString CompanyCode;
    double PayAmount = 0;
    double PayTaxAmount = 0;
    QString PMemo;
    QString Packaging;
    QString Marking;
    QString Description;
    QString Description2;
    QString Description3;
    QString InstockGuid;  // the head's InStockGUID
};

// An in-stock order head with its lines. The lines are held by value, so the
// order owns them outright: copying the order copies them, destroying it
// destroys each line once.
class TModelInstockEx : public TModelInstockOrder {
    Q_GADGET
public:
    QList<TModelInstockOrderDetail> Stocks;
};
