/*
 * Builds the batch that deletes ledger rows and reverses what they added to accounts, receivables
 * or payables, and orders. Each update sums the selected rows per target row, and the delete comes
 * last because the updates still read those rows.
 */
#include "CorvaClient/foundation/records/ledger_rows.h"

namespace records {

namespace {

// A sum over the selected rows, correlated with the row being updated.
QString SumOf(const QString& what, const QString& match, const QString& where) {
    // A sum over no rows is null, which isnull turns into 0. The brackets around the caller's
    // condition keep an "or" in it from escaping the match.
    return QStringLiteral("isnull((select sum(%1) from ChargeDetail where %2 and (%3)),0)").arg(what, match, where);
}

// The rows that raised an order's paid amount: settlements of its
// receivable (receipts) or payable (payments), found by the order number as
// the settlement found the order.
struct OrderSide {
    const char* table;
    int itemId;
};
// The ItemID tells which order table a settlement raised: -1 for SalesOrder, -2 for InStockOrder.
constexpr OrderSide kOrderSides[] = {{"SalesOrder", -1}, {"InStockOrder", -2}};

}  // namespace

QString SignedLedgerAmount() {
    // An expense of 100 counts as -100, so subtracting it on take-back raises the balance by 100.
    return QStringLiteral("case when CagOrIcm=1 then TotalCount else -TotalCount end");
}

QStringList TakeBackLedgerRows(const QString& where) {
    QStringList batch;
    // Rows not audited, or without an account, are left out of the balance correction.
    const QString audited = QStringLiteral("Audited=1 and BankGuid is not null");
    batch << QStringLiteral("Update Ebank set Balance=isnull(Balance,0)-%1 where BankGuid in (select BankGuid from "
                            "ChargeDetail where %2 and (%3))")
                 .arg(SumOf(SignedLedgerAmount(), audited + QStringLiteral(" and BankGuid=Ebank.BankGuid"), where),
                      audited, where);
    const QString linked = QStringLiteral("isnull(NeedGUID,'')<>''");
    // Summing first makes several rows on one target count together: rows of 30 and 20 lower Payed
    // by 50.
    batch << QStringLiteral("Update MoneyNeed set Payed=isnull(Payed,0)-%1 where NeedGuid in (select NeedGUID from "
                            "ChargeDetail where %2 and (%3))")
                 .arg(SumOf(QStringLiteral("TotalCount"), QStringLiteral("NeedGUID=MoneyNeed.NeedGuid"), where),
                      linked, where);
    for (const OrderSide& side : kOrderSides) {
        // The same condition picks the orders to update and the rows to sum, so the two cannot
        // drift apart.
        const QString settles = linked + QStringLiteral(" and ItemID=") + QString::number(side.itemId);
        batch << QStringLiteral("Update %1 set PayAmount=isnull(PayAmount,0)-%2 where OrderCode in (select OrderCode "
                                "from ChargeDetail where %3 and (%4))")
                     .arg(QLatin1String(side.table),
                          SumOf(QStringLiteral("TotalCount"),
                                settles + QStringLiteral(" and OrderCode=") + QLatin1String(side.table) +
                                    QStringLiteral(".OrderCode"),
                                where),
                          settles, where);
    }
    batch << QStringLiteral("Delete ChargeDetail where ") + where;
    return batch;
}

}  // namespace records
