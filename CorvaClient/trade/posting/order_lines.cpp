/*
 * Turns dataset rows into the plain structures the postings work with, and chooses the line query
 * and the stock match rule by the kind of order. The readers of a single row take the row the
 * dataset stands on, so the caller positions it first. StockLinesOf is the one that moves the
 * cursor itself.
 */
#include "CorvaClient/trade/posting/order_lines.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "remotedata/dataset/client_data_set.h"

using models::FlagOf;
using models::FloatOf;
using models::TextOf;

namespace posting {

namespace {

qint64 LineId(const TClientDataSet& ds) {
    // The presence of the column decides, not its value: the first one found ends the search even
    // if it holds 0. Processing lines are found under SalesOrderDetailID too.
    for (const char* id : {"SalesOrderDetailID", "InStockDetailID", "DetailID"})
        if (ds.FindField(id)) return static_cast<qint64>(FloatOf(ds, id));
    return 0;
}

}  // namespace

StockLine StockLineOf(const TClientDataSet& ds) {
    StockLine l;
    l.detailId = LineId(ds);
    l.model = TextOf(ds, "PModel");
    l.replaceModel = TextOf(ds, "ReplaceModel");
    l.brand = TextOf(ds, "PProductor");
    l.dateCode = TextOf(ds, "PProductDate");
    l.package = TextOf(ds, "PPackage");
    l.location = TextOf(ds, "StoreLocation");
    l.supplierCode = TextOf(ds, "CompanyCode");
    l.packaging = TextOf(ds, "Packaging");
    l.marking = TextOf(ds, "Marking");
    l.quantity = FloatOf(ds, "PQuantity");
    l.weight = FloatOf(ds, "Weight");
    l.cost = FloatOf(ds, "PCostPrice");
    // The same column that can supply the id also picks the price: with DetailID in the dataset it
    // is PSellPrice, otherwise PPrice.
    l.listPrice = FloatOf(ds, ds.FindField("DetailID") ? "PSellPrice" : "PPrice");
    l.memo = TextOf(ds, "PMemo");
    l.unit = TextOf(ds, "Punit");
    l.description = TextOf(ds, "Description");
    l.description2 = TextOf(ds, "Description2");
    l.description3 = TextOf(ds, "Description3");
    return l;
}

QList<StockLine> StockLinesOf(TClientDataSet& lines) {
    QList<StockLine> result;
    if (!lines.Active()) return result;
    // The cursor is not put back afterwards, so a caller that needs its former line has to find it
    // again.
    for (lines.First(); !lines.Eof(); lines.Next()) result << StockLineOf(lines);
    return result;
}

SalesHead SalesHeadOf(const TClientDataSet& ds) {
    // The values are taken by position; two texts swapped here would still compile and book under
    // the wrong name.
    return {TextOf(ds, "SalesOrderGUID"), TextOf(ds, "OrderCode"),
            TextOf(ds, "CompanyCode"),    TextOf(ds, "CompanyName"),
            TextOf(ds, "SalesUserName"),  FloatOf(ds, "NeedPay"),
            FloatOf(ds, "PayAmount"),     models::DateTimeOf(ds, "moneydate").date()};
}

InStockHead InStockHeadOf(const TClientDataSet& ds) {
    return {TextOf(ds, "InStockGUID"), TextOf(ds, "OrderCode"),     TextOf(ds, "CompanyCode"),
            TextOf(ds, "CompanyName"), TextOf(ds, "BuyerUserName"), FloatOf(ds, "TotalAmount"),
            FloatOf(ds, "PayAmount")};
}

ReturnHead ReturnHeadOf(const TClientDataSet& ds, int returnType) {
    return {static_cast<qint64>(FloatOf(ds, "ReturnID")),
            TextOf(ds, "ReturnGuid"),
            TextOf(ds, "ReturnCode"),
            TextOf(ds, "CompanyCode"),
            TextOf(ds, "CompanyName"),
            FloatOf(ds, "Amount"),
            returnType,
            FlagOf(ds, "Audited")};
}

QString OrderLinesSql(OrderKind kind, const QString& orderGuid) {
    switch (kind) {
        case OrderKind::Sales:
            return QStringLiteral("select * from SalesOrderDetail where SalesOrderGUID=%1 order by SalesOrderDetailID")
                .arg(baseform::SqlT(orderGuid));
        case OrderKind::InStock:
            return QStringLiteral("select * from InStockOrderDetail where InStockGUID=%1 order by InStockDetailID")
                .arg(baseform::SqlT(orderGuid));
        case OrderKind::Processing:
            break;
    }
    // Processing orders end up here; their own table uses the same key and id names as the sales
    // lines.
    return QStringLiteral("select * from JiaGongDetail where SalesOrderGUID=%1 order by SalesOrderDetailID")
        .arg(baseform::SqlT(orderGuid));
}

// Taking stock back has to use this rule again, since another one could match the lines to
// different stock rows.
MatchRule MatchRuleOf(OrderKind kind) {
    switch (kind) {
        case OrderKind::Sales:
            return kSalesMatch;
        case OrderKind::InStock:
            return kInStockMatch;
        case OrderKind::Processing:
            break;
    }
    return kProcessingMatch;
}

}  // namespace posting
