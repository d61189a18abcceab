#pragma once
// What the trade lists search by alike and the conditions they write alike
// into their statements. Typed texts are quoted with their quotes doubled.
#include <QDate>
#include <QString>
#include <QStringList>

namespace posting {

enum ProductKey { kByModel, kByBrand, kByPackage, kByDateCode, kByCode };
enum AuditState { kAnyAudit, kAudited, kNotAudited };
enum PayState { kAnyPayment, kPaid, kUnpaid, kPartlyPaid };

// The filters every order list has; each kind's search adds its own.
struct OrderSearch {
    QStringList fields;  // the order grid's fields in their current order
    QString orderCode;
    QString product;
    int productKey = kByModel;
    QDate date1, date2;
    bool detailed = false;
    // A user who may see only his own orders.
    bool ownOnly = false;
    int userId = 0;
};

// "and(<column> like '%<text>%')"
QString Contains(const QString& column, const QString& text);
// "and(<column> like '<text>%')"
QString StartsWith(const QString& column, const QString& text);
// "and(<column>='<text>')"
QString Equals(const QString& column, const QString& text);
// The product text on the model, brand, package or date code of the lines
// (the model from its start where `modelFromStart`); the code and a blank
// text add nothing.
QString ProductCondition(const OrderSearch& search, bool modelFromStart = false);
// The customer's or supplier's text on the column of its key (the columns
// of code, name, address, linkman, phone and fax in this order): code and
// linkman equal to it where `exactCodeAndLinkman`, the others (and those
// too without it) containing it. A blank text adds nothing.
QString PartnerCondition(const QString& text, int key, const QStringList& columns, bool exactCodeAndLinkman);
// The audit state of the orders.
QString AuditCondition(int auditState);

// " and (<column> between '<from>' and '<to> 23:59:59.997')": the last day
// counts whole, to the last moment the database keeps apart.
QString WholeDaysBetween(const QString& column, const QDate& from, const QDate& to);

}  // namespace posting
