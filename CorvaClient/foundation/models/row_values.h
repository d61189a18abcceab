#pragma once
// Values of the current row of a dataset as the row objects hold them. A
// column the query did not return, or a null, gives the empty value.
#include <QDateTime>
#include <QString>

class TClientDataSet;

namespace models {

QString TextOf(const TClientDataSet& ds, const char* column);
int IntOf(const TClientDataSet& ds, const char* column);
double FloatOf(const TClientDataSet& ds, const char* column, double whenNull = 0);
bool FlagOf(const TClientDataSet& ds, const char* column);
QDateTime DateTimeOf(const TClientDataSet& ds, const char* column);

}  // namespace models
