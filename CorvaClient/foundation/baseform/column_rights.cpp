#include "CorvaClient/foundation/baseform/column_rights.h"

#include "CorvaClient/foundation/baseform/login_state.h"

namespace corva {

const QStringList& RightColumns() {
    static const QStringList columns = {"PCostPrice", "PPrice", "CompanyCode", "phone"};
    return columns;
}

bool MaySeeColumn(const QString& field) {
    return !RightColumns().contains(field, Qt::CaseInsensitive) || HoldsDataRight(field);
}

bool HoldsDataRight(const QString& key) {
    return CurrentUserType == 1 || GridColumnList.contains(key, Qt::CaseInsensitive);
}

}  // namespace corva
