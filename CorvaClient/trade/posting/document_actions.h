#pragma once
// What the trade lists do alike around their postings: send a batch and
// say why the service refused it, raise a return against an order, change
// the amount of an audited line. The windows these open are found by class
// name, so no area includes another.
#include "CorvaClient/foundation/query/state_change.h"
#include "CorvaClient/trade/posting/amount_change_sql.h"
#include "CorvaClient/trade/posting/order_delete_sql.h"
#include "CorvaClient/trade/posting/return_sql.h"

#include <QString>
#include <QStringList>

class QWidget;
class TClientDataSet;
class Tbaseform;

namespace posting {

// The poster of this session, now.
Poster SessionPoster();

// The check (对单) of a document: refused while it is audited (when
// `refuseAudited`) or already checked; on the user's OK the statement is
// sent. True when it was stored.
bool ConfirmDocument(Tbaseform& road, bool refuseAudited, bool confirmed, const QString& statement);

// Deletes the order as one batch; an audited one also takes its stock and
// money back (its lines matched again under the audit's rule, an in-stock
// order's with its supplier). A refusal is reported with the service's reason.
// A log title puts its row ("单号:" and the order's number) into the batch.
bool DeleteOrder(Tbaseform& road, const OrderRef& order, const QString& supplierCode, const QString& logTitle = {});

// The order a return is raised against.
struct ReturnedOrder {
    int returnType = kSalesReturn;
    QString orderCode, orderGuid, companyCode, companyName;
};

// Opens the return entry with the order's lines, each proposing what is
// left to return of it, and saves and prints the return when the user
// submits it. False when the return window is not part of this client.
bool RaiseReturn(Tbaseform& road, const ReturnedOrder& order);

// The amount change of the current line of `lines` on the current order of
// `orders` (an audited one): the dialog, the batch, the operation log.
// True when a change was stored.
bool ChangeLineAmount(Tbaseform& road, ChangeKind kind, const TClientDataSet& orders, const TClientDataSet& lines);

// The editor of the customer (type 1) or supplier (type 2) of a row's code:
// nothing for a blank code, a warning for a user without the code's right.
void ShowPartner(QWidget* owner, const QString& code, int customType, bool modal);

}  // namespace posting
