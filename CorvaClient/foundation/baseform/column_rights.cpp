/*
 * Decides which data columns a user sees: six column names need a granted right of the same name,
 * other fields are open, and an administrator passes every check.
 */
#include "CorvaClient/foundation/baseform/column_rights.h"

#include "CorvaClient/foundation/baseform/login_state.h"

namespace baseform {

const QStringList& RightColumns() {
    static const QStringList columns = {"PCostPrice", "PPrice", "CompanyCode", "phone", "lirun", "lirunrate"};
    return columns;
}

bool HasDataRight(const QString& right) {
    return CurrentUserType == 1 || GridColumnList.contains(right, Qt::CaseInsensitive);
}

bool MaySeeColumn(const QString& field) {
    return !RightColumns().contains(field, Qt::CaseInsensitive) || HasDataRight(field);
}

}  // namespace baseform
