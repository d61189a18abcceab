#pragma once
// A clerk at a desk of his own: one client of the data service that does,
// at random, what the office does all day with documents, stock and money.
// Every change is composed by the statement code the windows use (the
// records of orders, the postings, the ledger, the movements) and sent as
// the windows send it, one batch per action; a refusal with one of the
// system's reasons is part of the day (another clerk got there first), any
// other failure is a fault.
#include "testing/test_client.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

class TClientDataSet;

namespace bookstest {

// What the clerks share: the parts they trade, their companies and accounts.
struct Office {
    struct Part {
        QString model, brand, package;
    };
    std::vector<Part> parts;
    QStringList customers, suppliers;  // company codes
    QStringList locations;
    QStringList banks;  // BankGuid
    // The statements that put the parts into stock at every location, the
    // companies and the accounts into a fresh database.
    std::vector<std::string> Setup() const;
    static Office Standard();
};

class Clerk {
public:
    Clerk(const Office& office, unsigned short port, std::uint64_t seed);

    // One action at random. False when the service has gone away.
    bool Act();

    // Per action, how often it was stored; per action and reason, how often
    // it was refused; each fault with its statements.
    std::map<std::string, int> stored;
    std::map<std::string, int> refused;
    std::vector<std::string> faults;

private:
    // ---- the actions --------------------------------------------------------------
    void SaveOrder(bool sales);
    void ChangeOrder(bool sales);
    void AuditOrder(bool sales);
    void RefuseAudit();
    void DeleteOrder(bool sales);
    void RaiseReturn(bool sales);
    void AuditReturn();
    void DeleteReturn();
    void ChangeLineAmount(bool sales);
    void Settle();
    void SettleInBatch();
    void OtherMoney();
    void AuditLedgerRow();
    void DeleteLedgerRow();
    void ChangeLedgerRow();
    void MoveGoods();
    void DeleteMovement();

    // ---- reading and sending ------------------------------------------------------
    // The rows of a query; throws when the service is gone, records a fault
    // (and gives no rows) when it refuses the query.
    void Read(const QString& sql, TClientDataSet& into);
    // A row picked at random among those `where` selects in `table`, read
    // whole into `into`; false when there is none.
    bool PickRow(const QString& table, const QString& idColumn, const QString& where, TClientDataSet& into);
    // Sends the action's batch and books the outcome under `action`.
    void Send(const char* action, const QStringList& batch);

    // ---- choices ------------------------------------------------------------------
    int Uniform(int from, int to);
    bool Chance(int percent) { return Uniform(1, 100) <= percent; }
    const Office::Part& AnyPart();
    QString Any(const QStringList& list);
    // An amount of at most four places between the bounds.
    double Money(double from, double to);

    const Office& office_;
    svctest::TestClient client_;
    std::mt19937_64 random_;
};

}  // namespace bookstest
