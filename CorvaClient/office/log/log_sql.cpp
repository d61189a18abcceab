/*
 * Builds the statements and texts for the log viewer and the caption editor, without running any.
 * For a deletion the caller passes the same rows twice: LogDeleteStatements removes them and
 * LogDeleteText describes them for the log.
 */
#include "CorvaClient/office/log/log_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <algorithm>

using namespace baseform;

namespace oplog {

// An OperateType outside 0 to 3 comes back as NULL, since the case has no else. Detail is a fixed
// text, not a column of the table.
QString LogQuerySql(const QDate& from, const QDate& to, const QString& user) {
    QString sql = QStringLiteral(
                      "select [LogID],[UserName],[CreateTime],[OperateName],(case OperateType when 0 then '系统' when 1 "
                      "then '新增' when  2 then '修改' when 3 then '删除' end)OperateType,[RequestIP],'点击查看' Detail "
                      "from OperationLog  where ") +
                  SqlDayRange(QStringLiteral("Createtime"), from, to);
    if (!user.isEmpty()) sql += QStringLiteral(" and UserName=") + SqlT(user);
    return sql + QStringLiteral(" order by Createtime desc");
}

QString LogDetailSql(int logId) {
    return QStringLiteral("select olddata,newdata from operationlog where Logid=") + SqlI(logId);
}

// Old "a;b" and new "c" give "原内容：a", CR, "b", CR LF, "新内容：c".
QString LogDetailText(const QString& oldData, const QString& newData) {
    QString text = QStringLiteral("原内容：") + oldData + QStringLiteral("\r\n新内容：") + newData;
    return text.replace(QLatin1Char(';'), QLatin1Char('\r'));
}

// Ids 4 and 7 end up as "in (4,7)".
QStringList LogDeleteStatements(const QList<ListedLog>& rows) {
    QStringList ids;
    for (const ListedLog& row : rows) ids << SqlI(row.id);
    return {QStringLiteral("delete from OperationLog where LogID in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')')};
}

QString LogDeleteText(const QList<ListedLog>& rows) {
    // Must come first: for an empty list minmax_element returns end iterators, which the text
    // below would dereference.
    if (rows.isEmpty()) return {};
    // The rows may come in any order, so the earliest and latest times are searched for.
    const auto [first, last] = std::minmax_element(rows.begin(), rows.end(), [](const ListedLog& a, const ListedLog& b) {
        return a.createTime < b.createTime;
    });
    QStringList ids;
    for (const ListedLog& row : rows) ids << SqlI(row.id);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return QStringLiteral("%1条日志，时间%2至%3;LogID:%4")
        .arg(QString::number(rows.size()), first->createTime.toString(format), last->createTime.toString(format),
             ids.join(QLatin1Char(',')));
}

QString CaptionListSql() {
    return QStringLiteral("select * from tbl_field");
}

// The check stands before the insert. RAISERROR alone does not end a batch in SQL Server, so the
// sender has to stop at the error.
QStringList CaptionInsertStatements(const QString& fieldName, const QString& fieldValue) {
    return {QStringLiteral("IF EXISTS(select 1 from tbl_field where Fieldname=") + SqlT(fieldName) +
                QStringLiteral(") RAISERROR(") + SqlT(QString::fromUtf8(kCaptionTaken)) + QStringLiteral(",16,1)"),
            QStringLiteral("Insert into tbl_field(Fieldname,Fieldvalue)values(") + SqlT(fieldName) + QLatin1Char(',') +
                SqlT(fieldValue) + QLatin1Char(')')};
}

}  // namespace oplog
