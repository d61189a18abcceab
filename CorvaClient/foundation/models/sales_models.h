#pragma once
// Sales orders, and processing orders, which are written in the same shape: the
// head, its lines, and the head that owns its lines.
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

// Head of a sales order (tables SalesOrder and, for processing orders,
// JiaGongOrder).
class TModelSellOrder {
    Q_GADGET
    Q_CLASSINFO("huirate", "Rate")
    Q_PROPERTY(qint32 SalesOrderID MEMBER SalesOrderID)
    Q_PROPERTY(QString SalesOrderGUID MEMBER SalesOrderGUID)
    Q_PROPERTY(QString OrderCode MEMBER OrderCode)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(QString CompanyName MEMBER CompanyName)
    Q_PROPERTY(QString Linkman MEMBER Linkman)
    Q_PROPERTY(QString Phone MEMBER Phone)
    Q_PROPERTY(QString Fax MEMBER Fax)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QDateTime OrderDate MEMBER OrderDate)
    Q_PROPERTY(qint32 SalesStatus MEMBER SalesStatus)
    Q_PROPERTY(QDateTime SalesDate MEMBER SalesDate)
    Q_PROPERTY(QString ReleaseMethod MEMBER ReleaseMethod)
    Q_PROPERTY(qint32 SalesUserID MEMBER SalesUserID)
    Q_PROPERTY(QString SalesUserName MEMBER SalesUserName)
    Q_PROPERTY(QString SalePart MEMBER SalePart)
    Q_PROPERTY(QDateTime Deliverdate MEMBER Deliverdate)
    Q_PROPERTY(double DepositAmount MEMBER DepositAmount)
    Q_PROPERTY(QString PayCurrency MEMBER PayCurrency)
    Q_PROPERTY(double huirate MEMBER huirate)
    Q_PROPERTY(QString PayMethod MEMBER PayMethod)
    Q_PROPERTY(double PayAmount MEMBER PayAmount)
    Q_PROPERTY(double NeedPay MEMBER NeedPay)
    Q_PROPERTY(double TaxRate MEMBER TaxRate)
    Q_PROPERTY(QString Deliveryman MEMBER Deliveryman)
    Q_PROPERTY(double CarriageAmount MEMBER CarriageAmount)
    Q_PROPERTY(double OthersAmount MEMBER OthersAmount)
    Q_PROPERTY(QString ReceMoneyman MEMBER ReceMoneyman)
    Q_PROPERTY(QDate moneydate MEMBER moneydate)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(QDateTime CreateTime MEMBER CreateTime)
    Q_PROPERTY(qint32 AddUserID MEMBER AddUserID)
    Q_PROPERTY(QString AddUserName MEMBER AddUserName)
    Q_PROPERTY(bool Audited MEMBER Audited)
public:
    qint32 SalesOrderID = 0;
    QString SalesOrderGUID;
    QString OrderCode;
    QString CompanyCode;
    QString CompanyName;
    QString Linkman;
    QString Phone;
    QString Fax;
    QString Address;
    QDateTime OrderDate;
    qint32 SalesStatus = 0;
    QDateTime SalesDate;
    QString ReleaseMethod;
    qint32 SalesUserID = 0;
    QString SalesUserName;
    QString SalePart;
    QDateTime Deliverdate;
    double DepositAmount = 0;
    QString PayCurrency;
    double huirate = 0;
    QString PayMethod;
    double PayAmount = 0;
    double NeedPay = 0;
    double TaxRate = 0;
    QString Deliveryman;
    double CarriageAmount = 0;
    double OthersAmount = 0;
    QString ReceMoneyman;
    QDate moneydate;
    QString Remark;
    QDateTime CreateTime;
    qint32 AddUserID = 0;
    QString AddUserName;
    bool Audited = false;
};

// A line of a sales order (tables SalesOrderDetail and JiaGongDetail).
class TModelSellOrderDetail {
    Q_GADGET
    Q_PROPERTY(QString SalesOrderDetailGUID MEMBER SalesOrderDetailGUID)
    Q_PROPERTY(qint32 SalesOrderDetailID MEMBER SalesOrderDetailID)
    Q_PROPERTY(QString PModel MEMBER PModel)
    Q_PROPERTY(QString PProductor MEMBER PProductor)
    Q_PROPERTY(QString PPackage MEMBER PPackage)
    Q_PROPERTY(QString PProductDate MEMBER PProductDate)
    Q_PROPERTY(QString Packaging MEMBER Packaging)
    Q_PROPERTY(double PQuantity MEMBER PQuantity)
    Q_PROPERTY(double Weight MEMBER Weight)
    Q_PROPERTY(double PCostPrice MEMBER PCostPrice)
    Q_PROPERTY(double PPrice MEMBER PPrice)
    Q_PROPERTY(double Psellprice MEMBER Psellprice)
    Q_PROPERTY(QString StoreLocation MEMBER StoreLocation)
    Q_PROPERTY(QString Marking MEMBER Marking)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(double PaymentAmount MEMBER PaymentAmount)
    Q_PROPERTY(double PaymentTaxAmount MEMBER PaymentTaxAmount)
    Q_PROPERTY(QString ReplaceModel MEMBER ReplaceModel)
    Q_PROPERTY(QString PMemo MEMBER PMemo)
    Q_PROPERTY(QString SalesOrderGuid MEMBER SalesOrderGuid)
    Q_PROPERTY(QString Punit MEMBER Punit)
    Q_PROPERTY(double yunfei MEMBER yunfei)
    Q_PROPERTY(double Huikou MEMBER Huikou)
    Q_PROPERTY(double Qitafei MEMBER Qitafei)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Description2 MEMBER Description2)
public:
    QString SalesOrderDetailGUID;
    qint32 SalesOrderDetailID = 0;
    QString PModel;
    QString PProductor;
    QString PPackage;
    QString PProductDate;
    QString Packaging;
    double PQuantity = 0;
    double Weight = 0;
    double PCostPrice = 0;
    double PPrice = 0;
    double Psellprice = 0;
    QString StoreLocation;
    QString Marking;
    QString CompanyCode;
    double PaymentAmount = 0;
    double PaymentTaxAmount = 0;
    QString ReplaceModel;
    QString PMemo;
    QString SalesOrderGuid;  // the head's SalesOrderGUID
    QString Punit;
    double yunfei = 0;   // freight
    double Huikou = 0;   // rebate
    double Qitafei = 0;  // other fee
    QString Description;
    QString Description2;
};

// A sales order head with its lines, owned by value as in TModelInstockEx.
class TModelSellOrderEx : public TModelSellOrder {
    Q_GADGET
public:
    QList<TModelSellOrderDetail> Stocks;
};
