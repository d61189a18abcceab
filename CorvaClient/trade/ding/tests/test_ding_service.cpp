// The statements of purchase and sales orders against a real data service:
// saved, loaded, listed, audited, cancelled, finished and deleted, with the
// database checked after each step.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/document_numbers.h"
#include "CorvaClient/trade/ding/ding_sql.h"
#include "remotedata/dataset/client_data_set.h"
#include "testing/shell_fixture.h"

namespace {

using namespace ding;

// Nothing is added to Tbaseform: the tests send the generated statements through the ExecBatchSql
// and QuerySql it inherits.
class Probe : public Tbaseform {};

class DingServiceTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
    }
    // The error text of a refused batch; empty when it was stored.
    QString Send(const QStringList& batch) {
        // A false return becomes "offline" and an exception becomes its message, so a check for an
        // empty text fails on either, while the checks with contains() look for the words of the
        // guard that refused.
        try {
            return form.ExecBatchSql(batch) ? QString() : QStringLiteral("offline");
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
    }
    // The tests count on the fixed values here: the date 2026-03-01 for the date filters, and user
    // 1 as creator for the list that is limited to one user's own orders.
    QString Save(Kind kind, const QString& code, const QList<Line>& lines, bool includeTax = false) {
        Header h;
        h.orderCode = code;
        h.date = QDate(2026, 3, 1);
        h.companyCode = "KH1";
        h.companyName = "客户一";
        h.total = "";
        h.freight = "10";
        h.taxRate = "17";
        h.includeTax = includeTax;
        const QString guid = baseform::NewGuidText();
        // The guard on the number stands before the inserts, so that a number already in use is
        // refused before a header or line is written.
        const QString error = Send(InsertBatch(kind, guid, h, lines, 1, "admin",
                                               {records::CodeFreeGuard(kind == Kind::Buy ? records::DocumentKind::DingBuyOrder
                                                                                       : records::DocumentKind::DingSellOrder,
                                                                     code)}));
        // An ASSERT cannot be used in a function that returns a value, so after a refused save the
        // test goes on with a guid that no order has.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return guid;
    }
    static Line L(const QString& model, const QString& quantity, const QString& done = "") {
        Line l;
        l.model = model;
        l.brand = "TI";
        l.package = "SOP8";
        l.dateCode = "2024";
        l.quantity = quantity;
        l.price = "2";
        // The amount follows from the price of 2 above: a quantity of 5 gives 10, which the first
        // test reads back as PayAmount.
        l.amount = baseform::SqlN(LineAmount(TypedNumber(quantity), 2));
        l.doneQuantity = done;
        return l;
    }
    // Counts rows, not orders: an order joined with its lines comes back once for each line that
    // matches.
    int Rows(Kind kind, const Search& s) {
        TClientDataSet ds;
        form.QuerySql(ListSql(kind, s), &ds);
        return ds.RecordCount();
    }
    Probe form;
};

TEST_F(DingServiceTest, SavedAndLoadedBackWithEmptyDatesAndTheTaxFlag) {
    Line dated = L("LM358", "10");
    dated.needDate = QDate(2026, 3, 8);
    dated.customNum = "CN-1";
    const QString guid = Save(Kind::Sell, "SD1", {dated, L("NE555", "0"), L("TL431", "5", "2")}, true);
    TClientDataSet head, lines;
    form.QuerySql(LoadHeaderSql(Kind::Sell, guid), &head);
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_TRUE(head.FieldByName("IncludeTax").AsBoolean());
    EXPECT_FALSE(head.FieldByName("Audited").AsBoolean());
    // A new order holds null here rather than 0, so conditions on the column have to treat null as
    // 0, as StateBatch does with isnull.
    EXPECT_TRUE(head.FieldByName("IsCanceled").IsNull());
    EXPECT_EQ(head.FieldByName("TotalAmount").AsFloat(), 0);  // emptied: 0, not a broken statement
    EXPECT_EQ(head.FieldByName("CarriageAmount").AsFloat(), 10);
    EXPECT_EQ(head.FieldByName("AddUserName").AsString(), "admin");
    form.QuerySql(LoadLinesSql(Kind::Sell, guid), &lines);
    ASSERT_EQ(lines.RecordCount(), 2);  // the line of quantity 0 is not stored
    lines.First();
    EXPECT_EQ(lines.FieldByName("PModel").AsString(), "LM358");
    EXPECT_EQ(lines.FieldByName("NeedDate").AsString().substr(0, 10), "2026-03-08");
    EXPECT_TRUE(lines.FieldByName("SendDate").IsNull());
    EXPECT_EQ(lines.FieldByName("CustomNum").AsString(), "CN-1");
    // TL431 comes second because NE555 was dropped; its done quantity is held in SendQuantity on a
    // sales line.
    lines.Next();
    EXPECT_EQ(lines.FieldByName("SendQuantity").AsFloat(), 2);
    EXPECT_EQ(lines.FieldByName("PayAmount").AsFloat(), 10);

    Header changed;
    changed.orderCode = "IGNORED";
    changed.companyCode = "KH2";
    changed.includeTax = false;
    // The new header names another number and the batch has one line instead of two: the stored
    // number stays, and the old lines are replaced, not added to.
    ASSERT_TRUE(Send(UpdateBatch(Kind::Sell, guid, changed, {L("BAV99", "3")})).isEmpty());
    EXPECT_EQ(Text("select OrderCode from DingSellOrder"), "SD1");
    EXPECT_EQ(Text("select CompanyCode from DingSellOrder"), "KH2");
    EXPECT_EQ(Count("select count(*) from DingSellOrder where IncludeTax=0"), 1);
    EXPECT_EQ(Count("select count(*) from DingSellOrderDetail"), 1);
}

