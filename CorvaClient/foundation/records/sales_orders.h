#pragma once
// Sales orders (SalesOrder and SalesOrderDetail): the statements that store,
// replace and delete one, its reading, and the guard of an edit.
#include "CorvaClient/foundation/models/sales_models.h"
#include "CorvaClient/foundation/records/record_map.h"

#include <QStringList>

class Tbaseform;

namespace records {

const TableMap& SalesOrderTable();
const TableMap& SalesOrderLineTable();

QString SellHeadInsert(const TModelSellOrder& order);
QString SellHeadUpdate(const TModelSellOrder& order);
QString SellLineInsert(const TModelSellOrderDetail& line);
QString SellHeadDelete(const QString& guid);
QString SellLinesDelete(const QString& guid);

// Header, then its lines.
QStringList SellOrderInserts(const TModelSellOrderEx& order);
// The stored lines deleted, the new ones written, the header updated.
QStringList SellOrderReplacement(const TModelSellOrderEx& order);
QStringList SellOrderDeletion(const QString& guid);
// An edit goes through only while the order is stored and not audited, so
// an order that another user deleted or audited meanwhile is refused with
// the reason instead of leaving lines without a header.
QStringList SellOrderEditGuards(const QString& guid);

// The order with its lines; an unknown GUID gives the GUID and nothing else.
TModelSellOrderEx ReadSellOrder(Tbaseform& road, const QString& guid);
QList<TModelSellOrderDetail> ReadSellOrderLines(Tbaseform& road, const QString& guid);

}  // namespace records
