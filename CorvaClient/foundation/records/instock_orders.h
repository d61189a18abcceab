#pragma once
// In-stock orders (InStockOrder and InStockOrderDetail): the statements that
// store, replace and delete one, its reading, and the guard of an edit.
#include "CorvaClient/foundation/models/instock_models.h"
#include "CorvaClient/foundation/records/record_map.h"

#include <QStringList>

class Tbaseform;

namespace records {

const TableMap& InStockOrderTable();
const TableMap& InStockOrderLineTable();

QString BuyHeadInsert(const TModelInstockOrder& order);
QString BuyHeadUpdate(const TModelInstockOrder& order);
QString BuyLineInsert(const TModelInstockOrderDetail& line);
QString BuyHeadDelete(const QString& guid);
QString BuyLinesDelete(const QString& guid);

QStringList BuyOrderInserts(const TModelInstockEx& order);
QStringList BuyOrderReplacement(const TModelInstockEx& order);
QStringList BuyOrderDeletion(const QString& guid);
// As for sales orders: only a stored order that is not audited is edited.
QStringList BuyOrderEditGuards(const QString& guid);

// The order with its lines; an unknown GUID gives an empty order.
TModelInstockEx ReadBuyOrder(Tbaseform& road, const QString& guid);
QList<TModelInstockOrderDetail> ReadBuyOrderLines(Tbaseform& road, const QString& guid);

}  // namespace records
