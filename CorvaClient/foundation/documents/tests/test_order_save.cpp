// The save of an order without a window, against a real data service: each
// order kind's flat description sent as one batch of guards, statements and
// its log row; a number another user stored meanwhile moves the order on;
// an edit of an order deleted or audited meanwhile stores nothing.
#include "CorvaClient/foundation/documents/order_document.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/order_records.h"
#include "remotedata/protocol/protocol.h"
#include "testing/shell_fixture.h"

namespace {

// A form with nothing of its own: the store functions take a Tbaseform, and this one supplies it
// without an order window.
class Road : public Tbaseform {};

// The time is cut to midnight, so that the order dates carry a day only.
QDateTime Today() {
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

// An order under `code` with one line of quantity 2 per model, its own and
// its lines' keys new, the lines linked to it.
template <class Order, class Line, class Head>
Order OrderOf(const QString& code, const QStringList& models, QString Head::*key, QString Line::*lineKey,
              QString Line::*link) {
    // The pointers to members let one body fill order kinds whose key fields have different names.
    // Head is deduced apart from Order, because the key may be declared in a base class of the
    // order type.
    Order o;
    o.*key = baseform::NewGuidText();
    o.OrderCode = code;
    o.CreateTime = Today();
    for (const QString& model : models) {
        Line line;
        line.PModel = model;
        line.PQuantity = 2;
        line.PPrice = 1.5;
        // Each line gets a key of its own, while the link repeats the order's key, which therefore
        // has to be set before this loop.
        line.*lineKey = baseform::NewGuidText();
        line.*link = o.*key;
        o.Stocks << line;
    }
    return o;
}

// What the tests need of an order kind: its description, its tables and an
// order of it with lines under a number.
struct SellKind {
    using Order = TModelSellOrderEx;
    // The kinds are used as types only. Everything a test needs from them is static and found at
    // compile time through TypeParam or Kind.
    static const documents::OrderDocument<Order>& Document() { return documents::kSellOrder; }
    static constexpr const char* kHead = "SalesOrder";
    static constexpr const char* kLines = "SalesOrderDetail";
    static Order Make(const QString& code, const QStringList& models) {
        Order o = OrderOf<Order>(code, models, &TModelSellOrder::SalesOrderGUID,
                                 &TModelSellOrderDetail::SalesOrderDetailGUID, &TModelSellOrderDetail::SalesOrderGuid);
        o.CompanyCode = QStringLiteral("C001");
        o.OrderDate = o.SalesDate = o.Deliverdate = Today();
        o.moneydate = QDate::currentDate();
        return o;
    }
};

struct BuyKind {
    using Order = TModelInstockEx;
    static const documents::OrderDocument<Order>& Document() { return documents::kBuyOrder; }
    static constexpr const char* kHead = "InStockOrder";
    static constexpr const char* kLines = "InStockOrderDetail";
    static Order Make(const QString& code, const QStringList& models) {
        Order o = OrderOf<Order>(code, models, &TModelInstockOrder::InStockGUID,
                                 &TModelInstockOrderDetail::InStockDetailGUID, &TModelInstockOrderDetail::InstockGuid);
        o.CompanyCode = QStringLiteral("S001");
        o.InStockDate = Today();
        return o;
    }
};

// Order and Make come from SellKind, and the three members here hide the inherited ones. That
// works without virtual functions, since the tests name them through the kind itself.
struct JiagongKind : SellKind {
    static const documents::OrderDocument<Order>& Document() { return documents::kJiagongOrder; }
    static constexpr const char* kHead = "JiaGongOrder";
    static constexpr const char* kLines = "JiaGongDetail";
};

template <class Kind>
class OrderSaveTest : public shelltest::ShellTest {
protected:
    using Order = typename Kind::Order;
    // The base fixture is set up first and the user logged in before the form is made, so each
    // test starts with a form it can send through.
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        // Both number modes are fixed before FirstCode asks for a number, so that every kind is
        // tested under the same mode.
        SellOrderCodeMode = BuyOrderCodeMode = 0;
        roadForm = std::make_unique<Road>();
    }
    // The form goes before the base fixture takes down what the form was created on.
    void TearDown() override {
        roadForm.reset();
        ShellTest::TearDown();
    }
    // The whole table is counted, so the expected numbers hold only when a test starts with empty
    // order tables.
    std::int64_t Rows(const char* table) { return Count(std::string("select count(*) from ") + table); }
    // The title tells the log rows of new orders from those of edits, which lie in the same table.
    std::int64_t LogRows(const char* title) {
        return Count(std::string("select count(*) from OperationLog where OperateName='") + title + "'");
    }
    QString FirstCode() {
        // When no number can be made, a fixed one takes its place and the test goes on with it.
        return records::MakeDocumentCode(*roadForm, Kind::Document().kind).value_or(QStringLiteral("X0001"));
    }
    std::unique_ptr<Road> roadForm;
};

using AllKinds = ::testing::Types<SellKind, BuyKind, JiagongKind>;
// Each test of this suite runs once for each of the three kinds.
TYPED_TEST_SUITE(OrderSaveTest, AllKinds);

TYPED_TEST(OrderSaveTest, ANewOrderIsOneBatchWithItsLinesAndItsLogRow) {
    // The fixture's members need this-> in these tests, because their base class depends on the
    // type parameter.
    auto order = TypeParam::Make(this->FirstCode(), {"LM358", "NE555"});
    documents::SaveOutcome outcome;
    // Requests gives the commands sent while the function ran. A list of exactly one batch shows
    // that header, lines and log row travelled together, with no query before or after them.
    const QList<int> sent =
        this->Requests([&] { outcome = documents::StoreNewOrder(*this->roadForm, TypeParam::Document(), order); });
    ASSERT_TRUE(outcome.stored) << outcome.reason.toStdString();
    EXPECT_EQ(sent, QList<int>{rd::kCmdBatchExec});
    EXPECT_EQ(this->Rows(TypeParam::kHead), 1);
    EXPECT_EQ(this->Rows(TypeParam::kLines), 2);
    EXPECT_EQ(this->LogRows(TypeParam::Document().addLog), 1);
}

TYPED_TEST(OrderSaveTest, ANumberStoredMeanwhileMovesTheOrderToTheNextOne) {
    const QString code = this->FirstCode();
    auto first = TypeParam::Make(code, {"LM358"});
    // This has to be an ASSERT: without the first order in the table the second would meet no
    // taken number, and the rest would prove nothing.
    ASSERT_TRUE(documents::StoreNewOrder(*this->roadForm, TypeParam::Document(), first).stored);
    // A second user typed his order while the first was saved under the number.
    auto second = TypeParam::Make(code, {"NE555"});
    const documents::SaveOutcome outcome = documents::StoreNewOrder(*this->roadForm, TypeParam::Document(), second);
    ASSERT_TRUE(outcome.stored) << outcome.reason.toStdString();
    // The new number is written into the caller's order, so the order in hand agrees with the
    // stored one.
    EXPECT_NE(second.OrderCode, code);
    // Two different numbers among the headers show that the second order was neither dropped nor
    // stored under the first one's number.
    EXPECT_EQ(this->Count(std::string("select count(distinct OrderCode) from ") + TypeParam::kHead), 2);
    EXPECT_EQ(this->Rows(TypeParam::kLines), 2);
    EXPECT_EQ(this->LogRows(TypeParam::Document().addLog), 2);
}

TYPED_TEST(OrderSaveTest, ARefusedLineLeavesNeitherHeaderNorLogRow) {
    // The second line's model of 300 characters is what gets refused. The first line is in order,
    // so its absence afterwards shows that the whole batch was taken back and not just the bad
    // line.
    auto order = TypeParam::Make(this->FirstCode(), {"LM358", QString(300, QLatin1Char('X'))});
    const documents::SaveOutcome outcome = documents::StoreNewOrder(*this->roadForm, TypeParam::Document(), order);
    EXPECT_FALSE(outcome.stored);
    EXPECT_FALSE(outcome.reason.isEmpty());
    EXPECT_EQ(this->Rows(TypeParam::kHead), 0);
    EXPECT_EQ(this->Rows(TypeParam::kLines), 0);
    EXPECT_EQ(this->LogRows(TypeParam::Document().addLog), 0);
}

// The kinds with an edit mode.
template <class Kind>
class OrderEditTest : public OrderSaveTest<Kind> {
protected:
    using Order = typename Kind::Order;
    // A stored order and the same order with a third line, as the window
    // builds it again at the next save.
    std::pair<Order, Order> StoredAndEdited() {
        auto stored = Kind::Make(this->FirstCode(), {"LM358", "NE555"});
        // An EXPECT is used because gtest's ASSERT macros return without a value, which a function
        // returning a pair cannot do.
        EXPECT_TRUE(documents::StoreNewOrder(*this->roadForm, Kind::Document(), stored).stored);
        auto edited = stored;
        // Make builds a whole new order to get one more line, and that line is linked to the new
        // order's key. Relink has to point it at the stored order, or it would belong to a header
        // that does not exist.
        edited.Stocks << Kind::Make(stored.OrderCode, {"TL431"}).Stocks.first();
        Relink(edited.Stocks.last(), documents::GuidOf(Kind::Document(), stored));
        return {stored, edited};
    }
    // The overloads choose the link field by the line's type, as the two kinds spell it
    // differently.
    static void Relink(TModelSellOrderDetail& line, const QString& guid) { line.SalesOrderGuid = guid; }
    static void Relink(TModelInstockOrderDetail& line, const QString& guid) { line.InstockGuid = guid; }
};

using EditableKinds = ::testing::Types<SellKind, BuyKind>;
TYPED_TEST_SUITE(OrderEditTest, EditableKinds);

TYPED_TEST(OrderEditTest, AnEditReplacesTheLinesWithItsLogRow) {
    auto [stored, edited] = this->StoredAndEdited();
    const documents::SaveOutcome outcome =
        documents::StoreEditedOrder(*this->roadForm, TypeParam::Document(), edited, stored);
    ASSERT_TRUE(outcome.stored) << outcome.reason.toStdString();
    EXPECT_EQ(this->Rows(TypeParam::kHead), 1);
    // Three lines show a replacement: adding the edited lines to the two stored ones would give
    // five.
    EXPECT_EQ(this->Rows(TypeParam::kLines), 3);
    EXPECT_EQ(this->LogRows(TypeParam::Document().modiLog), 1);
}

TYPED_TEST(OrderEditTest, AnEditOfAnOrderDeletedOrAuditedMeanwhileStoresNothing) {
    // In each change %1 becomes the header table. A linesAfter of 0 also marks the case in which
    // the order is deleted, lines included.
    const struct {
        const char* change;
        const char* reason;
        std::int64_t linesAfter;
    } cases[] = {
        {"update %1 set Audited=1", records::kOrderAuditedReason, 2},
        {"delete from %1", records::kOrderDeletedReason, 0},
    };
    for (const auto& c : cases) {
        // Both rounds share one database, so the order tables are emptied first and each round
        // counts only its own rows. The log is left alone, since neither round may add an edit row
        // to it.
        this->Exec(std::string("delete from ") + TypeParam::kLines);
        this->Exec(std::string("delete from ") + TypeParam::kHead);
        auto [stored, edited] = this->StoredAndEdited();
        // The change goes straight to the database, so the copies in hand know nothing of it, just
        // as when another user made it.
        this->Exec(QString::fromLatin1(c.change).arg(QLatin1String(TypeParam::kHead)).toStdString());
        if (c.linesAfter == 0) this->Exec(std::string("delete from ") + TypeParam::kLines);
        const documents::SaveOutcome outcome =
            documents::StoreEditedOrder(*this->roadForm, TypeParam::Document(), edited, stored);
        EXPECT_FALSE(outcome.stored) << c.change;
        // Only a part of the reason is compared, which leaves room for further text around it.
        EXPECT_TRUE(outcome.reason.contains(QString::fromUtf8(c.reason))) << outcome.reason.toStdString();
        EXPECT_EQ(this->Rows(TypeParam::kLines), c.linesAfter) << "no lines without their header: " << c.change;
        EXPECT_EQ(this->LogRows(TypeParam::Document().modiLog), 0) << c.change;
    }
}

}  // namespace
