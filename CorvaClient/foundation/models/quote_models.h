#pragma once
// An inquiry with its offer.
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

// An inquiry with its offer (tables QuotePrice and QuoteBao).
class TModelQuotePrice {
    Q_GADGET
    Q_PROPERTY(qint32 QuotePriceID MEMBER QuotePriceID)
    Q_PROPERTY(QString QuotePriceGUID MEMBER QuotePriceGUID)
    Q_PROPERTY(QString PModel MEMBER PModel)
    Q_PROPERTY(QString PProductor MEMBER PProductor)
    Q_PROPERTY(QString PProductDate MEMBER PProductDate)
    Q_PROPERTY(QString PPackage MEMBER PPackage)
    Q_PROPERTY(double PQuantity MEMBER PQuantity)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(QString Linkman MEMBER Linkman)
    Q_PROPERTY(QString Phone MEMBER Phone)
    Q_PROPERTY(QString ExpectPrice MEMBER ExpectPrice)
    Q_PROPERTY(QString QuotePrice MEMBER QuotePrice)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Description2 MEMBER Description2)
    Q_PROPERTY(qint32 AddUserID MEMBER AddUserID)
    Q_PROPERTY(QString AddUserName MEMBER AddUserName)
    Q_PROPERTY(QDateTime CreateTime MEMBER CreateTime)
    Q_PROPERTY(QDateTime Updatetime MEMBER Updatetime)
    Q_PROPERTY(qint32 UpdateUserid MEMBER UpdateUserid)
    Q_PROPERTY(qint16 Finished MEMBER Finished)
    Q_PROPERTY(QString OrderLevel MEMBER OrderLevel)
    Q_PROPERTY(QString Huoqi MEMBER Huoqi)
    Q_PROPERTY(QString Baocmpcode MEMBER Baocmpcode)
    Q_PROPERTY(QString BaoLinkman MEMBER BaoLinkman)
    Q_PROPERTY(QString Baophone MEMBER Baophone)
    Q_PROPERTY(qint16 Quotetype MEMBER Quotetype)
public:
    qint32 QuotePriceID = 0;
    QString QuotePriceGUID;
    QString PModel;
    QString PProductor;
    QString PProductDate;
    QString PPackage;
    double PQuantity = 0;
    QString CompanyCode;
    QString Linkman;
    QString Phone;
    QString ExpectPrice;
    QString QuotePrice;
    QString Remark;
    QString Description;
    QString Description2;
    qint32 AddUserID = 0;
    QString AddUserName;
    QDateTime CreateTime;
    QDateTime Updatetime;
    qint32 UpdateUserid = 0;
    qint16 Finished = 0;
    QString OrderLevel;
    QString Huoqi;  // delivery time
    // The offer: company code, contact, phone and kind of the offering side.
    QString Baocmpcode;
    QString BaoLinkman;
    QString Baophone;
    qint16 Quotetype = 0;
};
