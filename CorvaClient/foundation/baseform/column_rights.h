#pragma once
// Columns of stock data that a user sees only with their data right (a key
// of `GridColumnList`) or as administrator: cost, list price, supplier code
// and telephone. Every window that shows stock rows asks here.
#include <QString>
#include <QStringList>

namespace corva {

const QStringList& RightColumns();
bool MaySeeColumn(const QString& field);
// A data right of the user's departments: a granted column (a column with a
// right tag shows only to its holders) or a key such as
// "LookAllSaleRecords". Administrators hold every one.
bool HoldsDataRight(const QString& key);

}  // namespace corva
