#pragma once
// The ledger of income and expense: its list, the audit that books a row
// into a cash or bank account, the delete and the entries of the receipt,
// payment and other income and expense dialogs. Every change is one batch
// with all it moves: a settlement's receivable and order, an audited row's
// account balance. Deleting or changing a row takes back, in the same
// batch, what the row had moved, reading the row as it is stored.
#include "CorvaClient/office/money/amount.h"
#include "CorvaClient/office/money/settlement_sql.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace money {

struct LedgerSearch {
    QString user;     // empty: everybody's rows
    int keyKind = 1;  // 0 code, 1 name, 2 order number, 3 category, 4 description
    QString key;      // as typed; blank adds nothing
    QDate date1, date2;
    int kind = 0;     // 0 all, 1 income, 2 expense
    int audited = 0;  // 0 all, 1 audited, 2 not audited
};
QString LedgerQuerySql(const LedgerSearch& search);

// Audits the row `detailId` into the account `bankGuid` (empty: none, no
// balance moves). Stops when the row is audited already or gone, or when
// the account is gone.
QStringList AuditStatements(int detailId, const QString& auditor, const QString& bankGuid);

// Deletes the row and takes back what it moved: the settled amount and the
// order's paid amount of a settlement, the balance of an audited row.
// Without `administrator` an audited row is refused.
QStringList DeleteLedgerStatements(int detailId, bool administrator);

// ---- entries of the dialogs -------------------------------------------------------------

// A row of a receipt or payment dialog (prepayment, settlement, or the
// change of one), or of an other income or expense dialog.
struct LedgerEntry {
    LedgerRow row;
    int detailId = 0;            // > 0: the stored row this entry changes
    Amount oldAmount;            // its amount as the user saw it
    bool administrator = false;  // may change an audited row
    int moneyType = Receivable;  // the side of the settlement, when row.needGuid is set
};
// The insert, or the guarded update of the stored row, with the settlement
// of its receivable or payable by the difference and, for an audited row,
// the account balance moved by it.
QStringList EntryStatements(const LedgerEntry& entry);

}  // namespace money
