#pragma once
// The statements of the two return lists: the filters in, the exact T-SQL
// out. A return saved without an audit flag counts as not audited.
#include <QDate>
#include <QString>
#include <QStringList>

namespace returns {

enum ProductKey { kByModel, kByBrand, kByPackage, kByDateCode, kByCode };
enum AuditState { kAnyAudit, kAudited, kNotAudited };

struct ReturnSearch {
    int returnType = 1;  // 1 sales, 0 purchase
    QStringList fields;  // the grid's fields in their current order
    QString orderCode;
    QString product;
    int productKey = kByModel;
    QString buyer;
    QString seller;  // empty: every operator
    QDate date1, date2;
    int auditState = kAnyAudit;
    bool ownOnly = false;  // a user without the audit right sees his own returns
    int userId = 0;
};

QString ReturnListSql(const ReturnSearch& search);
QString ConfirmReturnSql(qint64 returnId);

}  // namespace returns
