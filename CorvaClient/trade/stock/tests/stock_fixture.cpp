/*
 * Test support for the stock windows: it logs in, fills the Stock table and drives one query form.
 * The form is created on first use by Query and reused until TearDown.
 */
#include "CorvaClient/trade/stock/tests/stock_fixture.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/text/sql_value.h"
#include "CorvaClient/trade/stock/stock_qry_form.h"
#include "testing/parts.h"

#include <sstream>

namespace stocktest {

namespace {

// The default of six digits would turn 1234567.5 into 1.23457e+06.
std::string Num(double v) {
    std::ostringstream s;
    s.precision(15);
    s << v;
    return s.str();
}

}  // namespace

// Takes real parts first and fills up with numbered ones such as LM358-0, NE555-1, AD620-2 and
// LM358-3, so the result has exactly count entries.
std::vector<Part> LoadParts(std::size_t count) {
    std::vector<Part> parts;
    for (const auto& real : svctest::RealParts()) {
        if (parts.size() == count) break;
        parts.push_back({real.model, real.brand, real.package});
    }
    const Part common[] = {{"LM358", "TI", "SOP8"}, {"NE555", "ST", "DIP8"}, {"AD620", "ADI", "SOP8"}};
    for (std::size_t i = 0; parts.size() < count; ++i)
        parts.push_back({common[i % 3].model + "-" + std::to_string(i), common[i % 3].brand, common[i % 3].package});
    return parts;
}

// Empties the global lists so that one test does not see another's columns or customers.
void StockTest::SetUp() {
    ShellTest::SetUp();
    LogIn();
    GridColumnList.clear();
    CustomerList.Clear();
}

// The form goes before the base class takes down the surroundings it was created in.
void StockTest::TearDown() {
    query_.reset();
    ShellTest::TearDown();
}

// An empty brand and a negative warning quantity are stored as null, and an empty update time as
// now. The returned id is the highest in the table, so it relies on ids rising and no other insert
// in between.
int StockTest::AddStock(const Row& r) {
    Exec(
        "insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PQuantity,PCostPrice,PPrice,CompanyCode,"
        "StoreLocation,PProductDate,UpdateTime,WarnQuantity) values(newid()," +
        rd::SqlQuoted(r.model) + "," + (r.brand.empty() ? "null" : rd::SqlQuoted(r.brand)) + "," +
        rd::SqlQuoted(r.package) + "," + Num(r.quantity) + "," + Num(r.cost) + "," + Num(r.price) + "," +
        rd::SqlQuoted(r.code) + "," + rd::SqlQuoted(r.location) + "," + rd::SqlQuoted(r.dateCode) + "," +
        (r.updateTime.empty() ? "getdate()" : rd::SqlQuoted(r.updateTime)) + "," +
        (r.warn < 0 ? "null" : std::to_string(r.warn)) + ")");
    return static_cast<int>(Count("select max(StockID) from Stock"));
}

void StockTest::AddFixtureStock(std::size_t count) {
    const auto parts = LoadParts(count);
    // Quantities run from 1 to count, while company codes repeat every seven rows and locations
    // every three.
    for (std::size_t i = 0; i < parts.size(); ++i)
        AddStock({parts[i].model, parts[i].brand, parts[i].package, double(i + 1), 1.5, 2.5,
                  "GY" + std::to_string(i % 7), "A" + std::to_string(i % 3), "2024"});
}

double StockTest::Quantity(int stockId) {
    return Scalar("select PQuantity from Stock where StockID=" + std::to_string(stockId)).ToDouble();
}

TStockQryForm& StockTest::Query() {
    if (!query_) {
        query_ = std::make_unique<TStockQryForm>();
        query_->resize(1200, 700);
        query_->show();
    }
    return *query_;
}

void StockTest::RunQuery(const QString& keys) {
    Query().KeyMemo->setPlainText(keys);
    Query().actStockQryExecute();
}

}  // namespace stocktest
