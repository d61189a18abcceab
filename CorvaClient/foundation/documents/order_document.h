#pragma once
// What a trade document is to its save, declared once per order kind as one
// flat description: its number kind, the statements that store a new one and
// replace a stored one, the guards of an edit, the log titles and the
// messages. The save itself has no widget: it makes the batch of one user
// action (guards, statements, log row) and sends it.
//
// A save read from the button: the window checks its inputs and builds the
// order record (its BuildOrder), then StoreNewOrder or StoreEditedOrder below
// sends one batch (command 110) and the window reports the outcome.
#include "CorvaClient/foundation/models/instock_models.h"
#include "CorvaClient/foundation/models/sales_models.h"
#include "CorvaClient/foundation/records/document_numbers.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/records/order_records.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QString>
#include <QStringList>

class Tbaseform;

namespace documents {

template <class Order>
struct OrderDocument {
    records::DocumentKind kind;
    const records::OrderRecords<Order>& records;
    // False for a document stored only whole, never changed.
    bool edits = true;
    const char* addLog;
    const char* modiLog = "";
    const char* failed;  // "…保存失败", followed by the reason
    const char* saved;
    modules::MsgIcon savedIcon = modules::MsgIcon::Information;
};

extern const OrderDocument<TModelSellOrderEx> kSellOrder;
extern const OrderDocument<TModelInstockEx> kBuyOrder;
extern const OrderDocument<TModelSellOrderEx> kJiagongOrder;

// The stored record's GUID, whatever the order kind calls it.
template <class Order>
const QString& GuidOf(const OrderDocument<Order>& document, const Order& order) {
    return order.*document.records.guid;
}

struct SaveOutcome {
    bool stored = false;
    QString reason;  // the service's words when it refused
};

// A new order: its number must still be free when the batch runs; a number
// another user stored meanwhile moves the order to the next number (set in
// `order.OrderCode`) and the batch goes again.
template <class Order>
records::GuardedBatch NewOrderBatch(const OrderDocument<Order>& document, const Order& order) {
    records::GuardedBatch batch;
    batch.Guard(records::CodeFreeGuard(document.kind, order.OrderCode))
        .Add(records::OrderInserts(document.records, order))
        .Log(QString::fromUtf8(document.addLog), static_cast<const Order*>(nullptr), &order, records::LogAdd);
    return batch;
}

// A stored order replaced: refused when it was deleted or audited meanwhile.
template <class Order>
records::GuardedBatch EditedOrderBatch(const OrderDocument<Order>& document, const Order& order, const Order& stored) {
    records::GuardedBatch batch;
    for (const QString& guard : records::OrderEditGuards(document.records, GuidOf(document, stored)))
        batch.Guard(guard);
    batch.Add(records::OrderReplacement(document.records, order))
        .Log(QString::fromUtf8(document.modiLog), &stored, &order, records::LogModify);
    return batch;
}

// True when the reason is the number guard's.
bool CodeWasTaken(const QString& reason);

template <class Order>
SaveOutcome StoreNewOrder(Tbaseform& road, const OrderDocument<Order>& document, Order& order) {
    // Each refusal because of a taken number moves on to the next number; a
    // refusal for any other reason ends the save.
    records::GuardedBatch::Outcome outcome;
    for (int attempt = 0; attempt < 5; ++attempt) {
        outcome = NewOrderBatch(document, order).Try(road);
        if (outcome.stored || !CodeWasTaken(outcome.reason)) break;
        const auto next = records::MakeDocumentCode(road, document.kind);
        if (!next) break;
        order.OrderCode = *next;
    }
    return {outcome.stored, outcome.reason};
}

template <class Order>
SaveOutcome StoreEditedOrder(Tbaseform& road, const OrderDocument<Order>& document, const Order& order,
                             const Order& stored) {
    const records::GuardedBatch::Outcome outcome = EditedOrderBatch(document, order, stored).Try(road);
    return {outcome.stored, outcome.reason};
}

}  // namespace documents
