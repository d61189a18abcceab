#pragma once
// Deleting a sales, in-stock or processing order: head and lines in one
// batch. An order that is not audited is deleted only while it still is
// not; an audited one (an administrator's delete) also takes back the stock
// its lines moved and the receivable or payable its audit booked, so that
// stock and money never disagree with the documents left. Once money was
// settled against it or goods were returned from it, the delete is refused.
#include "CorvaClient/trade/posting/posting_types.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace posting {

enum class OrderKind { Sales, InStock, Processing };

struct OrderRef {
    OrderKind kind = OrderKind::Sales;
    QString guid, code;
    bool audited = false;
};

// The lines as read at the delete and their stock matches (under the rule of
// the order's audit), paired by position; only an audited order uses them.
QStringList OrderDeleteBatch(const OrderRef& order, const QList<StockLine>& lines, const QList<Hit>& hits,
                             const Poster& poster);

}  // namespace posting
