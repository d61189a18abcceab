#pragma once
// Processing orders (JiaGongOrder and JiaGongDetail), written in the shape of
// sales orders with the forms these tables have always been sent in.
#include "CorvaClient/foundation/models/sales_models.h"
#include "CorvaClient/foundation/records/record_map.h"

#include <QStringList>

namespace records {

const TableMap& ProcessingOrderTable();
const TableMap& ProcessingOrderLineTable();

QString JiagongHeadInsert(const TModelSellOrder& order);
QString JiagongLineInsert(const TModelSellOrderDetail& line);
// Header, then its lines.
QStringList JiagongOrderInserts(const TModelSellOrderEx& order);

}  // namespace records
