#pragma once
// The row of the operation log as a statement, so that it goes in the same
// batch as the change it records: a document is never stored without its
// row, and a refused batch leaves no row behind.
#include <QMetaObject>
#include <QString>

namespace records {

// Operation types of the log: 0 other, 1 add, 2 modify, 3 delete.
enum LogType { LogOther = 0, LogAdd = 1, LogModify = 2, LogDelete = 3 };

QString OperationLogSql(const QString& opName, const QString& oldData, const QString& newData, int opType);

// A record as log text: its non-empty texts and its numbers and date-times
// (as day counts) rounded to four places, comma-separated, the class's own
// properties before its ancestors'.
QString LogText(const QMetaObject& meta, const void* record);
template <class T>
QString LogText(const T* record) {
    return record ? LogText(T::staticMetaObject, record) : QString();
}

}  // namespace records
