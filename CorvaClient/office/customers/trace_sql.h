#pragma once
// The statements of a customer's follow-ups (customTrace).
#include <QDate>
#include <QDateTime>
#include <QString>

namespace customers {

struct Trace {
    int traceId = 0;
    int customerId = 0;
    QString title;
    QString message;
    QString remark;
    QDate traceTime;
};

QString TraceLoadSql(int traceId);
QString TraceListSql(int customerId);
// The writer becomes the follow-up's 跟进人.
QString TraceUpdateSql(const Trace& trace, int userId, const QString& userName);
QString TraceInsertSql(const Trace& trace, int userId, const QString& userName, const QDateTime& now);
QString TraceDeleteSql(int traceId);
// title;description;remark, the new data of the log rows.
QString TraceLogText(const Trace& trace);

}  // namespace customers
