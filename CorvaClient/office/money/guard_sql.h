#pragma once
// How a batch of this area stops itself with words the user reads: the
// statement before it tested the state it depends on.
#include <QString>

namespace money {

// Stops the batch with `reason`.
QString RaiseSql(const QString& reason);
// Stops the batch when the statement before it touched no row.
QString RaiseUnlessTouched(const QString& reason);
// Stops the batch when `query` finds a row.
QString RaiseIfExists(const QString& query, const QString& reason);

}  // namespace money
