/*
 * Builds the SQL text of the ledger without running any of it: callers get one select, or a list
 * of statements whose order must be kept. A change to a stored row is followed at once by a check
 * that a row was touched, so a row that someone else has altered stops the batch before later
 * statements run. Account balances are moved by amounts or accounts read from the stored row
 * through subqueries, which see what earlier statements of the batch wrote.
 */
#include "CorvaClient/office/money/ledger_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/records/ledger_rows.h"

namespace money {

using baseform::SqlT;

namespace {

// A column of the stored row, as a value inside another statement.
QString Stored(const QString& column, int detailId, const char* more = "") {
    // With detailId 7 and the extra condition of AuditedAccount() this gives "(select BankGuid
    // from ChargeDetail where DetailID=7 and Audited=1)". When no row matches, the value is NULL.
    return QStringLiteral("(select %1 from ChargeDetail where DetailID=%2%3)")
        .arg(column, QString::number(detailId), QLatin1String(more));
}

// The account the stored row was audited into (none while not audited).
QString AuditedAccount(int detailId) {
    return Stored(QStringLiteral("BankGuid"), detailId, " and Audited=1");
}

QString SetClause(const LedgerRow& r) {
    QString set = QStringLiteral("Companycode=%1,Companyname=%2").arg(SqlT(r.companyCode), SqlT(r.companyName));
    // Written only when given, so an entry without an order leaves the stored orderguid alone.
    if (!r.orderGuid.isEmpty()) set += QStringLiteral(",orderguid=") + SqlT(r.orderGuid);
    set += QStringLiteral(",ordercode=%1,Itemid=%2,Pitem=%3,Description=%4,TotalCount=%5,CagOrIcm=%6,Addusername=%7")
               .arg(SqlT(r.orderCode), QString::number(r.itemId), SqlT(r.pitem), SqlT(r.description), r.amount.Text(),
                    QString::number(r.cagOrIcm), SqlT(r.addUser));
    return set;
}

}  // namespace

QString LedgerQuerySql(const LedgerSearch& s) {
    QString sql = QStringLiteral(
        "select DetailID,CompanyCode,CompanyName,Ordercode,ItemID,pitem,Description,TotalCount,Cagoricm,"
        "Addusername,Addtime,Audited,AuditName,AuditTime,NeedGUID,Bankname+'('+Accountname+')' as bank,"
        "chargedetail.bankguid from chargedetail left join ebank on chargedetail.bankguid=ebank.bankguid");
    // Provides the where, so that each filter below can simply begin with "and".
    sql += QStringLiteral(" where DetailID>0 ");
    if (!s.user.isEmpty()) sql += QStringLiteral(" and Addusername=") + SqlT(s.user);
    static const char* const keyColumns[] = {"Companycode", "CompanyName", "OrderCode", "Pitem", "Description"};
    // keyKind is the position in keyColumns, and one outside 0 to 4 adds no condition. Trimming
    // serves only this test; the search itself keeps the blanks as typed.
    if (!s.key.trimmed().isEmpty() && s.keyKind >= 0 && s.keyKind < 5)
        sql += QStringLiteral(" and %1 like ").arg(QLatin1String(keyColumns[s.keyKind])) +
               SqlT(QLatin1Char('%') + s.key + QLatin1Char('%'));
    // Equal dates add no time limit, which also covers a default search whose two dates are unset.
    if (s.date1 != s.date2)
        sql += QStringLiteral(" and (addtime between '%1' and '%2 23:59:00 ')")
                   .arg(s.date1.toString(QStringLiteral("yyyy-MM-dd")), s.date2.toString(QStringLiteral("yyyy-MM-dd")));
    if (s.kind == 1) sql += QStringLiteral(" and Cagoricm=1 ");
    if (s.kind == 2) sql += QStringLiteral(" and Cagoricm=0 ");
    if (s.audited == 1) sql += QStringLiteral(" and Audited=1 ");
    if (s.audited == 2) sql += QStringLiteral(" and Audited=0 ");
    return sql;
}

QStringList AuditStatements(int detailId, const QString& auditor, const QString& bankGuid) {
    QString audit = QStringLiteral("Update ChargeDetail set Audited=1,AuditName=") + SqlT(auditor) +
                    QStringLiteral(",AuditTime=getdate()");
    if (!bankGuid.isEmpty()) audit += QStringLiteral(",bankguid=") + SqlT(bankGuid);
    audit +=
        QStringLiteral(" where DetailID=") + QString::number(detailId) + QStringLiteral(" and isnull(Audited,0)=0");
    // The condition on Audited lets a second audit touch no row, and this check then stops the
    // batch, so the balance below is not booked twice. A NULL in Audited counts as not audited.
    QStringList batch{audit, records::RefuseIfNoRow(QStringLiteral("记录已审核或已删除，请重新查询"))};
    if (!bankGuid.isEmpty()) {
        // The amount is read from the stored row inside the batch, not passed in, so an outdated
        // figure on the screen cannot reach the balance.
        batch << QStringLiteral("Update Ebank set balance=isnull(balance,0)+%1 where bankguid=%2")
                     .arg(Stored(records::SignedLedgerAmount(), detailId),
                          SqlT(bankGuid));
        batch << records::RefuseIfNoRow(QStringLiteral("往来银行账户已被删除"));
    }
    return batch;
}

QStringList DeleteLedgerStatements(int detailId, bool administrator) {
    const QString id = QString::number(detailId);
    QStringList batch;
    // Has to come before the take-back, while the row and its Audited mark are still there to be
    // tested.
    if (!administrator)
        batch << records::RefuseIfExists(
            QStringLiteral("select DetailID from ChargeDetail where DetailID=%1 and Audited=1").arg(id),
            QStringLiteral("已审核的收支记录只能由管理员删除"));
    batch << records::TakeBackLedgerRows(QStringLiteral("DetailID=") + id);
    batch << records::RefuseIfNoRow(QStringLiteral("收支记录已被删除，请重新查询"));
    return batch;
}

QStringList EntryStatements(const LedgerEntry& e) {
    const LedgerRow& r = e.row;
    if (e.detailId <= 0) {
        QStringList batch{LedgerInsertSql(r)};
        // A new row has moved nothing before, so its whole amount is settled; a change below
        // settles only the difference.
        if (!r.needGuid.isEmpty()) batch << SettleStatements(e.moneyType, r.needGuid, r.orderCode, r.amount);
        return batch;
    }
    const QString id = QString::number(e.detailId);
    // The old amount in the condition detects a change made meanwhile. If the user saw 100 and the
    // row now holds 120, no row is touched and the batch stops, instead of moving a difference
    // counted from 100.
    QString update = QStringLiteral("update ChargeDetail set ") + SetClause(r) + QStringLiteral(" where DetailID=") +
                     id + QStringLiteral(" and TotalCount=") + e.oldAmount.Text();
    if (!e.administrator) update += QStringLiteral(" and isnull(Audited,0)=0");
    QStringList batch{update, records::RefuseIfNoRow(QStringLiteral("收支记录已被他人修改、审核或删除，请重新查询"))};
    const Amount delta = r.amount - e.oldAmount;
    // With the amount unchanged only the texts are updated, and neither settlement nor balance has
    // to move.
    if (delta.IsZero()) return batch;
    if (!r.needGuid.isEmpty()) batch << SettleStatements(e.moneyType, r.needGuid, r.orderCode, delta);
    // Raising 100 to 130 moves the account by +30 for income and by -30 for expense; lowering the
    // amount turns the sign around.
    const Amount moved = r.cagOrIcm == 1 ? delta : -delta;
    // No row check follows, because touching none is normal here: for a row not audited the
    // subquery yields NULL, which equals no bankguid.
    batch << QStringLiteral("Update Ebank set balance=isnull(balance,0)+%1 where bankguid=%2")
                 .arg(moved.Text(), AuditedAccount(e.detailId));
    return batch;
}

}  // namespace money
