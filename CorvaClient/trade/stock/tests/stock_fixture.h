#pragma once
// A real data service with a fixture stock made of real part numbers, the
// client logged in, and the stock windows' dialogs answered by the test.
#include "testing/shell_fixture.h"

#include <QString>

#include <string>
#include <vector>

#include "CorvaClient/trade/stock/stock_qry_form.h"

namespace stocktest {

struct Part {
    std::string model, brand, package;
};

// The first `count` parts of the shared part list (a few common parts when
// the list cannot be read).
std::vector<Part> LoadParts(std::size_t count);

struct Row {
    std::string model, brand, package;
    double quantity = 0;
    double cost = 0;
    double price = 0;
    std::string code, location, dateCode, updateTime;
    int warn = -1;  // -1: missing
};

class StockTest : public shelltest::ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts the row on the service's database; its StockID.
    int AddStock(const Row& row);
    // One row per part of the shared list, quantities 1..count.
    void AddFixtureStock(std::size_t count);
    double Quantity(int stockId);
    std::int64_t StockRows() { return Count("select count(*) from Stock"); }
    // The stock query window, shown.
    TStockQryForm& Query();
    void RunQuery(const QString& keys);

    std::unique_ptr<TStockQryForm> query_;
};

}  // namespace stocktest
