/*
 * Builds the SQL batches that audit sales, in-stock and processing orders, without running them.
 * Each batch opens with guards on what was read, moves stock line by line, and ends by marking the
 * order audited under a guard; sales and receipts book their money in between. Lines and hits are
 * paired by index, so a caller must keep both lists in the same order. A line without a stock row
 * creates one for sales and receipts, but refuses a processing order.
 */
#include "CorvaClient/trade/posting/audit_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/trade/posting/money_statements.h"
#include "CorvaClient/trade/posting/stock_statements.h"

using baseform::SqlF2;
using baseform::SqlN;
using baseform::SqlT;

namespace posting {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The condition on Audited makes the update touch no row when the order is already audited, which
// is what the guard placed behind it detects. `table` and `keyColumn` go in as bare SQL and must
// be identifiers from the code; the key and user name pass through SqlT.
QString AuditedState(const QString& table, const QString& keyColumn, const QString& key, bool shipped,
                     const Poster& poster) {
    return QStringLiteral("Update %1 set %2Audited=1,AuditName=%3,AuditTime=%4 where %5=%6 and isnull(Audited,0)=0")
        .arg(table, shipped ? QStringLiteral("SalesStatus=1,") : QString(), SqlT(poster.userName), poster.QuotedNow(),
             keyColumn, SqlT(key));
}

// Quantity and weight are separate parameters because a sale without stock stores them negated,
// while the other columns come from the line as they are.
QList<NewStockColumn> NewRowColumns(const StockLine& line, double quantity, double weight, bool withDescription3) {
    QList<NewStockColumn> columns = {TextColumn("PProductor", line.brand),
                                     TextColumn("PProductDate", line.dateCode),
                                     TextColumn("PPackage", line.package),
                                     NumberColumn("Pquantity", quantity),
                                     NumberColumn("Weight", weight),
                                     NumberColumn("PCostPrice", line.cost),
                                     NumberColumn("PPrice", line.listPrice),
                                     TextColumn("Packaging", line.packaging),
                                     TextColumn("Marking", line.marking),
                                     TextColumn("StoreLocation", line.location),
                                     TextColumn("Pmemo", line.memo),
                                     TextColumn("Punit", line.unit),
                                     TextColumn("Companycode", line.supplierCode),
                                     TextColumn("Description", line.description),
                                     TextColumn("Description2", line.description2)};
    if (withDescription3) columns << TextColumn("Description3", line.description3);
    return columns;
}

}  // namespace

