#pragma once
// The statements of the processing order list: its filters in, the exact
// T-SQL out.
#include <QDate>
#include <QString>
#include <QStringList>

namespace processing {

enum ProductKey { kByModel, kByBrand, kByPackage, kByDateCode, kByCode };
enum BuyerKey { kByCustomerCode, kByCustomerName, kByAddress, kByLinkman, kByPhone, kByFax };
enum PayState { kAnyPayment, kPaid, kUnpaid, kPartlyPaid };

struct JiagongSearch {
    QStringList fields;  // the order grid's fields in their current order
    QString orderCode;
    QString product;
    int productKey = kByModel;
    QString buyer;
    int buyerKey = kByCustomerName;
    QString seller;  // empty: every salesman
    int payState = kAnyPayment;
    QDate date1, date2;
    bool ownOnly = false;
    int userId = 0;
};

QString JiagongListSql(const JiagongSearch& search);
QString JiagongLinesSql(const QStringList& lineFields, const QString& orderGuid);
QString ConfirmJiagongSql(qint64 salesOrderId);

}  // namespace processing
