#pragma once
// Rows of the ledger (ChargeDetail) taken back whole. A ledger row moves more
// than itself: once audited into an account it moved that account's
// balance, and when it settles a receivable or payable (its NeedGUID) it
// raised that row's settled amount and the paid amount of the order behind
// it. Whoever deletes ledger rows, the ledger window or the delete of the
// document that wrote them, takes all of that back in the same batch, here.
#include <QString>
#include <QStringList>

namespace records {

// Deletes the rows that `where` (a condition on ChargeDetail's own columns)
// selects and takes back what they moved, in statements that work on every
// selected row at once.
QStringList TakeBackLedgerRows(const QString& where);

// The balance an account moves by for a ledger row: income raises it,
// expense lowers it.
QString SignedLedgerAmount();

}  // namespace records
