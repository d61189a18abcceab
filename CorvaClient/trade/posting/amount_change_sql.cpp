/*
 * Turns the user's edit of one audited line into a PostingBatch: ordered SQL statements with their
 * guards, plus a detail text for the log. A caller finds the stock row with the rule from
 * AmountChangeMatch and passes the resulting Hit to AmountChangeBatch. Nothing is executed here.
 * Stock is touched when the quantity differs, the order total and the money rows when the taxed
 * amount does.
 */
#include "CorvaClient/trade/posting/amount_change_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/trade/posting/money_statements.h"
#include "CorvaClient/trade/posting/stock_statements.h"

#include <cmath>

using baseform::SqlN;
using baseform::SqlT;

namespace posting {

// Starts from the rule of the order kind, so that the key stays the same, and drops the values
// because the batch needs no more than the stock id.
MatchRule AmountChangeMatch(ChangeKind kind) {
    MatchRule rule = kind == ChangeKind::Sales ? kSalesMatch : kInStockMatch;
    rule.withValues = false;
    return rule;
}

PostingBatch AmountChangeBatch(ChangeKind kind, const OrderOfLine& order, const ChangedLine& stored,
                               const TypedAmounts& typed, const Hit& hit, const Poster& poster) {
    const bool sales = kind == ChangeKind::Sales;
    PostingBatch batch;
    // A null counts as 0 in the comparison; without isnull, null=0 would never hold and such a
    // line could not be changed.
    const QString lineUpdate =
        sales ? QStringLiteral(
                    "Update SalesOrderDetail set Pquantity=%1,Psellprice=%2,PaymentAmount=%3,PaymentTaxamount=%4 where "
                    "SalesOrderDetailID=%5 and isnull(Pquantity,0)=%6 and isnull(PaymentTaxamount,0)=%7")
              : QStringLiteral(
                    "Update InstockorderDetail set Pquantity=%1,PCostprice=%2,PayAmount=%3,PayTaxamount=%4 where "
                    "InStockDetailID=%5 and isnull(Pquantity,0)=%6 and isnull(PayTaxamount,0)=%7");
    batch.statements << lineUpdate.arg(SqlN(typed.quantity), SqlN(typed.price), SqlN(typed.amount),
                                       SqlN(typed.taxAmount), QString::number(stored.line.detailId),
                                       SqlN(stored.line.quantity), SqlN(stored.taxAmount))
                     << GuardNoRow(QStringLiteral("明细已被修改或删除，请重新查询"));
    if (typed.quantity != stored.line.quantity) {
        // Returns a fresh batch holding just the refusal, so the line update queued above is
        // dropped.
        if (!hit) return {{}, {}, QStringLiteral("库存中没有产品") + stored.line.model};
        // The sign follows the direction of the goods: cutting a sale from 10 to 7 returns 3 to
        // stock, cutting a receipt from 10 to 7 takes 3 out.
        const double change = sales ? stored.line.quantity - typed.quantity : typed.quantity - stored.line.quantity;
        batch.statements << QStringLiteral("Update Stock set PQuantity=PQuantity+%1 where StockID=%2")
                                .arg(SqlN(change), QString::number(hit->stockId))
                         << GuardNoRow(QString::fromUtf8(kStockGone));
    }
    // Amounts are kept to four places: a difference the doubles' last
    // digits make is none, and is never sent as a literal of thirty decimals.
    const double d = std::round((typed.taxAmount - stored.taxAmount) * 10000) / 10000;
    if (d != 0) {
        batch.statements << (sales ? QStringLiteral("Update SalesOrder set Needpay=Needpay+%1 where SalesOrderGUID=%2")
                                   : QStringLiteral(
                                         "Update InStockOrder set TotalAmount=TotalAmount+%1 where InStockGUID=%2"))
                                .arg(SqlN(d), SqlT(order.guid));
        // The row books the difference alone with nothing paid: 100 raised to 120.5 gives 20.5,
        // and a lowered amount gives a negative row.
        MoneyNeedRow money{
            order.code, order.companyCode, order.companyName, order.person, d, 0, sales ? kReceivable : kPayable};
        money.remark =
            sales ? QStringLiteral("审核后的销售单金额发生调整") : QStringLiteral("审核后的入库单金额发生调整");
        batch.statements << MoneyNeedInsert(money, poster);
    }
    batch.detail = QStringLiteral("明细ID:%1,型号:%2,数量:%3->%4,单价:%5,含税金额:%6->%7")
                       .arg(QString::number(stored.line.detailId), stored.line.model, SqlN(stored.line.quantity),
                            SqlN(typed.quantity), SqlN(typed.price), SqlN(stored.taxAmount), SqlN(typed.taxAmount));
    return batch;
}

}  // namespace posting
