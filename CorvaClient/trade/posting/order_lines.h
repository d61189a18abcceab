#pragma once
// Documents as the lists hold them, read into what the postings take: the
// current row of a head dataset, every row of a line dataset.
#include "CorvaClient/trade/posting/audit_sql.h"
#include "CorvaClient/trade/posting/order_delete_sql.h"
#include "CorvaClient/trade/posting/return_sql.h"
#include "CorvaClient/trade/posting/stock_match.h"

#include <QList>

class TClientDataSet;

namespace posting {

// Every row of a line dataset in its order; a column the dataset lacks
// reads as empty or 0. The line id is the first of SalesOrderDetailID,
// InStockDetailID and DetailID that the dataset has; a return line's price
// is its PSellPrice.
QList<StockLine> StockLinesOf(TClientDataSet& lines);
// The current row of a line dataset.
StockLine StockLineOf(const TClientDataSet& lines);
SalesHead SalesHeadOf(const TClientDataSet& orders);
InStockHead InStockHeadOf(const TClientDataSet& orders);
ReturnHead ReturnHeadOf(const TClientDataSet& returns, int returnType);

// All lines of one order, in the order they were entered.
QString OrderLinesSql(OrderKind kind, const QString& orderGuid);
// The rule an order's audit matched its lines with.
MatchRule MatchRuleOf(OrderKind kind);

}  // namespace posting
