/*
 * Turns single columns of the dataset's current row into Qt and C++ values. The readers share one
 * lookup that folds a missing column and a null into the same null pointer, so each has just one
 * empty case to handle before it converts the field.
 */
#include "CorvaClient/foundation/models/row_values.h"

#include "remotedata/dataset/client_data_set.h"

namespace models {

namespace {
const TField* Present(const TClientDataSet& ds, const char* column) {
    const TField* field = ds.FindField(column);
    return field && !field->IsNull() ? field : nullptr;
}
}  // namespace

QString TextOf(const TClientDataSet& ds, const char* column) {
    const TField* field = Present(ds, column);
    return field ? QString::fromStdString(field->AsString()) : QString();
}

int IntOf(const TClientDataSet& ds, const char* column) {
    const TField* field = Present(ds, column);
    return field ? field->AsInteger() : 0;
}

// whenNull also stands in for a missing column, while a stored 0 still comes back as 0.
double FloatOf(const TClientDataSet& ds, const char* column, double whenNull) {
    const TField* field = Present(ds, column);
    return field ? field->AsFloat() : whenNull;
}

bool FlagOf(const TClientDataSet& ds, const char* column) {
    const TField* field = Present(ds, column);
    return field && field->AsBoolean();
}

QDateTime DateTimeOf(const TClientDataSet& ds, const char* column) {
    const TField* field = Present(ds, column);
    if (!field) return {};
    rd::DateTime::Parts p = field->AsDateTime().ToParts();
    // No time zone is given, so Qt takes the parts as local time.
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.millisecond));
}

}  // namespace models
