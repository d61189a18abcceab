/*
 * Composes the SQL for sales and purchase returns as text and runs none of it. A new return gets
 * its number from the newest one of the day, its rows are limited by what the order's lines still
 * hold, and the save batch checks that limit again in the database. Audit then moves stock and
 * adds a negative money row, and delete undoes both for an audited return. The return's GUID links
 * head, lines and money row, while the return type picks the order table, the stock direction and
 * the money type throughout.
 */
#include "CorvaClient/trade/posting/return_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/document_numbers.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/trade/posting/money_statements.h"
#include "CorvaClient/trade/posting/stock_statements.h"

#include <QHash>

using baseform::SqlF2;
using baseform::SqlN;
using baseform::SqlT;

namespace posting {

namespace {

// The text stops at an open "=", so the caller must append the quoted order GUID directly, and
// further conditions after it.
QString OrderLineTable(int returnType) {
    return returnType == kSalesReturn ? QStringLiteral("SalesOrderDetail where SalesOrderGUID=")
                                      : QStringLiteral("InStockOrderDetail where InStockGUID=");
}

// The part of a return row as the order's lines and the earlier returns
// are compared with it: an absent value is the empty text.
QString PartCondition(const ReturnRow& row) {
    // These seven columns are the same fields PartKey joins; a field added to one and not the
    // other would make the database guard and the in-memory matching disagree on what one part is.
    const std::pair<const char*, const QString*> terms[] = {{"Pmodel", &row.model},
                                                            {"PProductor", &row.brand},
                                                            {"PPackage", &row.package},
                                                            {"PProductDate", &row.dateCode},
                                                            {"Packaging", &row.packaging},
                                                            {"StoreLocation", &row.location},
                                                            {"CompanyCode", &row.supplierCode}};
    QString condition;
    // Each term starts with " and ", so the result can only follow an existing where condition.
    // Column and value go in with one arg call, so a "%2" inside a model is not taken for a
    // placeholder.
    for (const auto& [column, value] : terms)
        condition += QStringLiteral(" and isnull(%1,'')=%2").arg(QLatin1String(column), SqlT(value->trimmed()));
    return condition;
}

// Matches parts in memory without regard to case or outer blanks. The separator keeps neighbouring
// fields apart: model "AB" with brand "C" must not give the same key as "A" with "BC". Quantity
// and prices stay out, so rows differing only in those count as one part.
QString PartKey(const ReturnRow& row) {
    QStringList parts;
    for (const QString* p :
         {&row.model, &row.brand, &row.package, &row.dateCode, &row.packaging, &row.location, &row.supplierCode})
        parts << p->trimmed().toLower();
    return parts.join(QChar(0x1f));
}

QString ReturnsOfOrder(int returnType, const QString& orderGuid) {
    return QStringLiteral("ReturnGuid in (select ReturnGuid from ReturnOrder where OrderGuid=%1 and ReturnType=%2)")
        .arg(SqlT(orderGuid), QString::number(returnType));
}

// After the lines are in: the order's lines of the part must still hold at
// least what all returns against the order take back.
QString OverReturnGuard(const ReturnEntry& entry, const ReturnRow& row) {
    // The same condition is used on both sums through %3, so order lines and returns are compared
    // for exactly one part. With 10 ordered and 7 returned earlier, a new return of 4 gives 10 <
    // 11 and raises the error, while 3 gives 10 < 10 and passes.
    const QString part = PartCondition(row);
    return QStringLiteral(
               "IF (select isnull(sum(PQuantity),0) from %1%2%3)<(select isnull(sum(PQuantity),0) from ReturnDetail "
               "where %4%3) RAISERROR(%5,16,1)")
        .arg(OrderLineTable(entry.returnType), SqlT(entry.orderGuid), part,
             ReturnsOfOrder(entry.returnType, entry.orderGuid),
             RaiserrorText(QStringLiteral("退货数量超过可退数量：") + row.model));
}

}  // namespace

// Takes the latest return by ReturnID, not the highest code, among those created on the given day;
// NextReturnCode counts on from it.
QString NewestReturnCodeSql(int returnType, const QDate& today) {
    return QStringLiteral(
               "SELECT top  1 ReturnCode FROM Returnorder where Returntype=%1 and "
               "convert(smallint,year(createtime))=%2 "
               "and convert(smallint,month(createtime))=%3 and convert(smallint,day(createtime))=%4 order by ReturnID "
               "desc")
        .arg(QString::number(returnType), QString::number(today.year()), QString::number(today.month()),
             QString::number(today.day()));
}

std::optional<QString> NextReturnCode(const QString& newest, const QDate& today) {
    const QString prefix = QStringLiteral("RT") + today.toString(QStringLiteral("yyyyMMdd"));
    if (newest.isEmpty()) return prefix + QStringLiteral("001");
    // Our own numbers count on past 999 with a longer tail.
    if (newest.startsWith(prefix, Qt::CaseInsensitive)) {
        bool ok = false;
        const qint64 n = newest.mid(prefix.size()).toLongLong(&ok);
        // Three is a minimum width, so a tail of 009 becomes 010 and 999 becomes 1000. A tail that
        // is no number falls through to the rule for hand-typed codes.
        if (ok && newest.size() > prefix.size())
            return prefix + QStringLiteral("%1").arg(n + 1, 3, 10, QLatin1Char('0'));
    }
    // A number typed by hand: the digits it ends in (at most three) count on.
    qsizetype digits = 0;
    while (digits < 3 && digits < newest.size() && newest[newest.size() - 1 - digits].isDigit()) ++digits;
    // Without a digit at the end there is nothing to count on, and the caller gets no proposal.
    if (digits == 0) return std::nullopt;
    // The digits are padded to their old width, which keeps leading zeros: "A-09" gives "A-10",
    // and "A-99" grows to "A-100".
    return newest.left(newest.size() - digits) +
           QStringLiteral("%1").arg(newest.right(digits).toInt() + 1, int(digits), 10, QLatin1Char('0'));
}

// The order of statements matters: the number check comes before the inserts, and the over-return
// guards come after all of them, because they sum the rows just inserted and find them through the
// new head's OrderGuid.
QStringList ReturnSaveBatch(const ReturnEntry& entry, const Poster& poster) {
    const QString guid = poster.NewGuid();
    QStringList batch;
    // Money rows and the lists find a return by its number within its kind.
    batch << records::RefuseIfExists(ReturnCodeTakenSql(entry.returnType, entry.code),
                                     QString::fromUtf8(records::kCodeTakenReason));
    // Placeholder %6 fills two columns, OrderCode and OrderGuid, with either the quoted pair or
    // "null,null".
    batch << QStringLiteral(
                 "Insert into ReturnOrder(Returnguid,ReturnCode,Createtime,Adduserid,Addusername,Remark,OrderCode,"
                 "OrderGuid,CompanyCode,CompanyName,Amount,ReturnType)values(%1,%2,getdate(),%3,%4,%5,%6,%7,%8,%9,%10)")
                 .arg(SqlT(guid), SqlT(entry.code), QString::number(poster.userId), SqlT(poster.userName),
                      SqlT(entry.memo),
                      entry.TiedToOrder() ? SqlT(entry.orderCode) + QLatin1Char(',') + SqlT(entry.orderGuid)
                                          : QStringLiteral("null,null"),
                      SqlT(entry.companyCode), SqlT(entry.companyName), SqlF2(entry.amount),
                      QString::number(entry.returnType));
    // Holds the first saved row of each part; the pointers refer into entry.rows, which stays
    // unchanged here.
    QHash<QString, const ReturnRow*> parts;
    for (const ReturnRow& row : entry.rows) {
        // Rows with no quantity to return are not saved, and the guard loop below skips them by
        // the same test.
        if (row.quantity <= 0) continue;
        // A return without an order has no order line to take a cost from, so its return price is
        // stored as the cost too.
        const double cost = entry.TiedToOrder() ? row.cost : row.price;
        batch << QStringLiteral(
                     "Insert into ReturnDetail(Pmodel,PProductor,PPackage,PProductDate,Packaging,Pquantity,PcostPrice,"
                     "PsellPrice,StoreLocation,CompanyCode,PaymentTaxAmount,weight,ReturnGuid)values(%1,%2,%3,%4,%5,%6,"
                     "%7,%8,%9,%10,%11,%12,%13)")
                     .arg(SqlT(row.model), SqlT(row.brand), SqlT(row.package), SqlT(row.dateCode), SqlT(row.packaging),
                          SqlF2(row.quantity), SqlF2(cost), SqlF2(row.price), SqlT(row.location),
                          SqlT(row.supplierCode), SqlF2(row.price * row.quantity), SqlF2(row.weight), SqlT(guid));
        if (!parts.contains(PartKey(row))) parts.insert(PartKey(row), &row);
    }
    // Comparing addresses picks the one row remembered for its part, so two rows of the same part
    // yield a single guard, which already sums both. A return without an order has no lines to be
    // measured against.
    if (entry.TiedToOrder())
        for (const ReturnRow& row : entry.rows)
            if (row.quantity > 0 && parts.value(PartKey(row)) == &row) batch << OverReturnGuard(entry, row);
    return batch;
}

QString ReturnCodeTakenSql(int returnType, const QString& code) {
    return QStringLiteral("select 1 from ReturnOrder where ReturnCode=%1 and ReturnType=%2")
        .arg(SqlT(code), QString::number(returnType));
}

QString EarlierReturnsSql(int returnType, const QString& orderGuid) {
    // The sum is named PQuantity again, so a result row has the column names of a return line,
    // with one row per combination of the part's columns.
    return QStringLiteral(
               "select Pmodel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,CompanyCode,sum(PQuantity) "
               "PQuantity from ReturnDetail where %1 group by Pmodel,PProductor,PPackage,PProductDate,Packaging,"
               "StoreLocation,CompanyCode")
        .arg(ReturnsOfOrder(returnType, orderGuid));
}

// Works on its own copy of the lines and returns it with the quantities still open. Lines used up
// stay in the list with 0.
QList<ReturnRow> LessEarlierReturns(QList<ReturnRow> orderLines, const QList<ReturnRow>& earlier) {
    QHash<QString, double> taken;
    for (const ReturnRow& row : earlier) taken[PartKey(row)] += row.quantity;
    for (ReturnRow& line : orderLines) {
        // This is a reference into the hash, so what one line absorbs is gone for the next line of
        // the same part. With 7 returned earlier and lines of 5 and 4, the first drops to 0 and
        // the second to 2. A part never returned starts at 0.
        double& left = taken[PartKey(line)];
        // The inner max keeps a line with a negative quantity from taking a negative share, which
        // would raise the amount left for later lines.
        const double share = std::min(left, std::max(0.0, line.quantity));
        line.quantity -= share;
        left -= share;
    }
    return orderLines;
}

QString ReturnLinesSql(const QString& returnGuid) {
    return QStringLiteral("select * from ReturnDetail where returnguid=") + SqlT(returnGuid);
}

PostingBatch ReturnAuditBatch(const ReturnHead& head, const QList<StockLine>& lines, const QList<Hit>& hits,
                              const Poster& poster) {
    const bool sales = head.returnType == kSalesReturn;
    PostingBatch batch;
    // A sales return goes into stock with sign 1 and a purchase return out with -1;
    // ReturnDeleteBatch passes the opposite signs, so the two must be changed together.
    batch.statements = PutBack(lines, hits, sales ? 1 : -1, poster);
    // The amount is negated: a return of 120 is entered as -120 against the customer's receivable
    // or the supplier's payable.
    MoneyNeedRow money{
        head.code, head.companyCode, head.companyName, QString(), -head.amount, 0, sales ? kReceivable : kPayable};
    money.remark = sales ? QStringLiteral("销售退货") : QStringLiteral("采购退货");
    // The money row carries the return's own key, by which the return's
    // delete finds it again.
    money.needGuid = head.guid;
    // The update matches just a return not yet audited, and the guard behind it reports when no
    // row matched. Stock and money statements come earlier in the batch, so all of it must take
    // effect together or not at all.
    batch.statements << MoneyNeedInsert(money, poster)
                     << QStringLiteral(
                            "Update ReturnOrder set Audited=1,AuditName=%1,AuditTime=%2 where returnid=%3 and "
                            "isnull(Audited,0)=0")
                            .arg(SqlT(poster.userName), poster.QuotedNow(), QString::number(head.id))
                     << GuardNoRow(QString::fromUtf8(kAlreadyAudited));
    return batch;
}

QStringList ReturnDeleteBatch(const ReturnHead& head, const QList<StockLine>& lines, const QList<Hit>& hits,
                              const Poster& poster) {
    const bool sales = head.returnType == kSalesReturn;
    // This fragment serves both the payment check and the final delete, so both address the same
    // money rows.
    const QString money = QStringLiteral("MoneyNeed where NeedGuid=%1 and MoneyType=%2")
                              .arg(SqlT(head.guid), QString::number(sales ? kReceivable : kPayable));
    QStringList batch;
    if (head.audited)
        batch << QStringLiteral(
                     "IF EXISTS(select 1 from ChargeDetail where NeedGUID in (select NeedGuid from %1)) "
                     "RAISERROR(%2,16,1)")
                     .arg(money, RaiserrorText(QStringLiteral("该退货单已有收付款记录，不能删除")));
    // The condition repeats the audit state read into head. If that state has changed since, no
    // row matches and the guard reports it, as the batch was composed with or without the stock
    // and money reversal to suit the old state.
    batch << QStringLiteral("Delete ReturnOrder where ReturnID=%1 and %2")
                 .arg(QString::number(head.id),
                      head.audited ? QStringLiteral("Audited=1") : QStringLiteral("isnull(Audited,0)=0"))
          << GuardNoRow(QString::fromUtf8(kChangedMeanwhile))
          << QStringLiteral("Delete ReturnDetail where ReturnGuid=") + SqlT(head.guid);
    // An unaudited return has moved no stock and has no money row from the audit, so there is
    // nothing to reverse. The money delete comes after the payment check, which needs those rows.
    if (head.audited) batch << PutBack(lines, hits, sales ? -1 : 1, poster) << QStringLiteral("Delete ") + money;
    return batch;
}

}  // namespace posting
