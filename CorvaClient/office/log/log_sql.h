#pragma once
// The statements of the operation-log viewer and the caption editor.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace oplog {

inline constexpr const char* kCaptionTaken = "原始内容已经存在";

// The rows of the days from..to, newest first, of one operator unless
// `user` is empty.
QString LogQuerySql(const QDate& from, const QDate& to, const QString& user);
QString LogDetailSql(int logId);
// "原内容：old" CR LF "新内容：new", every ";" a line break.
QString LogDetailText(const QString& oldData, const QString& newData);

struct ListedLog {
    int id = 0;
    QDateTime createTime;
};
// The rows, and a row of the log that says which were deleted.
QStringList LogDeleteStatements(const QList<ListedLog>& rows);
QString LogDeleteText(const QList<ListedLog>& rows);

QString CaptionListSql();
// Refused with kCaptionTaken when the source text has a caption already.
QStringList CaptionInsertStatements(const QString& fieldName, const QString& fieldValue);

}  // namespace oplog
