#pragma once
// The audit batches of sales, in-stock and processing orders and the
// refusal of a sales order's audit. An audit is one batch per order: the
// stock of every line, the money the order books and the order's own state
// commit together or not at all, and the batch itself ends in a guard on
// the order not being audited yet, so that two users auditing the same
// order at once move its stock once. It opens with guards on the order
// holding the lines and amounts that were read, so that an order another
// user changed meanwhile is not posted from a stale copy.
#include "CorvaClient/trade/posting/posting_types.h"

#include <QDate>
#include <QList>
#include <QString>

namespace posting {

// The head of a sales order as the list holds it.
struct SalesHead {
    QString guid, code, companyCode, companyName, salesUserName;
    double needPay = 0;
    double payAmount = 0;  // received before the audit
    QDate moneyDate;       // due date of payment
};

// The head of an in-stock order as the list holds it.
struct InStockHead {
    QString guid, code, companyCode, companyName, buyerUserName;
    double totalAmount = 0;
    double payAmount = 0;  // paid before the audit
};

// Lines and their matches pair up by position.
PostingBatch SalesAuditBatch(const SalesHead& head, const QList<StockLine>& lines, const QList<Hit>& hits,
                             const Poster& poster);
// The order's supplier stands for every line's supplier code.
PostingBatch InStockAuditBatch(const InStockHead& head, QList<StockLine> lines, const QList<Hit>& hits,
                               const Poster& poster);
// Refused, naming the ordered model, when a line found no stock row.
PostingBatch ProcessingAuditBatch(const QString& orderGuid, const QList<StockLine>& lines, const QList<Hit>& hits,
                                  const Poster& poster);

// The cost of a receipt of q at c on a stored row, worked out by the
// database from the row as it stands: the weighted average, half of the two
// costs when the quantity comes to 0, and the incoming cost when the stored
// quantity is below 0 (an average over a shortfall means nothing).
QString WeightedCostExpression(double q, double c);

// The notice to the user who entered the order.
QString RefusalSql(const QString& addUserName, const QString& orderCode, const QString& reason);

}  // namespace posting
