#pragma once
// The value forms of the statements the client composes: quoted texts,
// date-times, dates and numbers, with "." as the decimal separator whatever
// the desktop's locale.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <string>

namespace baseform {

inline std::string Utf8(const QString& text) {
    return text.toStdString();
}
inline QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Quoted, inner quotes doubled; a line break becomes a +char(13)+char(10)+
// join so the statement stays on one line of a batch.
QString SqlT(const QString& text);
// Quoted "yyyy-MM-dd HH:mm:ss", the time left out at midnight; a null
// date-time is the platform's day zero.
QString SqlDT(const QDateTime& value);
QString DateTimeText(const QDateTime& value);
// Quoted "yyyy-MM-dd".
QString SqlD(const QDate& value);
// "(<column>>='from' and <column><'day after to')": every moment of the days
// from..to, the last second of the last day included.
QString SqlDayRange(const QString& column, const QDate& from, const QDate& to);
QString SqlF2(double value);
QString SqlF4(double value);
// Shortest decimal form, at most 15 significant digits.
QString SqlN(double value);
inline QString SqlI(qint64 value) {
    return QString::number(value);
}
// 38 characters: braces and upper-case hexadecimal.
QString NewGuidText();

}  // namespace baseform
