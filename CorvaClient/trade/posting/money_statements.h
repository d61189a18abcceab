#pragma once
// The receivable, payable and ledger rows that postings book, as the money
// windows read them back: one MoneyNeed row per booking, one ChargeDetail
// row per amount already received or paid.
#include "CorvaClient/trade/posting/posting_types.h"

#include <QString>

namespace posting {

enum MoneyType { kPayable = 0, kReceivable = 1 };

// The ledger item of an amount noted on the order before its audit: the
// audit's own ledger row, which a delete of the order takes back with it.
// The receivable or payable the audit books counts that amount as settled,
// so the row is linked to it as a settlement is, and a later delete or
// change of the row in the ledger moves the settled amount with it.
extern const char* const kSalesPrepaid;     // "销售开单时注明来款"
extern const char* const kPurchasePrepaid;  // "采购开单时注明已付款"

struct MoneyNeedRow {
    QString orderCode, companyCode, companyName, person;
    double needPay = 0;
    double payed = 0;
    int moneyType = kReceivable;
    // The due date as it goes into the statement; empty: the column is left out.
    QString moneyDate;
    QString remark;
    // Its NeedGuid when the batch links other rows to it; empty: a new one.
    QString needGuid;
};
QString MoneyNeedInsert(const MoneyNeedRow& row, const Poster& poster);

struct ChargeRow {
    QString companyCode, companyName, orderGuid, orderCode;
    int itemId = -1;  // -1 receipt, -2 payment
    QString item;
    double amount = 0;
    int cagOrIcm = 1;  // 1 income, 0 expense
    // The receivable or payable whose settled amount counts this row.
    QString needGuid;
};
QString ChargeInsert(const ChargeRow& row, const Poster& poster);

}  // namespace posting
