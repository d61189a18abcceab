/*
 * Builds the text of the statements that load, list, change, add and delete follow-ups, and the
 * text logged about them. Nothing is run here: the caller sends the result. Values pass through
 * SqlI, SqlT or SqlD before they join a statement.
 */
#include "CorvaClient/office/customers/trace_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

using namespace baseform;

namespace customers {

QString TraceLoadSql(int traceId) {
    return QStringLiteral("select Title,Message,Remark,AddUsername,TraceTime From customTrace where TraceID=") +
           SqlI(traceId);
}

QString TraceListSql(int customerId) {
    return QStringLiteral("Select TraceID,Title,AddUsername,TraceTime,CreateTime From CustomTrace Where CustomerID=") +
           SqlI(customerId);
}

// One arg call with all values fills the places in a single pass, so a title containing "%2" stays
// as typed. Chained calls would replace it.
QString TraceUpdateSql(const Trace& trace, int userId, const QString& userName) {
    return QStringLiteral("Update customTrace set Title=%1,Message=%2,Remark=%3,TraceTime=%4,adduserid=%5,addusername=%6 "
                          "where TraceID=")
               .arg(SqlT(trace.title), SqlT(trace.message), SqlT(trace.remark), SqlD(trace.traceTime), SqlI(userId),
                    SqlT(userName)) +
           SqlI(trace.traceId);
}

QString TraceInsertSql(const Trace& trace, int userId, const QString& userName, const QDateTime& now) {
    return QStringLiteral(
               "Insert into customTrace (Title,Message,Remark,CustomerID,adduserid,addusername,TraceTime,CreateTime)"
               "values(%1,%2,%3,%4,%5,%6,%7,%8)")
        .arg(SqlT(trace.title), SqlT(trace.message), SqlT(trace.remark), SqlI(trace.customerId), SqlI(userId),
             SqlT(userName), SqlD(trace.traceTime), SqlT(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

QString TraceDeleteSql(int traceId) {
    return QStringLiteral("delete from CustomTrace where TraceID=") + SqlI(traceId);
}

// Title A, message B and remark C give "A;B;C". The log viewer shows each semicolon as a line
// break.
QString TraceLogText(const Trace& trace) {
    return trace.title + QLatin1Char(';') + trace.message + QLatin1Char(';') + trace.remark;
}

}  // namespace customers
