/*
 * Builds the statements that list, add, change and delete accounts, and runs none of them. Texts
 * go through SqlT, while ids and amounts are written as plain numbers. Changing and deleting give
 * a statement followed by a guard that refuses when no row was hit, so the two must run together
 * and in this order.
 */
#include "CorvaClient/office/money/bank_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

namespace money {

using baseform::SqlT;

QString BankListSql() {
    return QStringLiteral("select * from ebank");
}

// Expenses are listed as negative amounts: 100 with cagorIcm 0 shows as -100. A `kind` other than
// 1 or 2 adds no condition and lists both.
QString BankMovementsSql(const QString& bankGuid, const QDate& date1, const QDate& date2, int kind) {
    QString sql = QStringLiteral(
        "select companyname,ordercode,pitem,(case when cagorIcm=1 then totalcount else totalcount*-1 end)as "
        "totalcount,addtime,addusername,Description from chargedetail where");
    sql += QStringLiteral(" (addtime between '%1' and '%2 23:59:00 ')")
               .arg(date1.toString(QStringLiteral("yyyy-MM-dd")), date2.toString(QStringLiteral("yyyy-MM-dd")));
    if (kind == 1) sql += QStringLiteral(" and Cagoricm=1 ");
    if (kind == 2) sql += QStringLiteral(" and Cagoricm=0 ");
    sql += QStringLiteral(" and bankguid=") + SqlT(bankGuid);
    return sql;
}

QString AddBankSql(const QString& bankGuid, const BankAccount& a) {
    return QStringLiteral(
               "insert into Ebank(Bankguid,Bankname,Accountname,Passport,Balance,REMARK)values(%1,%2,%3,%4,%5,%6)")
        .arg(SqlT(bankGuid), SqlT(a.bankName), SqlT(a.accountName), SqlT(a.passport), a.balance.Text(), SqlT(a.remark));
}

QStringList ModifyBankStatements(int bankId, const BankAccount& before, const BankAccount& after) {
    QStringList sets;
    // Adds a column only when its text differs, so columns the user left alone keep whatever the
    // table holds by now.
    auto text = [&](const char* column, const QString& was, const QString& now) {
        if (was != now) sets << QLatin1String(column) + QLatin1Char('=') + SqlT(now);
    };
    text("Bankname", before.bankName, after.bankName);
    text("Accountname", before.accountName, after.accountName);
    text("Passport", before.passport, after.passport);
    // Amounts are compared by value, so retyping 12.5 as 12.50 is no change.
    const bool newBalance = before.balance != after.balance;
    if (newBalance) sets << QStringLiteral("Balance=") + after.balance.Text();
    text("REMARK", before.remark, after.remark);
    // Without any column the update would be invalid SQL, so the caller gets an empty list.
    if (sets.isEmpty()) return {};
    QString update = QStringLiteral("update Ebank set ") + sets.join(QLatin1Char(',')) +
                     QStringLiteral(" where Bankid=") + QString::number(bankId);
    // If the user saw 100 and an audit has since made it 120, the condition Balance=100 finds no
    // row and the guard refuses. isnull lets a NULL balance match the 0 it was shown as. A change
    // of names alone skips this test and goes through even after the balance has moved.
    if (newBalance) update += QStringLiteral(" and isnull(Balance,0)=") + before.balance.Text();
    return {update, records::RefuseIfNoRow(QStringLiteral("账户已被删除或其余额已变动，请重新打开现金银行"))};
}

QStringList DeleteBankStatements(int bankId) {
    return {QStringLiteral("delete from ebank where Bankid=") + QString::number(bankId),
            records::RefuseIfNoRow(QStringLiteral("账户已被删除"))};
}

}  // namespace money