// A sale is not refused for want of stock: a line of 5 without a match inserts a stock row of -5.
PostingBatch SalesAuditBatch(const SalesHead& head, const QList<StockLine>& lines, const QList<Hit>& hits,
                             const Poster& poster) {
    PostingBatch batch;
    batch.statements << HeadUnchangedGuard("SalesOrder", "SalesOrderGUID", head.guid,
                                           {{"NeedPay", head.needPay}, {"PayAmount", head.payAmount}})
                     << LinesUnchangedGuard("SalesOrderDetail", "SalesOrderGUID", "SalesOrderDetailID", head.guid,
                                            lines);
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& line = lines[i];
        // value(i) gives an empty Hit past the end of the list, so a missing match is handled like
        // a line without stock.
        const Hit& hit = hits.value(i);
        if (hit) {
            batch.statements << MoveStock(hit->stockId, -line.quantity, -line.weight);
            // A line without a cost takes that of the matched stock row; a cost already on the
            // line is kept.
            if (line.cost == 0)
                batch.statements << QStringLiteral(
                                        "Update SalesOrderDetail set Pcostprice=%1 Where SalesOrderDetailID=%2")
                                        .arg(SqlN(hit->cost), QString::number(line.detailId));
            // The figures come from the quantity read when matching: 10 in stock and 3 sold read
            // as 10 down to 7.
            batch.detail += QStringLiteral("Stockid=%1,%2 数量由 %3 减少为 %4")
                                .arg(QString::number(hit->stockId), PartText(line), SqlN(hit->quantity),
                                     SqlN(hit->quantity - line.quantity)) +
                            kCrLf;
        } else {
            batch.statements << InsertStock(poster.NewGuid(), line.model,
                                            NewRowColumns(line, -line.quantity, -line.weight, false));
            batch.detail += QStringLiteral("新增负库存") + QuotedPartText(line) + QStringLiteral(" -") +
                            SqlN(line.quantity) + kCrLf;
        }
    }
    // An amount of 0 or less counts as no prepayment: no remark and no charge row.
    const bool paid = head.payAmount > 0;
    MoneyNeedRow need{head.code,
                      head.companyCode.trimmed(),
                      head.companyName.trimmed(),
                      head.salesUserName,
                      head.needPay,
                      head.payAmount,
                      kReceivable};
    // This field is SQL text, not a value, so it holds either a quoted date or the bare word null.
    need.moneyDate =
        head.moneyDate.isValid() ? SqlT(head.moneyDate.toString(QStringLiteral("yyyy-MM-dd"))) : QStringLiteral("null");
    if (paid) need.remark = QStringLiteral("单据审核前已经收到金额") + SqlN(head.payAmount);
    // Drawn here because two statements need the same GUID: the charge row below refers to the
    // receivable through it.
    need.needGuid = poster.NewGuid();
    batch.statements << MoneyNeedInsert(need, poster);
    if (paid)
        batch.statements << ChargeInsert({head.companyCode, head.companyName, head.guid, head.code, -1,
                                          QString::fromUtf8(kSalesPrepaid), head.payAmount, 1, need.needGuid},
                                         poster);
    batch.statements << AuditedState(QStringLiteral("SalesOrder"), QStringLiteral("SalesOrderGUID"), head.guid, true,
                                     poster)
                     << GuardNoRow(QString::fromUtf8(kAlreadyAudited));
    return batch;
}

// The order of the branches matters. A stored -5 receiving 5 takes the first one and gets the
// incoming cost; the second then keeps a total of 0 out of the division. Otherwise 10 stored at 2
// plus 5 received at 5 gives (20+25)/15 = 3.
QString WeightedCostExpression(double q, double c) {
    const QString qt = SqlN(q), ct = SqlN(c);
    return QStringLiteral(
               "case when Pquantity<0 then %2 when Pquantity+%1=0 then (isnull(PCostPrice,0)+%2)/2 "
               "else (Pquantity*isnull(PCostPrice,0)+%1*%2)/(Pquantity+%1) end")
        .arg(qt, ct);
}

