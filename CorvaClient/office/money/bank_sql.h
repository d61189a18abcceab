#pragma once
// Cash and bank accounts: the list, the audited movements of one account,
// and the changes typed in the account dialog. A balance typed by hand
// replaces the stored one only while that is still what the user saw, so
// an audit that moved it meanwhile is not overwritten unseen.
#include "CorvaClient/office/money/amount.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace money {

struct BankAccount {
    QString bankName;
    QString accountName;
    QString passport;
    Amount balance;
    QString remark;
};

QString BankListSql();
// `kind`: 0 all, 1 income, 2 expense.
QString BankMovementsSql(const QString& bankGuid, const QDate& date1, const QDate& date2, int kind);
QString AddBankSql(const QString& bankGuid, const BankAccount& account);
// Only the columns that changed; empty when nothing did. Stops when the
// account is gone or its balance is no longer `before.balance`.
QStringList ModifyBankStatements(int bankId, const BankAccount& before, const BankAccount& after);
QStringList DeleteBankStatements(int bankId);

}  // namespace money
