#include "CorvaClient/trade/posting/order_delete_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/ledger_rows.h"
#include "CorvaClient/trade/posting/money_statements.h"
#include "CorvaClient/trade/posting/stock_statements.h"

using baseform::SqlT;

namespace posting {

namespace {

struct OrderTables {
    const char* head;
    const char* lines;
    const char* key;
    const char* lineId;
    int putBack;          // the sign of the stock taken back
    int moneyType;        // -1: the order books no money
    const char* prepaid;  // the audit's own ledger item
};

OrderTables TablesOf(OrderKind kind) {
    switch (kind) {
        case OrderKind::Sales:
            return {"SalesOrder", "SalesOrderDetail", "SalesOrderGUID", "SalesOrderDetailID", 1, kReceivable,
                    kSalesPrepaid};
        case OrderKind::InStock:
            return {"InStockOrder", "InStockOrderDetail", "InStockGUID", "InStockDetailID", -1, kPayable,
                    kPurchasePrepaid};
        case OrderKind::Processing:
            break;
    }
    return {"JiaGongOrder", "JiaGongDetail", "SalesOrderGUID", "SalesOrderDetailID", 1, -1, ""};
}

}  // namespace

QStringList OrderDeleteBatch(const OrderRef& order, const QList<StockLine>& lines, const QList<Hit>& hits,
                             const Poster& poster) {
    const OrderTables t = TablesOf(order.kind);
    const QString key = QLatin1String(t.key) + QLatin1Char('=') + SqlT(order.guid);
    const QString needs = QStringLiteral("MoneyNeed where OrderCode=%1 and MoneyType=%2")
                              .arg(SqlT(order.code), QString::number(t.moneyType));
    const QString ledger = QStringLiteral("(OrderCode=%1 or NeedGUID in (select NeedGuid from %2))")
                               .arg(SqlT(order.code), needs);
    const QString prepaid = SqlT(QString::fromUtf8(t.prepaid));
    QStringList batch;
    // The stock goes back as the lines read say: an amount change made
    // meanwhile would otherwise leave its difference behind.
    if (order.audited) batch << LinesUnchangedGuard(t.lines, t.key, t.lineId, order.guid, lines);
    if (order.audited && t.moneyType >= 0) {
        batch << QStringLiteral("IF EXISTS(select 1 from ChargeDetail where %1 and isnull(Pitem,'')<>%2) "
                                "RAISERROR(%3,16,1)")
                     .arg(ledger, prepaid, RaiserrorText(QStringLiteral("该单据已有收付款记录，不能删除")))
              << QStringLiteral("IF EXISTS(select 1 from ReturnOrder where OrderGuid=%1) RAISERROR(%2,16,1)")
                     .arg(SqlT(order.guid), RaiserrorText(QStringLiteral("该单据已有退货记录，不能删除")));
    }
    batch << QStringLiteral("Delete %1 Where %2 and %3")
                 .arg(QLatin1String(t.head), key,
                      order.audited ? QStringLiteral("Audited=1") : QStringLiteral("isnull(Audited,0)=0"))
          << GuardNoRow(QString::fromUtf8(kChangedMeanwhile))
          << QStringLiteral("Delete %1 Where %2").arg(QLatin1String(t.lines), key);
    if (!order.audited) return batch;
    batch << PutBack(lines, hits, t.putBack, poster);
    // The money noted at entry goes with the order, and with it whatever
    // that ledger row moved since: the balance of the account it was
    // audited into.
    if (t.moneyType >= 0)
        batch << records::TakeBackLedgerRows(ledger + QStringLiteral(" and isnull(Pitem,'')=") + prepaid)
              << QStringLiteral("Delete ") + needs;
    return batch;
}

}  // namespace posting
