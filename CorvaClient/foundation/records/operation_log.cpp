/*
 * Turns an operation into an insert for the log and a record into the comma-separated text that
 * the log stores. Records are read through their meta-object, so a new property of a handled type
 * enters the log without a change here.
 */
#include "CorvaClient/foundation/records/operation_log.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/machine_text.h"

#include <QDateTime>
#include <QMetaProperty>
#include <QVariant>

#include <cmath>

namespace records {

namespace {

// Date-times enter the log as the platform's day count with its fraction.
double DayCount(const QDateTime& value) {
    // An invalid date-time is logged as 0.
    if (!value.isValid()) return 0;
    // Day zero is 30 December 1899, so noon on 1 January 1900 gives 2.5.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return static_cast<double>(zero.msecsTo(QDateTime(value.date(), value.time()))) / 86400000.0;
}

QString Rounded4(double value) {
    // 1.23456 becomes 1.2346. For a day count, one step of 0.0001 is 8.64 seconds, so logged times
    // are only that exact.
    return baseform::SqlN(std::round(value * 10000.0) / 10000.0);
}

}  // namespace

QString OperationLogSql(const QString& opName, const QString& oldData, const QString& newData, int opType) {
    using namespace baseform;
    // All eight values go into one arg call, which replaces the markers in a single pass; a "%1"
    // inside the logged data stays as it is.
    return QStringLiteral(
               "Insert into OperationLog(LogGuid,Userid,Username,OperateName,OldData,NewData,"
               "OperateType,RequestIp)Values(%1,%2,%3,%4,%5,%6,%7,%8)")
        .arg(SqlT(NewGuidText()), SqlI(CurrentUserId), SqlT(CurrentUserName), SqlT(opName), SqlT(oldData),
             SqlT(newData), SqlI(opType), SqlT(FromUtf8(GetComputerNameText())));
}

QString LogText(const QMetaObject& meta, const void* record) {
    QString text;
    for (const QMetaObject* level = &meta; level; level = level->superClass()) {
        // Starting at propertyOffset skips the inherited properties, which come up at their own
        // level, so each one is logged once.
        for (int i = level->propertyOffset(); i < level->propertyCount(); ++i) {
            const QMetaProperty property = level->property(i);
            const QVariant value = property.readOnGadget(record);
            switch (property.metaType().id()) {
                case QMetaType::QString:
                    // Empty texts leave no gap, so the position of a value in the log does not
                    // tell which property it came from.
                    if (!value.toString().isEmpty()) text += value.toString() + QLatin1Char(',');
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    text += Rounded4(value.toDouble()) + QLatin1Char(',');
                    break;
                case QMetaType::QDateTime:
                    text += Rounded4(DayCount(value.toDateTime())) + QLatin1Char(',');
                    break;
                case QMetaType::QDate:
                    text += Rounded4(DayCount(QDateTime(value.toDate(), QTime(0, 0)))) + QLatin1Char(',');
                    break;
                // Other types, integers and booleans among them, are left out of the text.
                default:
                    break;
            }
        }
    }
    // Removes the separator after the last value; a record that gave no values stays an empty
    // text.
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
    return text;
}

}  // namespace records
