#pragma once
// The orders of the three kinds (sales orders in SalesOrder and
// SalesOrderDetail, in-stock orders in InStockOrder and InStockOrderDetail,
// processing orders in JiaGongOrder and JiaGongDetail): each kind is one
// description (its two tables, its key and the spellings its statements
// have always had), and one set of routines stores, replaces, deletes,
// guards and reads an order of any kind from it.
#include "CorvaClient/foundation/models/instock_models.h"
#include "CorvaClient/foundation/models/sales_models.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/record_map.h"

#include <QStringList>

class Tbaseform;

namespace records {

inline constexpr const char* kOrderDeletedReason = "单据已被删除";
inline constexpr const char* kOrderAuditedReason = "单据已审核不能修改";

template <class Order>
struct HeadOf;
template <>
struct HeadOf<TModelSellOrderEx> {
    using type = TModelSellOrder;
};
template <>
struct HeadOf<TModelInstockEx> {
    using type = TModelInstockOrder;
};

// One kind of order: `Order` is the head with its lines (`Stocks`).
template <class Order>
struct OrderRecords {
    using Head = typename HeadOf<Order>::type;
    using Line = typename decltype(Order::Stocks)::value_type;
    const TableMap& (*head)();
    const TableMap& (*lines)();
    QString Head::*guid;
    const char* headTable;       // "SalesOrder"
    const char* keyColumn;       // the head's key, "SalesOrderGUID"
    const char* linesTable;      // "SalesOrderDetail"
    const char* linesKeyColumn;  // the lines' key as their delete spells it
    // The reads: a SELECT up to the quoted key, and what follows the key.
    const char* headRead = nullptr;
    const char* linesRead = nullptr;
    const char* linesOrder = "";
};

extern const OrderRecords<TModelSellOrderEx> kSalesOrders;
extern const OrderRecords<TModelInstockEx> kInStockOrders;
// In the shape of sales orders, without the rate; stored whole, never
// replaced or read.
extern const OrderRecords<TModelSellOrderEx> kProcessingOrders;

// ---- one statement ------------------------------------------------------------------

template <class Order>
QString HeadInsert(const OrderRecords<Order>& kind, const typename OrderRecords<Order>::Head& head) {
    return InsertSql(kind.head(), head);
}
template <class Order>
QString HeadUpdate(const OrderRecords<Order>& kind, const typename OrderRecords<Order>::Head& head) {
    return UpdateSql(kind.head(), head);
}
template <class Order>
QString LineInsert(const OrderRecords<Order>& kind, const typename OrderRecords<Order>::Line& line) {
    return InsertSql(kind.lines(), line);
}
// "Delete <table> Where <key>=" and the quoted GUID.
QString DeleteWhereKey(const char* table, const char* keyColumn, const QString& guid);
template <class Order>
QString HeadDelete(const OrderRecords<Order>& kind, const QString& guid) {
    return DeleteWhereKey(kind.headTable, kind.keyColumn, guid);
}
template <class Order>
QString LinesDelete(const OrderRecords<Order>& kind, const QString& guid) {
    return DeleteWhereKey(kind.linesTable, kind.linesKeyColumn, guid);
}

// ---- one order ----------------------------------------------------------------------

// The head, then its lines in their order.
template <class Order>
QStringList OrderInserts(const OrderRecords<Order>& kind, const Order& order) {
    QStringList statements{HeadInsert(kind, order)};
    for (const auto& line : order.Stocks) statements << LineInsert(kind, line);
    return statements;
}
// The stored lines deleted, the new ones written, the head updated.
template <class Order>
QStringList OrderReplacement(const OrderRecords<Order>& kind, const Order& order) {
    QStringList statements{LinesDelete(kind, order.*kind.guid)};
    for (const auto& line : order.Stocks) statements << LineInsert(kind, line);
    return statements << HeadUpdate(kind, order);
}
template <class Order>
QStringList OrderDeletion(const OrderRecords<Order>& kind, const QString& guid) {
    return {HeadDelete(kind, guid), LinesDelete(kind, guid)};
}

// An edit goes through only while the order is stored and not audited, so
// an order that another user deleted or audited meanwhile is refused with
// the reason instead of leaving lines without a head.
QStringList OrderEditGuards(const char* headTable, const char* keyColumn, const QString& guid);
template <class Order>
QStringList OrderEditGuards(const OrderRecords<Order>& kind, const QString& guid) {
    return OrderEditGuards(kind.headTable, kind.keyColumn, guid);
}

// Runs the query into `rows`; the road's own failures propagate.
void ReadInto(Tbaseform& road, const QString& sql, TClientDataSet& rows);

template <class Order>
QList<typename OrderRecords<Order>::Line> ReadOrderLines(const OrderRecords<Order>& kind, Tbaseform& road,
                                                         const QString& guid) {
    TClientDataSet rows;
    ReadInto(road, QString::fromUtf8(kind.linesRead) + baseform::SqlT(guid) + QString::fromUtf8(kind.linesOrder), rows);
    return ReadRows<typename OrderRecords<Order>::Line>(rows);
}

// The stored order with its lines; an unknown GUID gives an empty order
// and no lines, since lines without their head are no order.
template <class Order>
Order ReadOrder(const OrderRecords<Order>& kind, Tbaseform& road, const QString& guid) {
    Order order;
    TClientDataSet rows;
    ReadInto(road, QString::fromUtf8(kind.headRead) + baseform::SqlT(guid), rows);
    if (!rows.Active() || rows.RecordCount() == 0) return order;
    rows.First();
    ReadRow(rows, order);
    order.*kind.guid = guid;
    order.Stocks = ReadOrderLines(kind, road, guid);
    return order;
}

}  // namespace records
