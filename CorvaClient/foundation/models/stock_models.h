#pragma once
// A stock line as the stock table holds it.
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

// A stock line (table Stock).
class TModelsimpleIC {
    Q_GADGET
    Q_CLASSINFO("ICID", "StockID")
    Q_CLASSINFO("ICGUID", "StockGUID")
    Q_PROPERTY(qint32 ICID MEMBER ICID)
    Q_PROPERTY(QString ICGUID MEMBER ICGUID)
    Q_PROPERTY(QString PModel MEMBER PModel)
    Q_PROPERTY(QString PProductor MEMBER PProductor)
    Q_PROPERTY(QString PProductDate MEMBER PProductDate)
    Q_PROPERTY(QString PPackage MEMBER PPackage)
    Q_PROPERTY(double PQuantity MEMBER PQuantity)
    Q_PROPERTY(double Weight MEMBER Weight)
    Q_PROPERTY(double PCostPrice MEMBER PCostPrice)
    Q_PROPERTY(double PPrice MEMBER PPrice)
    Q_PROPERTY(QString StoreLocation MEMBER StoreLocation)
    Q_PROPERTY(QString Marking MEMBER Marking)
    Q_PROPERTY(QString PMemo MEMBER PMemo)
    Q_PROPERTY(QString Packaging MEMBER Packaging)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(QString Punit MEMBER Punit)
    Q_PROPERTY(double WarnQuantity MEMBER WarnQuantity)
    Q_PROPERTY(qint32 AddUserID MEMBER AddUserID)
    Q_PROPERTY(qint32 UpdateUserID MEMBER UpdateUserID)
    Q_PROPERTY(QString UpdateTime MEMBER UpdateTime)
    Q_PROPERTY(QString ReplaceModel MEMBER ReplaceModel)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Description2 MEMBER Description2)
    Q_PROPERTY(QString Description3 MEMBER Description3)
public:
    qint32 ICID = 0;
    QString ICGUID;
    QString PModel;
    QString PProductor;
    QString PProductDate;
    QString PPackage;
    double PQuantity = 0;
    double Weight = 0;
    double PCostPrice = 0;
    double PPrice = 0;
    QString StoreLocation;
    QString Marking;
    QString PMemo;
    QString Packaging;
    QString CompanyCode;
    QString Punit;
    double WarnQuantity = 0;
    qint32 AddUserID = 0;
    qint32 UpdateUserID = 0;
    QString UpdateTime;
    QString ReplaceModel;
    QString Description;
    QString Description2;
    QString Description3;
};
