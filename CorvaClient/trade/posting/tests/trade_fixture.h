#pragma once
// A real data service with the client logged in, and trade documents put
// straight into its database: stock rows of real part numbers, sales,
// in-stock and processing orders with their lines. The trade areas' tests
// share it.
#include "testing/shell_fixture.h"
#include "testing/user_steps.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/trade/posting/posting_types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tradetest {

struct StockRow {
    std::string model, brand, package, dateCode, location, supplier, packaging, marking;
    double quantity = 0, cost = 0, weight = 0, price = 0;
};

struct OrderLine {
    std::string model, brand, package, dateCode, location, supplier, packaging, marking, replaceModel;
    double quantity = 0, price = 0, cost = 0, weight = 0, sellPrice = 0;
};

struct OrderHead {
    std::string code, companyCode = "C001", companyName = "深圳市华强电子有限公司";
    double total = 0;           // NeedPay / TotalAmount
    double payAmount = 0;       // received or paid before the audit
    std::string person = "li";  // salesman or buyer
    int addUserId = 1;
    std::string addUserName = "admin";
    std::string createTime;  // empty: now
    bool audited = false;
};

// One way a user sets a list's filters, and what the statement that the
// list then sends must hold (and must not).
struct FilterCase {
    const char* what;
    std::function<void()> set;
    QString condition;
    QString absent;
};

// A window of the client with nothing of its own: the road to the service.
class Road : public Tbaseform {};

class TradeTest : public shelltest::ShellTest {
protected:
    void SetUp() override;

    int AddStock(const StockRow& row);
    // The order's GUID.
    QString AddSalesOrder(const OrderHead& head, const std::vector<OrderLine>& lines);
    QString AddInStockOrder(const OrderHead& head, const std::vector<OrderLine>& lines);
    QString AddProcessingOrder(const OrderHead& head, const std::vector<OrderLine>& lines);

    double StockQuantity(int stockId);
    double StockWeight(int stockId);
    double StockCost(int stockId);
    double Number(const std::string& sql) { return Scalar(sql).ToDouble(); }

    // The first `count` parts of the shared list.
    static std::vector<std::string> Models(std::size_t count);

    posting::Poster Poster() const;
    // The texts of every request the client sends while `action` runs.
    QStringList Sent(const std::function<void()>& action);
    // For each case: `reset`, the case's input, a click on `find`. The
    // list's statement (the first one sent) holds the case's condition and
    // the service answers it without a failure shown.
    void ExpectFilters(QPushButton* find, const std::function<void()>& reset, const std::vector<FilterCase>& cases);
    // The edit emptied and the text typed into it.
    static void TypeInto(QLineEdit* edit, const QString& text);
    // The arrow keys move the choice to the item.
    static void Choose(QComboBox* box, int index);

    Road road;
    // A fresh database has a template for every print item, so a document
    // saved with its print opens the preview; the user closes it.
    gui_test::PreviewCloser previews;

private:
    QString AddSalesLikeOrder(const char* head, const char* detail, const OrderHead& h,
                              const std::vector<OrderLine>& lines);
};

}  // namespace tradetest
