#pragma once
// Receivables and payables and the money that settles them: the list's
// query, the plan of a batch settlement, and the statements of a settlement
// or a changed settlement. One settlement is one batch holding every row it
// moves (ledger row, settled amount, the order's paid amount), and the
// statement that raises the settled amount tests itself that it stays
// within what is due, so two users settling the same receivable at once
// cannot both pass.
#include "CorvaClient/office/money/amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace money {

// MoneyNeed.MoneyType: what the company is owed, or owes.
enum MoneyKind { Payable = 0, Receivable = 1 };

// The words and tables of one kind of settlement.
struct SettlementTerms {
    int itemId;              // ChargeDetail.ItemID of its ledger rows
    int cagOrIcm;            // 1 income, 0 expense
    const char* orderTable;  // the order whose paid amount follows
    const char* batchPrefix;
    const char* settledElsewhere;  // the guard's words
};
const SettlementTerms& TermsOf(int moneyType);

// ---- the list ---------------------------------------------------------------------

struct NeedSearch {
    int moneyType = Receivable;
    QString user;     // empty: everybody's rows
    int keyKind = 1;  // 0 code, 1 name, 2 order number, 3 salesperson or buyer
    QString key;      // as typed; blank adds nothing
    QDate date1, date2;
};
QString NeedQuerySql(const NeedSearch& search);
// The first lines of the order (a positive amount) or of the returns (a
// negative one) behind a receivable.
QString NeedDetailSql(const QString& orderCode, bool fromReturns);

// Deletes the row `needId`; stops when it is gone already, and is refused
// while ledger rows settle it.
QStringList DeleteNeedStatements(int needId);

// ---- ledger rows ---------------------------------------------------------------------

struct LedgerRow {
    QString companyCode;
    QString companyName;
    QString orderGuid;  // empty: not written
    QString orderCode;
    int itemId = -1;
    QString pitem;
    QString description;
    Amount amount;
    int cagOrIcm = 1;
    QString addUser;
    QString needGuid;  // empty: not written
};
QString LedgerInsertSql(const LedgerRow& row);

// ---- settling ------------------------------------------------------------------------

// The receivable or payable `needGuid` settled further by `delta` (a
// negative delta lowers what was settled), and the paid amount of its order
// when it names one. The batch stops with the kind's words when the row is
// gone or the settled amount would leave the range from 0 to what is due.
QStringList SettleStatements(int moneyType, const QString& needGuid, const QString& orderCode, Amount delta);

// Why a settlement of `amount` in place of `oldAmount` (0 for a new one) is
// refused for a row due `needPay` of which `payed` is settled; empty when
// it may go. `receipt` picks the words ("收款" or "付款").
QString SettlementRefusal(bool receipt, Amount needPay, Amount payed, Amount oldAmount, Amount amount);

// ---- batch settlement ------------------------------------------------------------------

// A marked row of the list.
struct OpenNeed {
    QString needGuid;
    QString orderCode;
    QString companyCode;
    QString companyName;
    Amount rest;  // NeedPay - Payed
};

struct BatchPlan {
    struct Row {
        OpenNeed need;
        Amount amount;
    };
    QList<Row> rows;
    // What the entered amount has beyond the marked rests: settled nowhere.
    Amount excess;
    // Why the amount cannot be spread; the plan is empty then.
    QString refusal;
};

// Spreads `entered` over the marked rows in their order. The rests taken
// together are the total: an amount equal to it, or a total of 0, settles
// every row whole; a smaller one settles rows whole until one takes what is
// left; a larger one settles every row whole and leaves the excess.
BatchPlan PlanBatch(const QList<OpenNeed>& marked, Amount entered);
Amount TotalOf(const QList<OpenNeed>& marked);

// The ledger rows, settled amounts and order paid amounts of a plan, one
// batch. Each ledger row names its own amount.
QStringList BatchSettlementStatements(int moneyType, const BatchPlan& plan, const QString& description,
                                      const QString& user);

}  // namespace money
