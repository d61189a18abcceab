#pragma once
// What a user may see of the data: the one place every window asks. A
// value the user may not see is hidden (its column, its cell, its edit),
// never replaced: it stays in the rows and goes into what is stored, and an
// export writes it empty.
//
// Data rights are keys of `GridColumnList` (granted to the user's
// departments); an administrator holds them all. Columns of cost, list
// price, supplier code, the supplier's telephone and profit need the right
// of their field's name; a grid column may name another right (an amount
// computed from the cost needs the cost's).
#include <QString>
#include <QStringList>

namespace baseform {

const QStringList& RightColumns();
bool HasDataRight(const QString& right);
// True for every field that needs no right.
bool MaySeeColumn(const QString& field);

}  // namespace baseform