// `lines` is taken by value because the supplier code is written into each line; the caller's list
// stays as it was.
PostingBatch InStockAuditBatch(const InStockHead& head, QList<StockLine> lines, const QList<Hit>& hits,
                               const Poster& poster) {
    PostingBatch batch;
    batch.statements << HeadUnchangedGuard("InStockOrder", "InStockGUID", head.guid,
                                           {{"TotalAmount", head.totalAmount}, {"PayAmount", head.payAmount}})
                     << LinesUnchangedGuard("InStockOrderDetail", "InStockGUID", "InStockDetailID", head.guid, lines);
    for (int i = 0; i < lines.size(); ++i) {
        StockLine& line = lines[i];
        line.supplierCode = head.companyCode;
        const Hit& hit = hits.value(i);
        if (hit) {
            // The text begins with a comma because it continues the set list of the stock update.
            // SQL works out the right-hand sides from the row before the update, so the average
            // sees the old quantity and cost even though the same statement changes them.
            QString more = QStringLiteral(",PCostPrice=") + WeightedCostExpression(line.quantity, line.cost);
            // Fields the receipt leaves blank, or a list price not above 0, keep what the stock
            // row already has.
            if (line.listPrice > 0) more += QStringLiteral(",PPrice=") + SqlN(line.listPrice);
            if (!line.packaging.isEmpty()) more += QStringLiteral(",Packaging=") + SqlT(line.packaging);
            if (!line.location.isEmpty()) more += QStringLiteral(",Storelocation=") + SqlT(line.location);
            if (!line.memo.isEmpty()) more += QStringLiteral(",Pmemo=") + SqlT(line.memo);
            if (!head.companyCode.isEmpty()) more += QStringLiteral(",Companycode=") + SqlT(head.companyCode);
            batch.statements << MoveStock(hit->stockId, line.quantity, line.weight, more);
            batch.detail += QStringLiteral("Stockid=%1,%2 数量由 %3 增加为 %4")
                                .arg(QString::number(hit->stockId), PartText(line), SqlN(hit->quantity),
                                     SqlN(hit->quantity + line.quantity)) +
                            kCrLf;
        } else {
            // A new row has nothing to average with and takes the line's own cost. Unlike a sale's
            // negative row, it also stores Description3.
            batch.statements << InsertStock(poster.NewGuid(), line.model,
                                            NewRowColumns(line, line.quantity, line.weight, true));
            batch.detail +=
                QStringLiteral("新库存") + QuotedPartText(line) + QLatin1Char(' ') + SqlN(line.quantity) + kCrLf;
        }
    }
    const bool paid = head.payAmount > 0;
    // getdate() goes in as SQL text, for the database to work out from its own clock.
    MoneyNeedRow need{head.code,        head.companyCode, head.companyName, head.buyerUserName,
                      head.totalAmount, head.payAmount,   kPayable,         QStringLiteral("getdate()")};
    if (paid) need.remark = QStringLiteral("单据审核前已经付款") + SqlN(head.payAmount);
    need.needGuid = poster.NewGuid();
    batch.statements << MoneyNeedInsert(need, poster);
    // The payment made before the audit becomes a charge row tied to the payable by the same GUID,
    // mirroring the sales side.
    if (paid)
        batch.statements << ChargeInsert({head.companyCode, head.companyName, head.guid, head.code, -2,
                                          QString::fromUtf8(kPurchasePrepaid), head.payAmount, 0, need.needGuid},
                                         poster);
    // A receipt passes false and so leaves SalesStatus out of its update; sales and processing
    // orders set it.
    batch.statements << AuditedState(QStringLiteral("InStockOrder"), QStringLiteral("InStockGUID"), head.guid, false,
                                     poster)
                     << GuardNoRow(QString::fromUtf8(kAlreadyAudited));
    return batch;
}

// Processing orders book no money, so there are neither amounts to guard nor rows to insert; the
// guard on the lines stands alone at the start.
PostingBatch ProcessingAuditBatch(const QString& orderGuid, const QList<StockLine>& lines, const QList<Hit>& hits,
                                  const Poster& poster) {
    PostingBatch batch;
    batch.statements << LinesUnchangedGuard("JiaGongDetail", "SalesOrderGUID", "SalesOrderDetailID", orderGuid, lines);
    for (int i = 0; i < lines.size(); ++i) {
        const Hit& hit = hits.value(i);
        if (!hit) {
            // Statements of the earlier lines are already queued by now. Clearing them leaves a
            // refused batch with nothing to send, so no part of the order can move stock.
            batch.statements.clear();
            batch.refusal = QStringLiteral("库存中没有产品") + lines[i].model;
            return batch;
        }
        batch.statements << MoveStock(hit->stockId, -lines[i].quantity, -lines[i].weight);
    }
    batch.statements << AuditedState(QStringLiteral("JiaGongOrder"), QStringLiteral("SalesOrderGUID"), orderGuid, true,
                                     poster)
                     << GuardNoRow(QString::fromUtf8(kAlreadyAudited));
    return batch;
}

// The message is put together first and quoted as one literal. Both values are filled in by one
// arg call, so a percent sign in them is not taken for a placeholder.
QString RefusalSql(const QString& addUserName, const QString& orderCode, const QString& reason) {
    return QStringLiteral("Insert into HistoryMessage(Receiver,CreateTime,Msgtype,Message)values(%1,getdate(),2,%2)")
        .arg(SqlT(addUserName), SqlT(QStringLiteral("拒绝审核销售单") + orderCode + QLatin1Char(',') + reason));
}

}  // namespace posting
