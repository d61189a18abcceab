#pragma once
// The amount change of one line of an audited order: the line rewritten,
// the difference in quantity moved through the stock row the line was
// audited against, the order total and a further receivable or payable
// row changed by the difference of the taxed amount. The batch rewrites the
// line only while it still holds the values the user changed, so that two
// changes at once cannot both book their difference.
#include "CorvaClient/trade/posting/posting_types.h"
#include "CorvaClient/trade/posting/stock_match.h"

#include <QString>

namespace posting {

enum class ChangeKind { Sales, InStock };

// The match of the line whose quantity changes: the stock row it was
// audited against, its key and id only.
MatchRule AmountChangeMatch(ChangeKind kind);

struct ChangedLine {
    StockLine line;  // id, part, stored quantity (the in-stock one with the order's supplier)
    double price = 0;
    double amount = 0;
    double taxAmount = 0;
};

struct OrderOfLine {
    QString guid, code, companyCode, companyName, person;
};

struct TypedAmounts {
    double price = 0, quantity = 0, amount = 0, taxAmount = 0;
};

// Refused with "库存中没有产品<model>" when the quantity changes and no stock
// row matched.
PostingBatch AmountChangeBatch(ChangeKind kind, const OrderOfLine& order, const ChangedLine& stored,
                               const TypedAmounts& typed, const Hit& hit, const Poster& poster);

}  // namespace posting
