#pragma once
// The last sales lines of a part or of an order, as the stock query and the
// receivables window show them under their lists: one table of columns, so
// that the two panels read alike.
#include "CorvaClient/foundation/grid/list_grid.h"

#include <QList>

namespace querykit {

QList<TListGridColumn> SaleDetailColumns();

}  // namespace querykit
