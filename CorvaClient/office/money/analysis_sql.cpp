/*
 * Builds the sum queries of a period and turns their one-row answers into the lines of the report.
 * The Query values tie the two halves together: AnalysisQueries stores each statement at its
 * index, and AnalysisLines looks for the answer at the same index. The caller must therefore keep
 * the order and pass one row per query. Amounts travel as text, and an empty text stands for a
 * NULL sum.
 */
#include "CorvaClient/office/money/analysis_sql.h"

#include "CorvaClient/office/money/amount.h"

namespace money {

namespace {

// `column` goes into the SQL as it stands, so it must be a name from the code and not typed text.
// Both bounds of a between belong to the range.
QString Range(const QString& column, const AnalysisPeriod& p) {
    return QStringLiteral("%1 between '%2' and '%3 23:59:00 '")
        .arg(column, p.from.toString(QStringLiteral("yyyy-MM-dd")), p.to.toString(QStringLiteral("yyyy-MM-dd")));
}

// The period of a document table (`prefix` "r." names the returns).
QString DocumentCondition(const AnalysisPeriod& p, const QString& prefix = {}) {
    // With auditedOnly and the prefix "r." this gives r.Audited=1 and (r.AuditTime between ...).
    // The return queries join an order table that has the same column names, so a bare name there
    // would be ambiguous.
    if (p.auditedOnly)
        return prefix + QStringLiteral("Audited=1 and (") + Range(prefix + QStringLiteral("AuditTime"), p) +
               QLatin1Char(')');
    return Range(prefix + QStringLiteral("Createtime"), p);
}

// Ledger rows count by Addtime, but by AuditTime when only audited ones are wanted, so that they
// match the documents of the same report.
QString LedgerCondition(const AnalysisPeriod& p) {
    return QStringLiteral(" where ") + (p.auditedOnly ? DocumentCondition(p) : Range(QStringLiteral("Addtime"), p));
}

// A return's amount is in its order's currency.
const char* const kReturnRate = "isnull(r.Rate,isnull(o.Rate,1))";

// These values index both the statements and their answers. The heads, lines and returns of one
// kind of order must stay next to each other in this order, because OrderQueries writes to
// `first`, `first + 1` and `first + 2`. QueryCount sizes the list and must stay last.
enum Query {
    PurchaseHeads,
    PurchaseLines,
    PurchaseReturns,
    SalesHeads,
    SalesLines,
    SalesReturns,
    Profit,
    ReturnedGoods,
    LedgerPayments,
    LedgerReceipts,
    LedgerOtherExpense,
    LedgerOtherIncome,
    QueryCount
};

// A missing row or column gives an empty text, because QList::value returns a default instead of
// failing. Numbers are brought to their shortest form, so 12.5000 becomes 12.5, and a text that is
// no amount is passed on unchanged.
QString Value(const QList<QStringList>& rows, Query q, int column) {
    const QString text = rows.value(q).value(column).trimmed();
    if (text.isEmpty()) return {};
    const std::optional<Amount> a = Amount::Parse(text);
    return a ? a->Text() : text;
}

// `a` less `b`, each empty when its sum was NULL.
QString Less(const QString& a, const QString& b) {
    // A single empty side counts as 0: 100 less nothing is 100, and nothing less 30 is -30.
    if (a.isEmpty() && b.isEmpty()) return {};
    return (Amount::Parse(a).value_or(Amount()) - Amount::Parse(b).value_or(Amount())).Text();
}

// The three queries of one kind of order: heads, lines, returns.
struct OrderTables {
    const char* head;
    const char* total;
    const char* detail;
    const char* key;
    // The line amount with tax; `amount` below is the one without, and their difference is
    // reported as the tax.
    const char* taxAmount;
    const char* amount;
    // The ReturNType value that picks this kind's returns: 0 for purchases, 1 for sales.
    int returnType;
};

// Fills three slots of `q`, which must already exist. `orders` brings its own " where ", while
// `returns` is a bare condition, because the returns query already ends in "and ".
void OrderQueries(QStringList& q, int first, const OrderTables& t, const QString& orders, const QString& returns) {
    const QString rate = QStringLiteral("isnull(Rate,1)");
    // The heads are summed without their lines. In a join, an order with three lines would count
    // its carriage three times.
    q[first] = QStringLiteral("select sum(%1*%2),Sum(CarriageAmount*%2),Sum(OthersAmount*%2) From %3")
                   .arg(QLatin1String(t.total), rate, QLatin1String(t.head)) +
               orders;
    // The first column is the tax and the second the goods. A line of 113 with tax and 100
    // without, at rate 2, gives 226-200=26 and 200.
    q[first + 1] = QStringLiteral(
                       "select sum(b.%1*isnull(a.Rate,1))-Sum(b.%2*isnull(a.Rate,1)),sum(b.%2*isnull(a.Rate,1)) "
                       "from %3 a left join %4 b on a.%5=b.%5")
                       .arg(QLatin1String(t.taxAmount), QLatin1String(t.amount), QLatin1String(t.head),
                            QLatin1String(t.detail), QLatin1String(t.key)) +
                   orders;
    // The left join keeps a return whose order is not found. Its rate is then its own, or 1 if it
    // has none.
    q[first + 2] = QStringLiteral(
                       "select sum(r.Amount*%1) from ReturnOrder r left join %2 o on r.OrderCode=o.OrderCode "
                       "where r.ReturNType=%3 and ")
                       .arg(QLatin1String(kReturnRate), QLatin1String(t.head), QString::number(t.returnType)) +
                   returns;
}

}  // namespace

QStringList AnalysisQueries(const AnalysisPeriod& p) {
    const QString orders = QStringLiteral(" where ") + DocumentCondition(p);
    const QString returns = DocumentCondition(p, QStringLiteral("r."));
    const QString rate = QStringLiteral("isnull(a.Rate,1)");
    // Creates all slots as empty strings, so that they can be filled by index in any order.
    QStringList q(QueryCount);
    OrderQueries(q, PurchaseHeads,
                 {"InStockOrder", "TotalAmount", "InStockOrderDetail", "InStockGUID", "PayTaxAmount", "PayAmount", 0},
                 orders, returns);
    OrderQueries(
        q, SalesHeads,
        {"SalesOrder", "NeedPay", "SalesOrderDetail", "SalesOrderGUID", "PaymentTaxAmount", "PaymentAmount", 1}, orders,
        returns);
    // The cost is summed as it stands, and only the selling price is multiplied by the rate. Three
    // pieces with cost 5 and price 2 at rate 7 give a cost of 15 and sales of 42.
    q[Profit] = QStringLiteral(
                    "select sum(b.PCostPrice*b.Pquantity),Sum(b.Pquantity*b.PsellPrice*%1),"
                    "Sum((b.PsellPrice*%1-b.PCostPrice)*b.Pquantity) from SalesOrder a left join "
                    "SalesOrderDetail b on a.SalesOrderGuid=b.SalesOrderGuid")
                    .arg(rate) +
                orders;
    // Its two columns match the first two of Profit, so AnalysisLines can subtract them one by
    // one. The rate again applies only to the selling price.
    q[ReturnedGoods] = QStringLiteral(
                           "select sum(d.PCostPrice*d.PQuantity),sum(d.PSellPrice*d.PQuantity*%1) from "
                           "ReturnOrder r inner join ReturnDetail d on r.ReturnGuid=d.ReturnGuid left join "
                           "SalesOrder o on r.OrderCode=o.OrderCode where r.ReturNType=1 and ")
                           .arg(QLatin1String(kReturnRate)) +
                       returns;
    // The sign of Itemid divides the ledger: the report shows rows below 0 as purchase payments
    // and sales receipts, and rows above 0 as other expense and income. CagOrIcm tells expense (0)
    // from income (1).
    const QString ledger = QStringLiteral("select Sum(TotalCount) from ChargeDetail") + LedgerCondition(p);
    q[LedgerPayments] = ledger + QStringLiteral(" and Itemid<0 and CagOrIcm=0");
    q[LedgerReceipts] = ledger + QStringLiteral(" and Itemid<0 and CagOrIcm=1");
    q[LedgerOtherExpense] = ledger + QStringLiteral(" and Itemid>0 and CagOrIcm=0");
    q[LedgerOtherIncome] = ledger + QStringLiteral(" and Itemid>0 and CagOrIcm=1");
    return q;
}

QStringList AnalysisLines(const QList<QStringList>& rows) {
    auto v = [&](Query q, int column) { return Value(rows, q, column); };
    // Returned goods are taken off cost and sales alike. With 42 sold and 14 returned, the report
    // shows sales of 28.
    const QString cost = Less(v(Profit, 0), v(ReturnedGoods, 0));
    const QString sales = Less(v(Profit, 1), v(ReturnedGoods, 1));
    // The profit is worked out from the two net figures, so it agrees with the sales and cost
    // printed beside it.
    const QString profit = sales.isEmpty() && cost.isEmpty() ? QString() : Less(sales, cost);
    // Composes the line shared by purchases and sales. The last figure is the document total less
    // the returns.
    auto documents = [&](Query heads, Query lines, Query returns) {
        return QStringLiteral("总金额:") + v(heads, 0) + QStringLiteral(" 运费:") + v(heads, 1) +
               QStringLiteral(" 其他费用:") + v(heads, 2) + QStringLiteral(" 税费:") + v(lines, 0) +
               QStringLiteral(" 产品金额:") + v(lines, 1) + QStringLiteral(" 退货:") + v(returns, 0) +
               QStringLiteral(" 扣除退货后:") + Less(v(heads, 0), v(returns, 0));
    };
    // The empty strings are the blank lines between the sections.
    return {
        QStringLiteral("  ◆采购进货："),
        QString(),
        documents(PurchaseHeads, PurchaseLines, PurchaseReturns),
        QString(),
        QStringLiteral("  ◆销售出货："),
        QString(),
        documents(SalesHeads, SalesLines, SalesReturns),
        QString(),
        QStringLiteral("  ◆销售利润："),
        QString(),
        QStringLiteral(" 产品销售额:") + sales + QStringLiteral(" 产品成本:") + cost + QStringLiteral(" 产品毛利润:") +
            profit,
        QString(),
        QStringLiteral("  ◆收支统计："),
        QString(),
        QStringLiteral(" 采购支出:") + v(LedgerPayments, 0) + QStringLiteral(" 销售收入:") + v(LedgerReceipts, 0) +
            QStringLiteral(" 其他支出:") + v(LedgerOtherExpense, 0) + QStringLiteral(" 其它收入:") +
            v(LedgerOtherIncome, 0),
        QString(),
        QStringLiteral("  注：单据金额按各单汇率折算为本币（未填汇率按1计）；销售额、成本和毛利润已扣除销售退货。"),
    };
}

}  // namespace money
