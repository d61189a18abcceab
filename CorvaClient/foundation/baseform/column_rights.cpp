#include "CorvaClient/foundation/baseform/column_rights.h"

#include "CorvaClient/foundation/baseform/login_state.h"

namespace corva {

const QStringList& RightColumns() {
    static const QStringList columns = {"PCostPrice", "PPrice", "CompanyCode", "phone"};
    return columns;
}

bool MaySeeColumn(const QString& field) {
    if (CurrentUserType == 1 || !RightColumns().contains(field, Qt::CaseInsensitive)) return true;
    return GridColumnList.contains(field, Qt::CaseInsensitive);
}

}  // namespace corva
