#pragma once
// The conditions the trade lists write alike into their statements.
#include <QDate>
#include <QString>

namespace posting {

// " and (<column> between '<from>' and '<to> 23:59:59.997')": the last day
// counts whole, to the last moment the database keeps apart.
QString WholeDaysBetween(const QString& column, const QDate& from, const QDate& to);

}  // namespace posting
