/*
 * Builds the SQL and the arithmetic for settling receivables and payables; it sends nothing itself
 * and keeps no state between calls. NeedQuerySql lists the open rows, PlanBatch spreads one
 * entered amount over the marked ones, and BatchSettlementStatements turns that plan into a ledger
 * insert and a settling update per row. SettlementRefusal explains a bad single amount to the user
 * beforehand, while SettleStatements repeats the same bound inside the update, where it holds
 * against the figures stored at that moment.
 */
#include "CorvaClient/office/money/settlement_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

namespace money {

using baseform::SqlT;

namespace {

// The settled amount after adding `delta` stays between 0 and what is due,
// on the side of 0 where the amount due lies (returns are due negative).
QString StaysWithinDue(const QString& delta) {
    // A negative delta gives "+-20", which SQL reads as adding minus 20.
    const QString after = QStringLiteral("isnull(Payed,0)+") + delta;
    // The outer brackets are needed: AND binds tighter than OR, so without them the second half
    // would escape the Needguid condition this is joined to. With -100 due and -40 settled, a
    // delta of -60 passes and -70 does not.
    return QStringLiteral("(NeedPay>=0 and %1>=0 and %1<=NeedPay or NeedPay<0 and %1<=0 and %1>=NeedPay)").arg(after);
}

}  // namespace

// Any moneyType but Receivable gets the payment terms. The references stay valid for the whole
// run, as both sets are static.
const SettlementTerms& TermsOf(int moneyType) {
    static const SettlementTerms receipt{-1, 1, "Salesorder", "批量收款总金额：", "应收款已被结算或已删除，请重新查询"};
    static const SettlementTerms payment{-2, 0, "InStockOrder", "批量付款总金额：",
                                         "应付款已被结算或已删除，请重新查询"};
    return moneyType == Receivable ? receipt : payment;
}

// ---- the list ---------------------------------------------------------------------

QString NeedQuerySql(const NeedSearch& s) {
    QString sql = QStringLiteral(
        "select NeedID,NeedGuid,CompanyCode,CompanyName,Ordercode,Moneydate,SalesUserName,NeedPay,Payed,"
        "NeedPay-Payed as Notpay,Addusername,Createtime,MoneyType,Remark,DATEDIFF(day,Moneydate, getdate())as "
        "Overdays from MoneyNeed");
    sql += QStringLiteral(" where NeedPay<>Payed and MoneyType=") + QString::number(s.moneyType);
    if (!s.user.isEmpty()) sql += QStringLiteral(" and Addusername=") + SqlT(s.user);
    // A blank key adds no condition, and neither does an unknown keyKind. Kinds 0 to 2 search for
    // a part of the text, kind 3 wants the exact user name.
    if (!s.key.trimmed().isEmpty()) {
        const QString contains = SqlT(QLatin1Char('%') + s.key + QLatin1Char('%'));
        switch (s.keyKind) {
            case 0:
                sql += QStringLiteral(" and Companycode like ") + contains;
                break;
            case 1:
                sql += QStringLiteral(" and CompanyName like ") + contains;
                break;
            case 2:
                sql += QStringLiteral(" and OrderCode like ") + contains;
                break;
            case 3:
                sql += QStringLiteral(" and Salesusername =") + SqlT(s.key);
                break;
            default:
                break;
        }
    }
    // Two equal dates mean no date condition at all, not a search of that one day.
    if (s.date1 != s.date2)
        sql += QStringLiteral(" and (Createtime between '%1' and '%2 23:59:00 ')")
                   .arg(s.date1.toString(QStringLiteral("yyyy-MM-dd")), s.date2.toString(QStringLiteral("yyyy-MM-dd")));
    return sql;
}

// Both queries give the same columns in the same order, so one list can show either. The left
// joins keep the header row when an order or return has no detail lines, and at most 30 rows come
// back.
QString NeedDetailSql(const QString& orderCode, bool fromReturns) {
    if (!fromReturns)
        return QStringLiteral(
                   "SELECT top 30 OrderCode,a.CompanyCode,CompanyName,SalesUserName,CreateTime,AddUserName,pmodel,"
                   "pproductor,PProductDate,PPackage,pquantity,pSellprice,Weight FROM SalesOrder a left join "
                   "SalesOrderDetail b on a.SalesOrderGUID=b.SalesOrderGUID where OrderCode=") +
               SqlT(orderCode);
    // A return's receivable carries the return's own number.
    return QStringLiteral(
               "SELECT top 30 a.ReturnCode as OrderCode,a.CompanyCode,a.CompanyName,c.SalesUserName,a.CreateTime,"
               "a.AddUserName,b.pmodel,b.pproductor,b.PProductDate,b.PPackage,b.pquantity,b.pSellprice,b.Weight "
               "FROM ReturnOrder a left join ReturnDetail b on a.ReturnGuid=b.ReturnGuid left join SalesOrder c on "
               "a.OrderCode=c.OrderCode where a.ReturnCode=") +
           SqlT(orderCode);
}

QStringList DeleteNeedStatements(int needId) {
    const QString id = QString::number(needId);
    // Money received or paid against the row is counted in it: the row goes
    // only when nothing settles it, or those ledger rows would settle nothing.
    return {records::RefuseIfExists(
                QStringLiteral("select 1 from ChargeDetail where NeedGUID=(select NeedGuid from MoneyNeed where NeedID=%1)")
                    .arg(id),
                QStringLiteral("该款项已有收付款记录，不能删除")),
            QStringLiteral("delete from MoneyNeed where NeedID=") + id,
            records::RefuseIfNoRow(QStringLiteral("该款项已被删除"))};
}

// ---- ledger rows ---------------------------------------------------------------------

QString LedgerInsertSql(const LedgerRow& r) {
    // Columns and values grow side by side and must keep the same order. An empty order or need
    // GUID is left out altogether, so the column gets its default rather than an empty string.
    QString columns = QStringLiteral("Companycode,Companyname");
    QString values = SqlT(r.companyCode) + QLatin1Char(',') + SqlT(r.companyName);
    if (!r.orderGuid.isEmpty()) {
        columns += QStringLiteral(",orderguid");
        values += QLatin1Char(',') + SqlT(r.orderGuid);
    }
    columns += QStringLiteral(",ordercode,Itemid,Pitem,Description,totalcount,CagOrIcm,Addusername");
    // All seven values go in by one arg() call, which replaces in a single pass; chained calls
    // would treat a "%1" typed into the description as a placeholder.
    values += QStringLiteral(",%1,%2,%3,%4,%5,%6,%7")
                  .arg(SqlT(r.orderCode), QString::number(r.itemId), SqlT(r.pitem), SqlT(r.description),
                       r.amount.Text(), QString::number(r.cagOrIcm), SqlT(r.addUser));
    if (!r.needGuid.isEmpty()) {
        columns += QStringLiteral(",NeedGuid");
        values += QLatin1Char(',') + SqlT(r.needGuid);
    }
    return QStringLiteral("insert into ChargeDetail(%1)values(%2)").arg(columns, values);
}

// ---- settling ------------------------------------------------------------------------

QStringList SettleStatements(int moneyType, const QString& needGuid, const QString& orderCode, Amount delta) {
    const SettlementTerms& terms = TermsOf(moneyType);
    const QString d = delta.Text();
    QStringList batch;
    // No row is updated when the GUID is gone or when the new total would leave the bound, and the
    // check after it answers both with the same text.
    batch << QStringLiteral("Update moneyneed set Payed=isnull(payed,0)+%1 where Needguid=%2 and %3")
                 .arg(d, SqlT(needGuid), StaysWithinDue(d));
    batch << records::RefuseIfNoRow(QString::fromUtf8(terms.settledElsewhere));
    // A row without an order number settles on its own; otherwise the order's paid amount moves by
    // the same delta.
    if (!orderCode.trimmed().isEmpty())
        batch << QStringLiteral("Update %1 set PayAmount=isnull(PayAmount,0)+%2 where OrderCode=%3")
                     .arg(QLatin1String(terms.orderTable), d, SqlT(orderCode));
    return batch;
}

// Gives an empty text when the amount fits. With 100 due, 30 settled and no old amount, 80 would
// make 110 and is refused as above 70; -40 would make -10 and is refused as below -30.
QString SettlementRefusal(bool receipt, Amount needPay, Amount payed, Amount oldAmount, Amount amount) {
    const QString word = receipt ? QStringLiteral("收款金额") : QStringLiteral("付款金额");
    const Amount after = payed + amount - oldAmount;
    // The bound the amount may reach on each side, as the user types it.
    const Amount farthest = needPay - payed + oldAmount;
    const Amount nearest = oldAmount - payed;
    // For a negative due amount the bounds swap: with -100 due and -40 settled, -70 would make
    // -110 and is refused as below -60.
    if (needPay.IsNegative()) {
        if (after < needPay) return word + QStringLiteral("不能小于") + farthest.Text();
        if (after.Sign() > 0) return word + QStringLiteral("不能大于") + nearest.Text();
        return {};
    }
    if (after > needPay) return word + QStringLiteral("不能大于") + farthest.Text();
    if (after.IsNegative()) return word + QStringLiteral("不能小于") + nearest.Text();
    return {};
}

// ---- batch settlement ------------------------------------------------------------------

Amount TotalOf(const QList<OpenNeed>& marked) {
    Amount total;
    for (const OpenNeed& n : marked) total += n.rest;
    return total;
}

// Fills the marked rows in list order until the entered amount is used up. Rests of 100, 50 and 30
// with 120 entered give 100 and 20, and the third row gets no entry; with 200 entered all three
// are settled and excess is 20.
BatchPlan PlanBatch(const QList<OpenNeed>& marked, Amount entered) {
    BatchPlan plan;
    const Amount total = TotalOf(marked);
    // An amount equal to the total settles every row in full without counting down. Rests of 100
    // and -20 with 80 entered need this: counting down would put 80 on the first row and stop
    // before the return.
    const bool whole = entered == total || total.IsZero();
    if (!whole) {
        if (entered.IsZero()) {
            plan.refusal = QStringLiteral("金额不能为0");
            return plan;
        }
        if (entered.Sign() != total.Sign()) {
            plan.refusal = QStringLiteral("金额与所选款项的合计") + total.Text() + QStringLiteral("方向相反");
            return plan;
        }
    }
    // Payables of returns and receivables alike: the loop works on the side
    // of the total and turns the amounts back at the end.
    const int sign = total.IsNegative() ? -1 : 1;
    // The flip is its own inverse. Rests of -60 and -40 with -70 entered are worked as 60, 40 and
    // 70, giving 60 and 10, and stored as -60 and -10.
    auto onSide = [sign](Amount a) { return sign < 0 ? -a : a; };
    Amount remaining = onSide(entered);
    for (const OpenNeed& need : marked) {
        Amount amount = onSide(need.rest);
        if (!whole) {
            if (amount > remaining) amount = remaining;
            remaining -= amount;
        }
        plan.rows << BatchPlan::Row{need, onSide(amount)};
        if (!whole && remaining.Sign() <= 0) break;
    }
    Amount settled;
    for (const BatchPlan::Row& row : plan.rows) settled += row.amount;
    plan.excess = entered - settled;
    return plan;
}

// The statements follow the plan's order, each ledger insert before its settling update, both with
// the row's own amount. The plan's refusal and excess are not looked at here, so the caller has to
// deal with them first.
QStringList BatchSettlementStatements(int moneyType, const BatchPlan& plan, const QString& description,
                                      const QString& user) {
    const SettlementTerms& terms = TermsOf(moneyType);
    QStringList batch;
    for (const BatchPlan::Row& row : plan.rows) {
        LedgerRow ledger;
        ledger.companyCode = row.need.companyCode;
        ledger.companyName = row.need.companyName;
        ledger.orderCode = row.need.orderCode;
        ledger.itemId = terms.itemId;
        ledger.pitem = QString::fromUtf8(terms.batchPrefix) + row.amount.Text();
        ledger.description = description;
        ledger.amount = row.amount;
        ledger.cagOrIcm = terms.cagOrIcm;
        ledger.addUser = user;
        ledger.needGuid = row.need.needGuid;
        batch << LedgerInsertSql(ledger);
        batch << SettleStatements(moneyType, row.need.needGuid, row.need.orderCode, row.amount);
    }
    return batch;
}

}  // namespace money