TEST_F(DingServiceTest, ANumberStoredMeanwhileIsRefusedAndNothingIsStored) {
    Save(Kind::Buy, "BD1", {L("LM358", "1")});
    const QString error =
        Send(InsertBatch(Kind::Buy, baseform::NewGuidText(), Header{.orderCode = "BD1"}, {L("LM358", "1")}, 1, "admin",
                         {records::CodeFreeGuard(records::DocumentKind::DingBuyOrder, "BD1")}));
    EXPECT_TRUE(error.contains("单据号已被占用")) << error.toStdString();
    EXPECT_EQ(Count("select count(*) from DingBuyOrder"), 1);
    EXPECT_EQ(Count("select count(*) from DingBuyOrderDetail"), 1);
}

TEST_F(DingServiceTest, NumbersRunPerKindAndDay) {
    Exec("insert into printset(setname,setvalue) values('DingSellSign','XS')");
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    // A number is the kind's sign, the day as yyyyMMdd and four digits. DingSellSign sets the sign
    // for sales orders only; purchases keep BD.
    EXPECT_EQ(records::MakeDocumentCode(form, records::DocumentKind::DingBuyOrder), "BD" + today + "0001");
    EXPECT_EQ(records::MakeDocumentCode(form, records::DocumentKind::DingSellOrder), "XS" + today + "0001");
    Save(Kind::Buy, "BD" + today + "0007", {L("LM358", "1")});
    // An order of an earlier day does not continue its sequence.
    Exec("insert into DingBuyOrder(DingGUID,OrderCode,CreateTime) values(newid(),'BD201001010042','2010-01-01')");
    // The next number follows the highest of the day, not the count: with only 0007 stored today
    // it is 0008. Save dated that order 2026-03-01, so DingDate does not decide the day.
    EXPECT_EQ(records::MakeDocumentCode(form, records::DocumentKind::DingBuyOrder), "BD" + today + "0008");
    // Asking for a number reserves nothing: no sales order was stored, so 0001 is given again.
    EXPECT_EQ(records::MakeDocumentCode(form, records::DocumentKind::DingSellOrder), "XS" + today + "0001");
}

