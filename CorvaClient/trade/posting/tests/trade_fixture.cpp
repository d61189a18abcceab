/*
 * Puts stock and order rows straight into the database as composed insert statements, then drives
 * widgets with real key and mouse events while recording what the client sends. SetUp has to run
 * first, since it logs the client in. An order helper writes the head row, then one row per
 * OrderLine under the same GUID, and returns that GUID; stock rows are known by the integer
 * StockID that the quantity, weight and cost readers take. ExpectFilters builds on Sent to tie one
 * click to the statement it caused.
 */
#include "CorvaClient/trade/posting/tests/trade_fixture.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/sql_value.h"
#include "testing/parts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sstream>

namespace tradetest {

namespace {

// Fifteen digits keep amounts whole: the stream's default of six would write 1234567.5 as
// 1.23457e+06. Seventeen would write 0.1 as 0.10000000000000001.
std::string Num(double v) {
    std::ostringstream s;
    s.precision(15);
    s << v;
    return s.str();
}

std::string Q(const std::string& text) {
    return rd::SqlQuoted(text);
}

// Gives an SQL expression, not a value: getdate() must stay unquoted so that the server evaluates
// it, while a given time goes in as a quoted literal.
std::string Created(const OrderHead& head) {
    return head.createTime.empty() ? "getdate()" : Q(head.createTime);
}

}  // namespace

void TradeTest::SetUp() {
    ShellTest::SetUp();
    LogIn();
    // Cleared after LogIn, so that anything the base set-up or the login put into the lists is
    // gone before the test body starts.
    GridColumnList.clear();
    PrivilegeList.clear();
}

// Takes parts in list order, so the same count gives the same models each time. A count beyond the
// list's length gives a shorter result without an error.
std::vector<std::string> TradeTest::Models(std::size_t count) {
    std::vector<std::string> models;
    for (const auto& part : svctest::RealParts()) {
        if (models.size() == count) break;
        models.push_back(part.model);
    }
    return models;
}

int TradeTest::AddStock(const StockRow& r) {
    Exec(
        "insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,StoreLocation,CompanyCode,Packaging,"
        "Marking,PQuantity,PCostPrice,Weight,PPrice,UpdateTime) values(newid()," +
        Q(r.model) + "," + Q(r.brand) + "," + Q(r.package) + "," + Q(r.dateCode) + "," + Q(r.location) + "," +
        Q(r.supplier) + "," + Q(r.packaging) + "," + Q(r.marking) + "," + Num(r.quantity) + "," + Num(r.cost) + "," +
        Num(r.weight) + "," + Num(r.price) + ",getdate())");
    // The insert names no StockID, so the new row's id is read back as the highest one. This
    // relies on ids growing and on no other insert coming between the two statements.
    return static_cast<int>(Count("select max(StockID) from Stock"));
}

// Processing orders are shaped like sales orders.
QString TradeTest::AddSalesLikeOrder(const char* head, const char* detail, const OrderHead& h,
                                     const std::vector<OrderLine>& lines) {
    // Made here and not by newid(), because the lines and the caller need the same value.
    const std::string guid = baseform::NewGuidText().toStdString();
    // The due date is 30 days from the server's now, even when createTime is given. SalesStatus
    // starts at 2, which the trade grid shows as not yet shipped, since only 1 counts there as
    // shipped. The table names go in unquoted, so pass plain literals.
    Exec(std::string("insert into ") + head +
         "(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,PayAmount,"
         "moneydate,AddUserID,AddUserName,CreateTime,OrderDate,SalesStatus,Audited) values(" +
         Q(guid) + "," + Q(h.code) + "," + Q(h.companyCode) + "," + Q(h.companyName) + "," + Q(h.person) + "," +
         Num(h.total) + "," + Num(h.payAmount) + ",dateadd(day,30,getdate())," + std::to_string(h.addUserId) + "," +
         Q(h.addUserName) + "," + Created(h) + "," + Created(h) + ",2," + (h.audited ? "1" : "0") + ")");
    // Both amounts are quantity times sellPrice: 10 at 2.5 stores 25 twice, and price reaches only
    // PPrice. The head's total is not summed from the lines, so a test that needs them to agree
    // must set it.
    for (const OrderLine& l : lines)
        Exec(std::string("insert into ") + detail +
             "(SalesOrderDetailGUID,SalesOrderGUID,PModel,PProductor,PPackage,PProductDate,"
             "StoreLocation,CompanyCode,Packaging,Marking,ReplaceModel,PQuantity,PPrice,PSellPrice,PCostPrice,Weight,"
             "PaymentAmount,PaymentTaxAmount) values(newid()," +
             Q(guid) + "," + Q(l.model) + "," + Q(l.brand) + "," + Q(l.package) + "," + Q(l.dateCode) + "," +
             Q(l.location) + "," + Q(l.supplier) + "," + Q(l.packaging) + "," + Q(l.marking) + "," + Q(l.replaceModel) +
             "," + Num(l.quantity) + "," + Num(l.price) + "," + Num(l.sellPrice) + "," + Num(l.cost) + "," +
             Num(l.weight) + "," + Num(l.quantity * l.sellPrice) + "," + Num(l.quantity * l.sellPrice) + ")");
    // The insert leaves these three columns out, so one update after the loop zeroes them for all
    // lines of the order. Processing orders pass another detail table and skip it. The std::string
    // makes this compare text, not pointers.
    if (std::string(detail) == "SalesOrderDetail")
        Exec("update SalesOrderDetail set yunfei=0,huikou=0,qitafei=0 where SalesOrderGUID=" + Q(guid));
    return QString::fromStdString(guid);
}

QString TradeTest::AddSalesOrder(const OrderHead& h, const std::vector<OrderLine>& lines) {
    return AddSalesLikeOrder("SalesOrder", "SalesOrderDetail", h, lines);
}

// Has its own statements because the columns differ: total goes to TotalAmount and person to
// BuyerUserName. The lines' replaceModel and sellPrice are not stored.
QString TradeTest::AddInStockOrder(const OrderHead& h, const std::vector<OrderLine>& lines) {
    const std::string guid = baseform::NewGuidText().toStdString();
    Exec(
        "insert into InStockOrder(InStockGUID,OrderCode,CompanyCode,CompanyName,BuyerUserName,TotalAmount,PayAmount,"
        "AddUserID,AddUserName,CreateTime,InStockDate,Audited) values(" +
        Q(guid) + "," + Q(h.code) + "," + Q(h.companyCode) + "," + Q(h.companyName) + "," + Q(h.person) + "," +
        Num(h.total) + "," + Num(h.payAmount) + "," + std::to_string(h.addUserId) + "," + Q(h.addUserName) + "," +
        Created(h) + "," + Created(h) + "," + (h.audited ? "1" : "0") + ")");
    // Purchase amounts come from cost, not price: 100 at a cost of 0.2 stores 20 in both PayAmount
    // and PayTaxAmount.
    for (const OrderLine& l : lines)
        Exec(
            "insert into InStockOrderDetail(InStockDetailGUID,InStockGUID,PModel,PProductor,PPackage,PProductDate,"
            "StoreLocation,CompanyCode,Packaging,Marking,PQuantity,PPrice,PCostPrice,Weight,PayAmount,PayTaxAmount) "
            "values(newid()," +
            Q(guid) + "," + Q(l.model) + "," + Q(l.brand) + "," + Q(l.package) + "," + Q(l.dateCode) + "," +
            Q(l.location) + "," + Q(l.supplier) + "," + Q(l.packaging) + "," + Q(l.marking) + "," + Num(l.quantity) +
            "," + Num(l.price) + "," + Num(l.cost) + "," + Num(l.weight) + "," + Num(l.quantity * l.cost) + "," +
            Num(l.quantity * l.cost) + ")");
    return QString::fromStdString(guid);
}

QString TradeTest::AddProcessingOrder(const OrderHead& h, const std::vector<OrderLine>& lines) {
    return AddSalesLikeOrder("JiaGongOrder", "JiaGongDetail", h, lines);
}

// This and the two readers below query the table on each call, so a test must keep the earlier
// value itself to compare before and after.
double TradeTest::StockQuantity(int id) {
    return Number("select PQuantity from Stock where StockID=" + std::to_string(id));
}
double TradeTest::StockWeight(int id) {
    return Number("select Weight from Stock where StockID=" + std::to_string(id));
}
double TradeTest::StockCost(int id) {
    return Number("select PCostPrice from Stock where StockID=" + std::to_string(id));
}

// The time is the client's clock at the call, whereas rows added without a createTime carry the
// server's.
posting::Poster TradeTest::Poster() const {
    return {CurrentUserId, CurrentUserName, QDateTime::currentDateTime(), {}};
}

QStringList TradeTest::Sent(const std::function<void()>& action) {
    QStringList texts;
    // A request may carry several texts; they are flattened in sending order.
    helper->SetOnSend([&](const rd::SentRequest& r) {
        for (const std::string& text : r.texts) texts << QString::fromStdString(text);
    });
    action();
    // The handler refers to the local list, so it must be gone before the return. It is set to
    // null, not put back to an earlier one, so calls of Sent don't nest.
    helper->SetOnSend(nullptr);
    return texts;
}

void TradeTest::ExpectFilters(QPushButton* find, const std::function<void()>& reset,
                              const std::vector<FilterCase>& cases) {
    for (const FilterCase& c : cases) {
        reset();
        c.set();
        // Emptied after the inputs are set, so that only messages caused by the click count
        // against the case.
        messages.clear();
        const QStringList sent = Sent([&] { QTest::mouseClick(find, Qt::LeftButton); });
        // An assert, because first() needs a non-empty list; it leaves the function, so later
        // cases don't run. The other checks let the loop go on.
        ASSERT_FALSE(sent.isEmpty()) << c.what;
        EXPECT_TRUE(sent.first().contains(c.condition)) << c.what << "\n" << sent.first().toStdString();
        // Every string contains the empty one, so a case without an absent text has to skip this
        // check.
        if (!c.absent.isEmpty())
            EXPECT_FALSE(sent.first().contains(c.absent)) << c.what << "\n" << sent.first().toStdString();
        EXPECT_TRUE(messages.isEmpty()) << c.what << ": " << messages.join('\n').toStdString();
    }
}

// Typed keys pass the edit's validator and emit textEdited, which setText would not do.
void TradeTest::TypeInto(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Each key press moves one item, so going from 0 to 3 passes through 1 and 2 and their change
// signals fire too. The index must be that of an enabled item in the box, as the loops end only on
// reaching it.
void TradeTest::Choose(QComboBox* box, int index) {
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

}  // namespace tradetest
