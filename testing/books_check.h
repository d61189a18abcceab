#pragma once
// The books checked against their documents: what the stock, the
// receivables and payables and the accounts hold must follow from the
// documents and ledger rows stored beside them, whatever sequence of saves,
// audits, deletes, returns, settlements and movements put them there.
//
// - Stock per model: what the stock rows hold, less what they held when the
//   opening was taken, equals what the documents moved since: audited
//   in-stock orders and sales returns bring goods in, audited sales and
//   processing orders and purchase returns take them out (a line delivered
//   as another model moves that model), a movement without a target sends
//   goods out, and one with a target moves them within the model.
// - Every receivable and payable: its settled amount is the sum of the
//   ledger rows linked to it; every linked row names one that exists.
// - Every audited order: its money rows add up to its total and its paid
//   amount; an order not audited has none; no money row outlives its order.
// - Every audited return: one money row of the return's own, of the
//   return's amount taken back; a return not audited has none.
// - Every account: its balance, less its balance at the opening, equals the
//   ledger rows audited into it since.
// - Order numbers are unique per kind of order, return numbers per kind of
//   return (money rows find their document by its number).
//
// Stock and balances set by hand (stock entry, import, edit, merge, split,
// an account typed over) are no document: take the opening after them.
#include "testing/test_client.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace svctest {

// Every row of a query, every value as text ("" for NULL).
using TextRows = std::vector<std::vector<std::string>>;
using RowsOfQuery = std::function<TextRows(const std::string& sql)>;

// The rows of a query sent through a logged-in client (command 2).
RowsOfQuery RowsThrough(TestClient& client);

class BooksCheck {
public:
    explicit BooksCheck(RowsOfQuery rows) : rows_(std::move(rows)) {}
    // Reads through another road from now on (a new client after the old one
    // lost its link), keeping the opening.
    void ReadThrough(RowsOfQuery rows) { rows_ = std::move(rows); }

    // What the documents have not moved, as it stands now: the stock of each
    // model and each account's balance without what the documents and
    // audited ledger rows stored so far moved.
    void TakeOpening();

    // One line for each thing that disagrees, saying what and by how much;
    // empty when the books agree with the documents.
    std::vector<std::string> Disagreements() const;

private:
    std::map<std::string, double> DocumentStock() const;
    std::map<std::string, double> StoredStock() const;
    std::map<std::string, double> AuditedIntoAccounts() const;
    void CheckStock(std::vector<std::string>& out) const;
    void CheckMoney(std::vector<std::string>& out) const;
    void CheckAccounts(std::vector<std::string>& out) const;
    void CheckNumbers(std::vector<std::string>& out) const;

    RowsOfQuery rows_;
    std::map<std::string, double> openingStock_;
    std::map<std::string, double> openingBalance_;
};

}  // namespace svctest
