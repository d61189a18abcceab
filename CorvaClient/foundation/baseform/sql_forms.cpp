/*
 * Turns values into the text they have inside a composed statement. Texts, dates and date-times
 * get their quotes from SqlT, while numbers go out bare. An invalid date becomes day zero, so no
 * statement carries an empty one.
 */
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include "remotedata/text/sql_value.h"

#include <QUuid>

namespace baseform {

namespace {
// Day zero of the desktop platform's date-times.
const QDate kDayZero(1899, 12, 30);
}  // namespace

QString SqlT(const QString& text) {
    return FromUtf8(rd::SqlQuotedOneLine(Utf8(text)));
}

QString DateTimeText(const QDateTime& value) {
    if (!value.isValid()) return kDayZero.toString(QStringLiteral("yyyy-MM-dd"));
    QTime time = value.time();
    // Fractions of a second are not looked at: 00:00:00.500 is written as the date alone.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString SqlDT(const QDateTime& value) {
    return SqlT(DateTimeText(value));
}

QString SqlD(const QDate& value) {
    return SqlT((value.isValid() ? value : kDayZero).toString(QStringLiteral("yyyy-MM-dd")));
}

// The end is exclusive: 2024-03-05 for both days gives >='2024-03-05' and <'2024-03-06', which
// takes in 23:59:59.
QString SqlDayRange(const QString& column, const QDate& from, const QDate& to) {
    return QLatin1Char('(') + column + QStringLiteral(">=") + SqlD(from) + QStringLiteral(" and ") + column +
           QLatin1Char('<') + SqlD(to.addDays(1)) + QLatin1Char(')');
}

QString SqlF2(double value) {
    return FromUtf8(rd::SqlFixed(value, 2));
}
QString SqlF4(double value) {
    return FromUtf8(rd::SqlFixed(value, 4));
}
QString SqlN(double value) {
    return FromUtf8(rd::SqlNumber(value));
}

QString NewGuidText() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

}  // namespace baseform