TEST_F(DingServiceTest, StateActionsAndDeleteOnTheDatabase) {
    const QString a = Save(Kind::Buy, "BD1", {L("LM358", "10")});
    const QString b = Save(Kind::Buy, "BD2", {L("LM358", "4")});

    EXPECT_TRUE(Send(StateBatch(Kind::Buy, StateAction::Audit, a, "admin")).isEmpty());
    EXPECT_EQ(Text("select AuditName from DingBuyOrder where OrderCode='BD1'"), "admin");
    // A second audit (another user's list still showed it open) is refused.
    EXPECT_TRUE(Send(StateBatch(Kind::Buy, StateAction::Audit, a, "admin")).contains("该单据已审核或已取消"));

    EXPECT_TRUE(Send(StateBatch(Kind::Buy, StateAction::Cancel, b, "admin")).isEmpty());
    EXPECT_TRUE(Send(StateBatch(Kind::Buy, StateAction::Audit, b, "admin")).contains("该单据已审核或已取消"));
    EXPECT_EQ(Count("select count(*) from DingBuyOrder where OrderCode='BD2' and Audited=0"), 1);

    EXPECT_TRUE(Send(StateBatch(Kind::Buy, StateAction::Finish, a, "admin")).isEmpty());
    EXPECT_FALSE(Text("select FinishTime from DingBuyOrder where OrderCode='BD1'").isEmpty());
    // Finishing, not auditing, is what blocks a cancel: the statement tests Finished and
    // IsCanceled and leaves Audited out.
    EXPECT_TRUE(Send(StateBatch(Kind::Buy, StateAction::Cancel, a, "admin")).contains("该单据已完成或已取消"));
    EXPECT_TRUE(Send(StateBatch(Kind::Buy, StateAction::Finish, a, "admin")).contains("该单据已完成"));

    // The changed order is refused once audited.
    EXPECT_TRUE(Send(UpdateBatch(Kind::Buy, a, Header{}, {L("X", "1")})).contains("单据已审核不允许修改"));
    // Without the check that the order exists, the update would change no row and the lines would
    // still be inserted, belonging to no order.
    EXPECT_TRUE(Send(UpdateBatch(Kind::Buy, "{00000000-0000-0000-0000-000000000009}", Header{}, {L("X", "1")}))
                    .contains("订单已被删除"));
    EXPECT_EQ(Count("select count(*) from DingBuyOrderDetail where PModel='X'"), 0);

    // The last argument tells whether an administrator deletes; order a is audited, so it needs
    // true, while b was only cancelled and goes with false.
    EXPECT_TRUE(Send(DeleteBatch(Kind::Buy, a, false)).contains("已审核的单据只能由管理员删除"));
    EXPECT_EQ(Count("select count(*) from DingBuyOrder"), 2);
    EXPECT_TRUE(Send(DeleteBatch(Kind::Buy, a, true)).isEmpty());
    EXPECT_TRUE(Send(DeleteBatch(Kind::Buy, b, false)).isEmpty());
    EXPECT_EQ(Count("select count(*) from DingBuyOrder"), 0);
    EXPECT_EQ(Count("select count(*) from DingBuyOrderDetail"), 0);
}

TEST_F(DingServiceTest, ListsFindByTheirFilters) {
    const QString a = Save(Kind::Sell, "SD1", {L("LM358", "10"), L("LM324", "1"), L("NE555", "1")});
    Save(Kind::Sell, "SD2", {L("TL431", "10")});
    Exec("update DingSellOrder set AddUserID=99 where OrderCode='SD2'");
    ASSERT_TRUE(Send(StateBatch(Kind::Sell, StateAction::Audit, a, "admin")).isEmpty());
    // One Search is changed step by step, so each count also depends on the filters still set from
    // the steps before.
    Search s;
    s.seeAll = true;
    EXPECT_EQ(Rows(Kind::Sell, s), 2);
    s.productText = "LM";
    EXPECT_EQ(Rows(Kind::Sell, s), 2);  // one order listed once per matching line
    s.productText.clear();
    s.detail = true;
    EXPECT_EQ(Rows(Kind::Sell, s), 4);
    s.detail = false;
    // 2 asks for orders not audited, which leaves SD2; 0 switches the filter off.
    s.audit = 2;
    EXPECT_EQ(Rows(Kind::Sell, s), 1);
    s.audit = 0;
    s.from = QDate(2026, 3, 1);
    s.to = QDate(2026, 3, 2);
    EXPECT_EQ(Rows(Kind::Sell, s), 2);
    s.from = QDate(2026, 3, 2);
    s.to = QDate(2026, 3, 3);
    EXPECT_EQ(Rows(Kind::Sell, s), 0);
    // The dates still set, 2 to 3 March, match no order, yet SD2 is found: a number makes the list
    // ignore them.
    s.orderCode = "SD2";  // the number alone decides
    EXPECT_EQ(Rows(Kind::Sell, s), 1);
    // The limit to the user's own orders holds even for a number: SD2 belongs to user 99, so user
    // 1 finds nothing.
    s.seeAll = false;
    s.userId = 1;
    EXPECT_EQ(Rows(Kind::Sell, s), 0);
    s.orderCode.clear();
    s.from = s.to = QDate();
    EXPECT_EQ(Rows(Kind::Sell, s), 1);
    TClientDataSet detail;
    form.QuerySql(DetailSql(Kind::Sell, {"PModel", "PQuantity", "SendQuantity", "CustomNum"}, a), &detail);
    EXPECT_EQ(detail.RecordCount(), 3);
}

}  // namespace
