/*
 * Recomputes stock, money and account balances from the documents by SQL and reports where the
 * stored figures differ. TakeOpening must run first: it keeps what the stored figures hold beyond
 * the documents' moves, and CheckStock and CheckAccounts add that remainder to fresh document
 * sums. CheckMoney and CheckNumbers need no opening. Disagreements gathers the messages of the
 * four checks, which read through rows_. Rows are matched in memory, so numbers and GUIDs pass
 * through Key or GuidKey before they meet in a map.
 */
#include "testing/books_check.h"

#include "remotedata/dataset/data_packet.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>

namespace svctest {

namespace {

// Amounts and quantities are stored with four decimals.
bool Same(double a, double b) {
    // Half of the fourth decimal, to absorb what summing doubles leaves: 0.1 + 0.2 equals 0.3
    // here, while 10.0001 and 10 still differ.
    return std::fabs(a - b) < 0.00005;
}

// NULL reaches this code as empty text and counts as zero, so a missing amount adds nothing to a
// sum.
double Number(const std::string& text) {
    return text.empty() ? 0 : std::strtod(text.c_str(), nullptr);
}

std::string Text(double v) {
    std::ostringstream s;
    // The default of six digits would print 1234567.25 as 1.23457e+06 and hide the difference a
    // message is meant to show.
    s.precision(15);
    s << v;
    return s.str();
}

// A model or document number as the database compares it: blind to
// trailing blanks and to the case of Latin letters.
std::string Key(const std::string& text) {
    std::string key = text;
    while (!key.empty() && key.back() == ' ') key.pop_back();
    for (char& ch : key)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return key;
}

// A GUID in any of its written forms.
std::string GuidKey(const std::string& text) {
    // Braces and blanks go and Key raises the letters, so {ab12-cd} and AB12-CD give the same key.
    std::string key;
    for (char ch : text)
        if (ch != '{' && ch != '}' && ch != ' ') key += ch;
    return Key(key);
}

// What each kind of document moves, per line: the model it moved and the
// quantity with its sign.
const char* const kDocumentMoves[] = {
    "select isnull(nullif(ltrim(rtrim(d.ReplaceModel)),''),d.PModel),-d.PQuantity from SalesOrderDetail d inner join "
    "SalesOrder o on o.SalesOrderGUID=d.SalesOrderGUID where isnull(o.Audited,0)=1",
    "select d.PModel,d.PQuantity from InStockOrderDetail d inner join InStockOrder o on o.InStockGUID=d.InStockGUID "
    "where isnull(o.Audited,0)=1",
    "select isnull(nullif(ltrim(rtrim(d.ReplaceModel)),''),d.PModel),-d.PQuantity from JiaGongDetail d inner join "
    "JiaGongOrder o on o.SalesOrderGUID=d.SalesOrderGUID where isnull(o.Audited,0)=1",
    "select d.Pmodel,case when r.ReturnType=1 then d.PQuantity else -d.PQuantity end from ReturnDetail d inner join "
    "ReturnOrder r on r.ReturnGuid=d.ReturnGuid where isnull(r.Audited,0)=1",
    "select Pmodel,-PQuantity from stockLD where ltrim(rtrim(isnull(TargetLocation,'')))=''",
};

// CheckMoney tells a return's money rows from an order's by these exact remarks, sales return and
// purchase return; a row with another remark is counted to an order.
const char* const kReturnRemarks[] = {"销售退货", "采购退货"};

struct Money {
    double needPay = 0;
    double payed = 0;
    int rows = 0;
};

}  // namespace

// The returned function holds the client by reference, so the client must outlive it. A failed
// query throws, because an empty result would read as a table without rows and could let a check
// pass.
RowsOfQuery RowsThrough(TestClient& client) {
    return [&client](const std::string& sql) {
        std::string error;
        const auto packet = client.Query(sql, &error);
        if (!packet) throw std::runtime_error("the books check's query failed: " + error + "\n" + sql);
        TextRows rows;
        for (const rd::DataRow& row : rd::DecodeDataPacket(*packet).rows) {
            std::vector<std::string> texts;
            for (const rd::Variant& v : row) texts.push_back(v.IsNull() ? std::string() : v.ToString());
            rows.push_back(std::move(texts));
        }
        return rows;
    };
}

std::map<std::string, double> BooksCheck::DocumentStock() const {
    std::map<std::string, double> moved;
    for (const char* sql : kDocumentMoves)
        for (const auto& r : rows_(sql)) moved[Key(r[0])] += Number(r[1]);
    return moved;
}

std::map<std::string, double> BooksCheck::StoredStock() const {
    std::map<std::string, double> stored;
    for (const auto& r : rows_("select Pmodel,Pquantity from Stock")) stored[Key(r[0])] += Number(r[1]);
    return stored;
}

// A CagOrIcm of 1 adds the amount and another value, NULL included, subtracts it: 100 in and 30
// out give 70. Rows that are not audited or name no account are left out.
std::map<std::string, double> BooksCheck::AuditedIntoAccounts() const {
    std::map<std::string, double> audited;
    for (const auto& r : rows_("select BankGuid,sum(case when CagOrIcm=1 then TotalCount else -TotalCount end) from "
                               "ChargeDetail where Audited=1 and BankGuid is not null group by BankGuid"))
        audited[GuidKey(r[0])] += Number(r[1]);
    return audited;
}

// The opening is the stored figure less the documents' moves: 50 in stock after 20 went out gives
// 50 - (-20) = 70. If 5 more are sold, the moves are -25 and the stock must be 45. A second call
// replaces the former opening.
void BooksCheck::TakeOpening() {
    openingStock_ = StoredStock();
    for (const auto& [model, quantity] : DocumentStock()) openingStock_[model] -= quantity;
    openingBalance_.clear();
    const std::map<std::string, double> audited = AuditedIntoAccounts();
    for (const auto& r : rows_("select BankGuid,Balance from Ebank")) {
        const auto it = audited.find(GuidKey(r[0]));
        openingBalance_[GuidKey(r[0])] = Number(r[1]) - (it == audited.end() ? 0 : it->second);
    }
}

void BooksCheck::CheckStock(std::vector<std::string>& out) const {
    const std::map<std::string, double> stored = StoredStock();
    const std::map<std::string, double> moved = DocumentStock();
    std::set<std::string> models;
    // The union of the three maps, so that a model missing from one of them is still compared,
    // with zero in its place.
    for (const auto& m : {stored, moved, openingStock_})
        for (const auto& [model, q] : m) models.insert(model);
    for (const std::string& model : models) {
        const auto value = [&model](const std::map<std::string, double>& m) {
            const auto it = m.find(model);
            return it == m.end() ? 0.0 : it->second;
        };
        const double expected = value(openingStock_) + value(moved);
        if (!Same(value(stored), expected))
            out.push_back("stock of " + model + ": " + Text(value(stored)) + " stored, the documents make it " +
                          Text(expected));
    }
}

// Ledger sums, orders and returns are loaded first; one pass over the money rows then checks them
// and gathers totals per order. The loops after it look from the other side, for money rows that
// are missing.
void BooksCheck::CheckMoney(std::vector<std::string>& out) const {
    std::map<std::string, double> linked;
    for (const auto& r :
         rows_("select NeedGUID,sum(TotalCount) from ChargeDetail where isnull(NeedGUID,'')<>'' group by NeedGUID"))
        linked[GuidKey(r[0])] += Number(r[1]);

    struct Document {
        bool audited = false;
        double total = 0;
        double paid = 0;
    };
    // Money rows find their order by number, per side: 1 sales, 0 in-stock.
    std::map<std::pair<int, std::string>, Document> orders;
    // The side in the key keeps a sales order and an in-stock order of the same number apart. Of
    // two orders of one kind with the same number the later row stays, and CheckNumbers reports
    // the repetition.
    for (const auto& r : rows_("select OrderCode,convert(int,isnull(Audited,0)),NeedPay,PayAmount from SalesOrder"))
        orders[{1, Key(r[0])}] = {r[1] == "1", Number(r[2]), Number(r[3])};
    for (const auto& r :
         rows_("select OrderCode,convert(int,isnull(Audited,0)),TotalAmount,PayAmount from InStockOrder"))
        orders[{0, Key(r[0])}] = {r[1] == "1", Number(r[2]), Number(r[3])};
    struct Return {
        std::string code;
        int type = 1;
        bool audited = false;
        double amount = 0;
        int moneyRows = 0;
    };
    std::map<std::string, Return> returns;
    for (const auto& r : rows_("select ReturnGuid,ReturnCode,convert(int,isnull(ReturnType,1)),"
                               "convert(int,isnull(Audited,0)),Amount from ReturnOrder"))
        returns[GuidKey(r[0])] = {r[1], r[2] == "1" ? 1 : 0, r[3] == "1", Number(r[4]), 0};

    std::set<std::string> needs;
    std::map<std::pair<int, std::string>, Money> ofOrders;
    for (const auto& r : rows_("select NeedGuid,OrderCode,convert(int,isnull(MoneyType,1)),NeedPay,Payed,Remark from "
                               "MoneyNeed")) {
        const std::string guid = GuidKey(r[0]);
        const std::string what = (r[2] == "1" ? "receivable " : "payable ") + r[0] + " of " + r[1];
        const int side = r[2] == "1" ? 1 : 0;
        needs.insert(guid);
        const auto l = linked.find(guid);
        const double settled = l == linked.end() ? 0 : l->second;
        if (!Same(Number(r[4]), settled))
            out.push_back(what + ": " + r[4] + " settled, its ledger rows make it " + Text(settled));
        if (r[5] == kReturnRemarks[0] || r[5] == kReturnRemarks[1]) {
            // A return's money row carries the return's own GUID as its NeedGuid, while an order's
            // rows are found by number.
            const auto ret = returns.find(guid);
            if (ret == returns.end()) {
                out.push_back(what + ": the money of a return that is gone");
                continue;
            }
            ++ret->second.moneyRows;
            if (!ret->second.audited) out.push_back(what + ": the money of a return not audited");
            if (ret->second.type != side) out.push_back(what + ": on the other side of its return");
            // The sign is turned: a return of 30 must stand as -30 due on its side.
            if (!Same(Number(r[3]), -ret->second.amount))
                out.push_back(what + ": " + r[3] + " due, the return is of " + Text(ret->second.amount));
            // Keeps the return out of the order's sums; an order of 100 would otherwise come to 70
            // after a return of 30.
            continue;
        }
        Money& m = ofOrders[{side, Key(r[1])}];
        m.needPay += Number(r[3]);
        m.payed += Number(r[4]);
        ++m.rows;
    }
    for (const auto& [guid, amount] : linked)
        if (!needs.count(guid))
            out.push_back("ledger rows of " + Text(amount) + " settle " + guid + ", which is gone");
    for (const auto& [key, money] : ofOrders) {
        const auto order = orders.find(key);
        const std::string what = (key.first ? "sales order " : "in-stock order ") + key.second;
        if (order == orders.end())
            out.push_back(what + ": money rows of an order that is gone");
        else if (!order->second.audited)
            out.push_back(what + ": money rows of an order not audited");
    }
    for (const auto& [key, order] : orders) {
        if (!order.audited) continue;
        const std::string what = (key.first ? "sales order " : "in-stock order ") + key.second;
        const auto m = ofOrders.find(key);
        if (m == ofOrders.end()) {
            out.push_back(what + ": audited without money rows");
            continue;
        }
        if (!Same(m->second.needPay, order.total))
            out.push_back(what + ": total " + Text(order.total) + ", its money rows are due " +
                          Text(m->second.needPay));
        if (!Same(m->second.payed, order.paid))
            out.push_back(what + ": paid " + Text(order.paid) + ", its money rows are settled " +
                          Text(m->second.payed));
    }
    // Finds missing and double rows. A return not audited that has a money row is named here a
    // second time, after the message from the pass above.
    for (const auto& [guid, ret] : returns) {
        const int expected = ret.audited ? 1 : 0;
        if (ret.moneyRows != expected)
            out.push_back("return " + ret.code + ": " + std::to_string(ret.moneyRows) + " money rows, " +
                          std::to_string(expected) + " expected");
    }
}

void BooksCheck::CheckAccounts(std::vector<std::string>& out) const {
    const std::map<std::string, double> audited = AuditedIntoAccounts();
    for (const auto& r : rows_("select BankGuid,Balance,Bankname from Ebank")) {
        const std::string guid = GuidKey(r[0]);
        const auto opening = openingBalance_.find(guid);
        // Without an opening there is nothing to measure from, so the account is reported instead
        // of compared; before TakeOpening has run this happens to all accounts.
        if (opening == openingBalance_.end()) {
            out.push_back("account " + r[2] + " opened after the opening of the books was taken");
            continue;
        }
        const auto moved = audited.find(guid);
        const double expected = opening->second + (moved == audited.end() ? 0 : moved->second);
        if (!Same(Number(r[1]), expected))
            out.push_back("account " + r[2] + ": balance " + r[1] + ", its audited rows make it " + Text(expected));
    }
}

void BooksCheck::CheckNumbers(std::vector<std::string>& out) const {
    // Returns are grouped by type too, so a sales return and a purchase return may share a number.
    const char* const repeated[] = {
        "select OrderCode,count(*) from SalesOrder group by OrderCode having count(*)>1",
        "select OrderCode,count(*) from InStockOrder group by OrderCode having count(*)>1",
        "select ReturnCode,count(*) from ReturnOrder group by ReturnCode,ReturnType having count(*)>1",
    };
    for (const char* sql : repeated)
        for (const auto& r : rows_(sql)) out.push_back("number " + r[0] + " taken " + r[1] + " times");
}

// A finding in one check does not stop the next, but a failing query throws out of the whole call.
// The checks read the tables separately, so nothing may write to the books meanwhile.
std::vector<std::string> BooksCheck::Disagreements() const {
    std::vector<std::string> out;
    CheckStock(out);
    CheckMoney(out);
    CheckAccounts(out);
    CheckNumbers(out);
    return out;
}

}  // namespace svctest
