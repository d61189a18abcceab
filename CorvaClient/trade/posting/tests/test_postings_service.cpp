// The postings against a real data service, the database checked after each
// step: audits move stock and book money, an order is audited once even
// from two clients at once, a failing statement leaves everything as it
// was, deletes and returns keep stock and money in line with the documents.
#include "CorvaClient/trade/posting/amount_change_sql.h"
#include "CorvaClient/trade/posting/audit_sql.h"
#include "CorvaClient/trade/posting/order_delete_sql.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/return_sql.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "CorvaClient/trade/posting/tests/trade_fixture.h"

#include "CorvaClient/foundation/models/row_values.h"
#include "remotedata/dataset/client_data_set.h"

#include <thread>

namespace {

using namespace posting;
using namespace tradetest;

// Composes posting batches by reading a document's head and lines, matching the lines to stock
// rows and turning the result into SQL statements, then sends them and compares the stock, money
// and order tables with expected figures. Composing and sending are separate steps: SalesAudit,
// InStockAudit, Delete, AuditReturn and DeleteReturn hand back statements, while Send and AtOnce
// execute them and report the refusal text. A test can therefore change the database between the
// two steps and see what an outdated batch does. The helpers share head_ and lines_ and reopen
// them for each query, so a result must be copied into a head or a list before the next read.
class PostingServiceTest : public TradeTest {
protected:
    // The current row of a query: the head as a list holds it.
    TClientDataSet& Row(const QString& sql) {
        // The data set is shared, so it is closed before the new query fills it. The returned
        // reference points at head_ itself: the next call of Row replaces what it shows, which is
        // why callers convert it to a head value at once.
        head_.Close();
        road.QuerySql(sql, &head_);
        head_.First();
        return head_;
    }
    QList<StockLine> Lines(OrderKind kind, const QString& guid) {
        lines_.Close();
        road.QuerySql(OrderLinesSql(kind, guid), &lines_);
        // The rows are copied into a list of values, so a caller keeps its lines when lines_ is
        // reopened for another document.
        return StockLinesOf(lines_);
    }
    QList<StockLine> InStockLines(const QString& guid, const QString& supplier) {
        QList<StockLine> lines = Lines(OrderKind::InStock, guid);
        // The supplier comes from the caller and is written on each line before matching, so the
        // match and the composed batch both work with the company of the order head.
        for (StockLine& l : lines) l.supplierCode = supplier;
        return lines;
    }
    PostingBatch SalesAudit(const QString& guid) {
        // Head, lines and hits are all taken from the database at the moment of the call. The
        // batch keeps this picture until it is sent, however long the test waits.
        const SalesHead head = SalesHeadOf(Row("select * from SalesOrder where SalesOrderGUID='" + guid + "'"));
        const QList<StockLine> lines = Lines(OrderKind::Sales, guid);
        return SalesAuditBatch(head, lines, MatchLines(road, "tmpsellqryquerystock", lines, kSalesMatch), Poster());
    }
    PostingBatch InStockAudit(const QString& guid) {
        const InStockHead head = InStockHeadOf(Row("select * from InStockOrder where InStockGUID='" + guid + "'"));
        const QList<StockLine> lines = InStockLines(guid, head.companyCode);
        return InStockAuditBatch(head, lines, MatchLines(road, "tmpqry", lines, kInStockMatch), Poster());
    }
    // The audited flag is the caller's word and is not read from the database, so a test can
    // compose the delete from an outdated view of the order. For an in-stock order the supplier
    // must be the one its audit used, as the lines get it here before they are matched.
    QStringList Delete(OrderKind kind, const QString& guid, const QString& code, bool audited,
                       const QString& supplier = {}) {
        QList<StockLine> lines = Lines(kind, guid);
        if (kind == OrderKind::InStock)
            for (StockLine& l : lines) l.supplierCode = supplier;
        const QList<Hit> hits = MatchLines(road, "tmpqry", lines, MatchRuleOf(kind));
        return OrderDeleteBatch({kind, guid, code, audited}, lines, hits, Poster());
    }
    // The service's reason when it refused the batch, empty when committed.
    std::string Send(const QStringList& batch) {
        try {
            // A false result and an exception are told apart: the first gives a fixed text, the
            // second the service's own words. A comparison with the empty string fails on both.
            return road.ExecBatchSql(batch) ? "" : "not delivered";
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    std::int64_t Rows(const std::string& table) { return Count("select count(*) from " + table); }
    // Each batch from a client of its own, all sent at the same moment; the
    // service's reason for each ("" when it was stored).
    std::vector<std::string> AtOnce(const std::vector<QStringList>& batches) {
        // The vector gets its full size before a thread starts and each thread writes its own
        // element, so the results need no lock and no element moves while a thread holds its
        // address.
        std::vector<std::string> errors(batches.size());
        std::atomic<std::size_t> ready{0};
        std::vector<std::thread> clients;
        for (std::size_t i = 0; i < batches.size(); ++i)
            clients.emplace_back([&, i] {
                // The client is created and logged in inside its thread, giving each batch a
                // connection of its own instead of the fixture's road.
                svctest::TestClient client(Port());
                const bool in = client.Login("admin", "admin") == 1001;
                std::vector<std::string> lines;
                // The statements are converted before the wait below, so that after it nothing but
                // the sending is left to do.
                for (const QString& s : batches[i]) lines.push_back(s.toStdString());
                // Counted even when the login failed; otherwise the other threads would spin for
                // ever on a number that is not reached. The wait keeps a quick login from sending
                // its batch long before the others.
                ++ready;
                while (ready < batches.size()) std::this_thread::yield();
                if (in)
                    client.Batch(lines, &errors[i]);
                else
                    errors[i] = "not logged in";
            });
        // Joining comes before the return because the threads write into errors and read batches
        // by reference.
        for (std::thread& t : clients) t.join();
        return errors;
    }

    // The audit and the delete of a stored return, as its list composes them.
    ReturnHead StoredReturn(int returnType, const QString& code) {
        // Both the number and the kind are in the condition, since a sales return and a purchase
        // return may carry the same number.
        return ReturnHeadOf(Row("select * from ReturnOrder where ReturnCode='" + code +
                                "' and ReturnType=" + QString::number(returnType)),
                            returnType);
    }
    QList<StockLine> ReturnLines(const ReturnHead& head) {
        lines_.Close();
        road.QuerySql(ReturnLinesSql(head.guid), &lines_);
        return StockLinesOf(lines_);
    }
    QStringList AuditReturn(int returnType, const QString& code) {
        const ReturnHead head = StoredReturn(returnType, code);
        const QList<StockLine> lines = ReturnLines(head);
        // Only the statements are passed on, so a refusal made while composing is not visible to
        // callers of this helper.
        return ReturnAuditBatch(head, lines, MatchLines(road, "tmpqry", lines, kReturnMatch), Poster()).statements;
    }
    QStringList DeleteReturn(int returnType, const QString& code) {
        const ReturnHead head = StoredReturn(returnType, code);
        const QList<StockLine> lines = ReturnLines(head);
        // The delete matches with the same rule as the audit, so it looks for the goods by the
        // same terms they were booked under.
        return ReturnDeleteBatch(head, lines, MatchLines(road, "tmpqry", lines, kReturnMatch), Poster());
    }

    // Every disagreement of the books with their documents, one a line.
    std::string BooksDisagree() {
        // The lines are joined into one text, so a comparison with the empty string both checks
        // that there are none and prints all of them when it fails.
        std::string all;
        for (const std::string& line : books_.Disagreements()) all += line + "\n";
        return all;
    }
    // Tests that use it call TakeOpening after adding stock by hand and before entering a
    // document, so that the opening stock is the starting point for the comparison.
    svctest::BooksCheck books_{DatabaseRows()};

    TClientDataSet head_, lines_;
};

TEST_F(PostingServiceTest, ASalesAuditMovesStockAndBooksTheReceivableAndReceipt) {
    const auto models = Models(3);
    const int lm = AddStock({models[0], "TI", "SOP8", "2024", "A1", "GY", "", "", 100, 0.8, 5});
    const int sub = AddStock({models[2], "TI", "SOP8", "", "B1", "", "", "", 10, 1.1, 1});
    // The three lines take three ways through the audit: a direct match, a substitute, and no
    // stock row at all. The apostrophes in the company code and name also have to pass through the
    // composed SQL as plain data.
    const QString guid = AddSalesOrder({"SD20240307001", "C'01", "O'Neil 电子", 230, 30},
                                       {{models[0], "TI", "SOP8", "2024", "A1", "GY", "", "", "", 20, 2, 0, 1, 5},
                                        // delivered as its substitute
                                        {models[1], "TI", "SOP8", "", "B1", "", "", "", models[2], 4, 2, 0.9, 0.5, 5},
                                        // nothing in stock: a negative row
                                        {"NO-SUCH-PART", "ST", "", "", "", "", "", "", "", 6, 2, 0.7, 0, 5}});
    const PostingBatch batch = SalesAudit(guid);
    ASSERT_EQ(Send(batch.statements), "");
    EXPECT_DOUBLE_EQ(StockQuantity(lm), 80);
    // The line's weight is taken off as a total and not per piece: 5 less 1 leaves 4, although 20
    // pieces were sold. In the same way the substitute goes from 1 to 0.5 for 4 pieces.
    EXPECT_DOUBLE_EQ(StockWeight(lm), 4);
    EXPECT_DOUBLE_EQ(StockQuantity(sub), 6);
    EXPECT_DOUBLE_EQ(StockWeight(sub), 0.5);
    EXPECT_DOUBLE_EQ(Number("select PQuantity from Stock where Pmodel='NO-SUCH-PART'"), -6);
    EXPECT_DOUBLE_EQ(Number("select PCostPrice from Stock where Pmodel='NO-SUCH-PART'"), 0.7);
    // A line without a cost takes the stock row's.
    EXPECT_DOUBLE_EQ(Number("select PCostPrice from SalesOrderDetail where PModel='" + models[0] + "'"), 0.8);
    EXPECT_EQ(Count("select count(*) from SalesOrder where Audited=1 and SalesStatus=1 and AuditName='admin'"), 1);
    // The receivable is booked at the full 230. The 30 already received is noted as paid on the
    // same row and also stored as a ChargeDetail row, and does not reduce NeedPay to 200.
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where OrderCode='SD20240307001' and MoneyType=1"), 230);
    EXPECT_DOUBLE_EQ(Number("select Payed from MoneyNeed where OrderCode='SD20240307001'"), 30);
    EXPECT_EQ(Text("select CompanyName from MoneyNeed"), "O'Neil 电子");
    EXPECT_EQ(Text("select Remark from MoneyNeed"), "单据审核前已经收到金额30");
    EXPECT_DOUBLE_EQ(Number("select TotalCount from ChargeDetail where OrderCode='SD20240307001' and ItemID=-1"), 30);
    EXPECT_TRUE(batch.detail.contains(QStringLiteral("新增负库存'NO-SUCH-PART'")));
}

TEST_F(PostingServiceTest, ManyLinesMatchAsEachLineAloneWould) {
    // More lines than one statement takes; stock under the line's supplier,
    // under another one, or none at all.
    const std::vector<std::string> models = Models(40);
    QList<StockLine> lines;
    // 120 lines run over 40 models, so each model is asked for three times in one call and
    // repeated models must each get their answer.
    for (int i = 0; i < 120; ++i) {
        const std::string& model = models[i % models.size()];
        // Stock is added on the first pass only. Of each four models the first and third are
        // stocked under S2, the second under S1 and the fourth not at all, while the lines all ask
        // for S1. The quantity equals the index, so a hit on a wrong row shows up in the
        // comparison below.
        if (i < 40 && i % 4 != 3) AddStock({model, "", "", "", "", i % 2 ? "S1" : "S2", "", "", double(i), 1, 0});
        StockLine line;
        line.model = QString::fromStdString(model);
        line.supplierCode = "S1";
        line.quantity = 1;
        lines << line;
    }
    const QList<Hit> many = MatchLines(road, "tmpqry", lines, kSalesMatch);
    // Hits belong to lines by position, and a line without stock keeps its place with an empty
    // hit. The size is asserted first because the checks below index into the list.
    ASSERT_EQ(many.size(), lines.size());
    // Model 1 is stocked under the line's own supplier and is found at level 1. Model 2 has stock
    // under S2 alone and is found at level 3.
    EXPECT_EQ(many[1]->level, 1);
    EXPECT_EQ(many[2]->level, 3);
    EXPECT_FALSE(many[3].has_value());
    TClientDataSet alone;
    for (int i = 0; i < lines.size(); ++i) {
        alone.Close();
        // The statement for a single line is the reference: the combined query must pick the same
        // stock row, at the same level, as asking for this line by itself.
        road.QuerySql(StockMatchSql(lines[i], kSalesMatch), &alone);
        const Hit hit = FirstHit(alone, kSalesMatch);
        // This has to stop the test on a difference, since the lines after it dereference both
        // hits.
        ASSERT_EQ(many[i].has_value(), hit.has_value()) << i;
        if (!hit) continue;
        EXPECT_EQ(many[i]->stockId, hit->stockId) << i;
        EXPECT_EQ(many[i]->level, hit->level) << i;
        EXPECT_DOUBLE_EQ(many[i]->quantity, hit->quantity) << i;
    }
}

TEST_F(PostingServiceTest, TheSameOrderAuditedFromTwoClientsAtOnceMovesStockOnce) {
    const auto models = Models(1);
    const int row = AddStock({models[0], "TI", "SOP8", "", "", "", "", "", 100, 1, 0});
    const QString guid =
        AddSalesOrder({"SD2", "C1", "N", 10, 0}, {{models[0], "TI", "SOP8", "", "", "", "", "", "", 7, 1, 1, 0, 1}});
    // Both clients read the order before either has audited it.
    const QStringList first = SalesAudit(guid).statements;
    const QStringList second = SalesAudit(guid).statements;
    const std::vector<std::string> errors = AtOnce({first, second});
    // One audit takes 7 from 100 and leaves 93; if both had been stored the row would hold 86.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 93);
    EXPECT_EQ(Rows("MoneyNeed"), 1);
    EXPECT_EQ(int(errors[0].empty()) + int(errors[1].empty()), 1);
    // Either client may win. The winner's text is empty, so the two joined are exactly the loser's
    // reason, whichever it was.
    EXPECT_EQ(errors[0] + errors[1], "单据已审核或已被删除");
}

TEST_F(PostingServiceTest, AFailingStatementInsideAnAuditChangesNothing) {
    const auto models = Models(2);
    const int a = AddStock({models[0], "", "", "", "", "", "", "", 50, 1, 2});
    const int b = AddStock({models[1], "", "", "", "", "", "", "", 50, 1, 2});
    const QString guid =
        AddSalesOrder({"SD3", "C1", "N", 10, 5}, {{models[0], "", "", "", "", "", "", "", "", 5, 1, 1, 1, 1},
                                                  {models[1], "", "", "", "", "", "", "", "", 5, 1, 1, 1, 1}});
    // Composed while both stock rows exist, so the batch refers to a row that is gone by the time
    // it is sent.
    QStringList batch = SalesAudit(guid).statements;
    // The second stock row is merged away by another user meanwhile.
    Exec("delete from Stock where StockID=" + std::to_string(b));
    EXPECT_EQ(Send(batch), "库存已被删除");
    // The first line on its own could be posted and would leave 45. The failure of the second must
    // undo that too, together with the money rows and the audited mark checked next.
    EXPECT_DOUBLE_EQ(StockQuantity(a), 50);
    EXPECT_EQ(Rows("MoneyNeed"), 0);
    EXPECT_EQ(Rows("ChargeDetail"), 0);
    EXPECT_EQ(Count("select count(*) from SalesOrder where Audited=1"), 0);
    // A statement the engine refuses in the middle: the same.
    batch = SalesAudit(guid).statements;
    // Put at position 2, the bad statement has others before it and after it, so the ones that
    // already ran must be rolled back. The error text comes from the engine, so the test asks only
    // that there is one.
    batch.insert(2, "update Stock set PQuantity='abc' where StockID=" + QString::number(a));
    EXPECT_NE(Send(batch), "");
    EXPECT_DOUBLE_EQ(StockQuantity(a), 50);
    EXPECT_EQ(Rows("MoneyNeed"), 0);
}

TEST_F(PostingServiceTest, AReceiptAveragesTheCostOnTheStoredRow) {
    // Q and C are the quantity and cost of the stock row before the receipt, and the last two
    // fields are what it must hold afterwards. The plain case is a weighted average: 100 at 2 and
    // 50 at 3 give 350 over 150, or 2.3333.
    struct Case {
        double Q, C;
        // Several pairs become several lines of one order. With 50 at 5 in stock, receiving 50 at
        // 7 gives 100 at 6, and then 50 at 3 gives 750 over 150, or 5.
        std::vector<std::pair<double, double>> received;  // quantity, cost
        // A weighted average would divide by zero where the quantity comes to 0. From 10 at 4 with
        // -10 at 6 the expected cost is therefore the plain mean, 5, while from -50 with 50 at 5
        // it is the incoming 5.
        double quantity, cost;
    } cases[] = {
        {100, 2, {{50, 3}}, 150, 2.3333},
        {75, 7, {{75, 3}}, 150, 5},
        // Two lines of one order on one row: each averages on what the one before left.
        {50, 5, {{50, 7}, {50, 3}}, 150, 5},
        // A row left negative by sales takes the incoming cost.
        {-50, 4, {{50, 5}}, 0, 5},
        {-50, 4, {{80, 6}}, 30, 6},
        // Coming to 0 from a positive row: half of the two costs.
        {10, 4, {{-10, 6}}, 0, 5},
        {0, 9, {{10, 4}}, 10, 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has a model of its own, so its lines cannot match the stock row of an earlier
        // case.
        const std::string model = "AVG-" + std::to_string(++n);
        const int row = AddStock({model, "", "", "", "", "", "", "", c.Q, c.C, 0});
        std::vector<OrderLine> lines;
        for (const auto& [q, cost] : c.received)
            lines.push_back({model, "", "", "", "", "", "", "", "", q, 0, cost, 0});
        const QString guid = AddInStockOrder({"BD" + std::to_string(n), "GY", "供应商", 0, 0}, lines);
        ASSERT_EQ(Send(InStockAudit(guid).statements), "") << model;
        EXPECT_DOUBLE_EQ(StockQuantity(row), c.quantity) << model;
        // The expected 2.3333 is a rounded value of 7/3, about 0.00003 off, so the costs are
        // compared with a tolerance and not exactly.
        EXPECT_NEAR(StockCost(row), c.cost, 0.0001) << model;
    }
}

TEST_F(PostingServiceTest, AnInStockAuditTakesOverTheReceivedKeyAndBooksThePayable) {
    // The row differs from the received line in supplier and packaging and must still be the one
    // that is found. The last value, 9, is the row's PPrice, which the receipt has to leave alone.
    const int row = AddStock({"LM358", "TI", "SOP8", "", "A1", "OLD", "散装", "M", 10, 1, 0, 9});
    const QString guid = AddInStockOrder({"BD9", "GY'2", "供应'商", 40, 15},
                                         {{"LM358", "TI", "SOP8", "", "A1", "", "盘装", "", "", 20, 0, 2, 1}});
    ASSERT_EQ(Send(InStockAudit(guid).statements), "");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 30);
    EXPECT_EQ(Text("select Packaging from Stock where StockID=" + std::to_string(row)), "盘装");
    EXPECT_EQ(Text("select CompanyCode from Stock where StockID=" + std::to_string(row)), "GY'2");
    EXPECT_DOUBLE_EQ(Number("select PPrice from Stock where StockID=" + std::to_string(row)), 9);
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where MoneyType=0 and OrderCode='BD9'"), 40);
    // In-stock money is kept apart by its own marks: ItemID -2 with CagOrIcm 0 here, where the
    // sales audit writes ItemID -1. The payable stays at the full 40 beside the 15 paid.
    EXPECT_DOUBLE_EQ(Number("select TotalCount from ChargeDetail where ItemID=-2 and CagOrIcm=0"), 15);
    EXPECT_EQ(Count("select count(*) from InStockOrder where Audited=1"), 1);
    // This batch is composed anew from the order after its audit, so the refusal does not depend
    // on holding an old copy. The quantity stays at 30 and does not become 50.
    EXPECT_EQ(Send(InStockAudit(guid).statements), "单据已审核或已被删除");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 30);
}

TEST_F(PostingServiceTest, DeletingAnAuditedOrderTakesBackItsStockAndMoney) {
    const int row = AddStock({"NE555", "ST", "DIP8", "", "", "", "", "", 100, 1, 10});
    const QString sales =
        AddSalesOrder({"SD5", "C1", "N", 50, 20}, {{"NE555", "ST", "DIP8", "", "", "", "", "", "", 25, 2, 1, 2, 2}});
    ASSERT_EQ(Send(SalesAudit(sales).statements), "");
    ASSERT_DOUBLE_EQ(StockQuantity(row), 75);
    // Not audited any more in the reader's copy: the delete of an unaudited order is refused.
    EXPECT_EQ(Send(Delete(OrderKind::Sales, sales, "SD5", false)), "单据已被他人审核或删除，请重新查询");
    // A receipt against the receivable: the delete is refused and nothing moves.
    Exec("insert into ChargeDetail(OrderCode,ItemID,Pitem,TotalCount,CagOrIcm) values('SD5',-1,'收款',10,1)");
    // The delete is composed with the correct audited flag this time, so the money row just
    // inserted is what stands in its way.
    EXPECT_EQ(Send(Delete(OrderKind::Sales, sales, "SD5", true)), "该单据已有收付款记录，不能删除");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 75);
    Exec("delete from ChargeDetail where Pitem='收款'");
    ASSERT_EQ(Send(Delete(OrderKind::Sales, sales, "SD5", true)), "");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 100);
    // The audit took 2 from the weight of 10 and the delete gives it back along with the 25
    // pieces.
    EXPECT_DOUBLE_EQ(StockWeight(row), 10);
    // Counts cannot be negative, so a sum of 0 proves that each of the four tables is empty.
    EXPECT_EQ(Rows("SalesOrder") + Rows("SalesOrderDetail") + Rows("MoneyNeed") + Rows("ChargeDetail"), 0);

    const QString buy =
        AddInStockOrder({"BD5", "GY", "S", 30, 0}, {{"NE555", "ST", "DIP8", "", "", "", "", "", "", 15, 0, 2, 1}});
    ASSERT_EQ(Send(InStockAudit(buy).statements), "");
    ASSERT_DOUBLE_EQ(StockQuantity(row), 115);
    // GY is the company of the order head, passed by hand because Delete does not read the head.
    // The 15 received are taken off again, from 115 back to 100.
    ASSERT_EQ(Send(Delete(OrderKind::InStock, buy, "BD5", true, "GY")), "");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 100);
    EXPECT_EQ(Rows("InStockOrder") + Rows("InStockOrderDetail") + Rows("MoneyNeed"), 0);
}

TEST_F(PostingServiceTest, DeletingAnOrderNotAuditedTakesHeadAndLinesTogether) {
    const QString guid = AddSalesOrder(
        {"SD6", "C1", "N", 1, 0},
        {{"A", "", "", "", "", "", "", "", "", 1, 1, 1, 0, 1}, {"B", "", "", "", "", "", "", "", "", 1, 1, 1, 0, 1}});
    // Neither A nor B is in stock, so the delete is composed from lines without a hit and still
    // has to go through.
    ASSERT_EQ(Send(Delete(OrderKind::Sales, guid, "SD6", false)), "");
    EXPECT_EQ(Rows("SalesOrder") + Rows("SalesOrderDetail"), 0);
}

TEST_F(PostingServiceTest, SalesAndPurchaseReturnsAreEnteredAuditedAndDeleted) {
    const int row = AddStock({"LM358", "TI", "SOP8", "", "A1", "GY", "", "", 100, 1, 10});
    const QString sales = AddSalesOrder({"SD7", "C1", "客户", 24, 0},
                                        {{"LM358", "TI", "SOP8", "", "A1", "GY", "", "", "", 20, 1.2, 1, 2, 1.2}});
    ASSERT_EQ(Send(SalesAudit(sales).statements), "");
    ASSERT_DOUBLE_EQ(StockQuantity(row), 80);

    ReturnEntry entry;
    entry.returnType = kSalesReturn;
    entry.code = "RT20240307001";
    entry.companyCode = "C1";
    entry.companyName = "客户";
    entry.orderCode = "SD7";
    // The code and GUID tie the return to the order, and with that its quantities are held against
    // what the order sold.
    entry.orderGuid = sales;
    entry.rows = {{"LM358", "TI", "SOP8", "", "", "A1", "GY", 1, 1.2, 15, 0.5}};
    entry.amount = 18;
    ASSERT_EQ(Send(ReturnSaveBatch(entry, Poster())), "");
    // Only 5 are left to return: 6 more is refused, 5 is taken.
    entry.code = "RT20240307002";
    entry.rows[0].quantity = 6;
    // The order sold 20 and the first return holds 15, which leaves 5. That return is saved but
    // not yet audited, so entering a return is enough to use up the allowance.
    EXPECT_EQ(Send(ReturnSaveBatch(entry, Poster())), "退货数量超过可退数量：LM358");
    EXPECT_EQ(Rows("ReturnOrder"), 1);
    entry.rows[0].quantity = 5;
    ASSERT_EQ(Send(ReturnSaveBatch(entry, Poster())), "");
    EXPECT_EQ(Rows("ReturnOrder"), 2);
    // What the order still allows, line by line.
    TClientDataSet earlier;
    road.QuerySql(EarlierReturnsSql(kSalesReturn, sales), &earlier);
    // Both returns are for the same goods and come back as one row with their quantities added: 15
    // and 5 make 20.
    ASSERT_EQ(earlier.RecordCount(), 1);
    earlier.First();
    EXPECT_DOUBLE_EQ(models::FloatOf(earlier, "PQuantity"), 20);

    // Reads the return again on each call, so the second audit of the same number is composed from
    // a head already marked as audited and is still refused.
    const auto audit = [&](int returnType, const std::string& code) {
        const ReturnHead head =
            ReturnHeadOf(Row("select * from ReturnOrder where ReturnCode='" + QString::fromStdString(code) +
                             "' and ReturnType=" + QString::number(returnType)),
                         returnType);
        lines_.Close();
        road.QuerySql(ReturnLinesSql(head.guid), &lines_);
        const QList<StockLine> lines = StockLinesOf(lines_);
        return ReturnAuditBatch(head, lines, MatchLines(road, "tmpsellReturnqrystock", lines, kReturnMatch), Poster());
    };
    ASSERT_EQ(Send(audit(kSalesReturn, "RT20240307001").statements), "");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 95);
    // The sales audit left 8 of the weight of 10, and the return brings back its own 0.5. The
    // quantity goes from 80 to 95 in the same step.
    EXPECT_DOUBLE_EQ(StockWeight(row), 8.5);
    // The return is booked as a negative amount under its own number, 15 at 1.2 making 18, and the
    // receivable of the order keeps its row.
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where OrderCode='RT20240307001'"), -18);
    EXPECT_EQ(Send(audit(kSalesReturn, "RT20240307001").statements), "单据已审核或已被删除");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 95);

    // A purchase return not tied to an order takes the goods out again.
    ReturnEntry back;
    back.returnType = kPurchaseReturn;
    back.code = "RT20240307001";
    back.companyCode = "GY";
    back.companyName = "供应商";
    // With no order given, the 30 pieces are not held against an ordered quantity. The amount of
    // 36 is 30 at 1 plus 2 at 3, and the second part has no stock row, so its audit creates one at
    // -2.
    back.rows = {{"LM358", "TI", "SOP8", "", "", "", "GY", 0, 1, 30, 0},
                 {"NEW-PART", "", "", "", "", "", "", 0, 3, 2, 0}};
    back.amount = 36;
    ASSERT_EQ(Send(ReturnSaveBatch(back, Poster())), "");
    ASSERT_EQ(Send(audit(kPurchaseReturn, "RT20240307001").statements), "");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 65);
    EXPECT_DOUBLE_EQ(Number("select PQuantity from Stock where Pmodel='NEW-PART'"), -2);
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where MoneyType=0"), -36);

    // Deleting the audited sales return takes its goods out and its money row away.
    const ReturnHead done =
        ReturnHeadOf(Row("select * from ReturnOrder where ReturnCode='RT20240307001' and ReturnType=1"), kSalesReturn);
    // The delete is composed from this head, so the test first makes sure that it was read as
    // audited; otherwise the check on the stock below would mean nothing.
    ASSERT_TRUE(done.audited);
    lines_.Close();
    road.QuerySql(ReturnLinesSql(done.guid), &lines_);
    const QList<StockLine> doneLines = StockLinesOf(lines_);
    ASSERT_EQ(Send(ReturnDeleteBatch(done, doneLines, MatchLines(road, "tmpqry", doneLines, kReturnMatch), Poster())),
              "");
    // The purchase return left 65, and taking out the 15 pieces of this return gives 50. The other
    // sales return was never audited, so it has no part in the figure.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 50);
    EXPECT_EQ(Count("select count(*) from MoneyNeed where OrderCode='RT20240307001' and MoneyType=1"), 0);
    EXPECT_EQ(Count("select count(*) from ReturnDetail where ReturnGuid='" + done.guid.toStdString() + "'"), 0);
}

// Money rows and the lists find a return by its number within its kind: a
// number is stored once per kind, also when two users save it at the same
// moment, and the delete of an audited return takes back its own money row
// only, whatever other return shares its number and company.
TEST_F(PostingServiceTest, AReturnNumberIsTakenOnceWithinItsKindAndItsDeleteTakesOnlyItsOwnMoney) {
    const int row = AddStock({"LM358", "TI", "SOP8", "", "A1", "GY", "", "", 100, 1, 0});
    // Taken after the 100 pieces are added and before the first return, so they count as opening
    // stock in the later checks.
    books_.TakeOpening();
    const QString code = "RT20240307001";
    // The amount follows the quantity at a price of 2, so each return can be told by its money: 4
    // pieces make 8.
    const auto entry = [&](int returnType, double quantity) {
        ReturnEntry e;
        e.returnType = returnType;
        e.code = code;
        e.companyCode = "C1";
        e.companyName = "华强";
        e.rows = {{"LM358", "TI", "SOP8", "", "", "A1", "GY", 1, 2, quantity, 0}};
        e.amount = 2 * quantity;
        return e;
    };
    // Two users save a sales return under the same number at once.
    const std::vector<std::string> errors = AtOnce(
        {ReturnSaveBatch(entry(kSalesReturn, 10), Poster()), ReturnSaveBatch(entry(kSalesReturn, 3), Poster())});
    EXPECT_EQ(errors[0] + errors[1], "单据号已被占用");
    EXPECT_EQ(Rows("ReturnOrder"), 1);
    // The refused save must not leave its line behind either, so one head and one line remain.
    EXPECT_EQ(Rows("ReturnDetail"), 1);
    EXPECT_EQ(Send(ReturnSaveBatch(entry(kSalesReturn, 1), Poster())), "单据号已被占用");
    EXPECT_EQ(Rows("ReturnOrder"), 1);
    EXPECT_EQ(BooksDisagree(), "");
    // It is open which client wins, so the quantity that was stored is taken from the result and
    // used in the figures below.
    const double returned = errors[0].empty() ? 10 : 3;

    // A purchase return is numbered on its own and may hold the same number.
    ASSERT_EQ(Send(ReturnSaveBatch(entry(kPurchaseReturn, 4), Poster())), "");
    ASSERT_EQ(Send(AuditReturn(kSalesReturn, code)), "");
    ASSERT_EQ(Send(AuditReturn(kPurchaseReturn, code)), "");
    // 106 when the return of 10 was stored, 99 when it was the one of 3.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 100 + returned - 4);
    EXPECT_EQ(Rows("MoneyNeed"), 2);
    EXPECT_EQ(BooksDisagree(), "");

    ASSERT_EQ(Send(DeleteReturn(kSalesReturn, code)), "");
    // With the sales return gone only the 4 pieces of the purchase return are missing, so the
    // result is 96 whichever client had won.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 96);
    EXPECT_EQ(Count("select count(*) from MoneyNeed where MoneyType=0 and NeedPay=-8"), 1)
        << "the purchase return keeps its money row";
    EXPECT_EQ(Rows("MoneyNeed"), 1);
    EXPECT_EQ(BooksDisagree(), "");
}

TEST_F(PostingServiceTest, AProcessingAuditWithALineWithoutStockSendsNothing) {
    const int row = AddStock({"LM358", "TI", "", "", "", "", "", "", 10, 1, 1});
    const QString guid =
        AddProcessingOrder({"JG1", "C1", "N", 0, 0}, {{"LM358", "TI", "", "", "X9", "", "", "", "", 4, 1, 1, 0.5},
                                                      {"GONE", "", "", "", "", "", "", "", "", 1, 1, 1, 0}});
    QList<StockLine> lines = Lines(OrderKind::Processing, guid);
    PostingBatch batch = ProcessingAuditBatch(
        guid, lines, MatchLines(road, "tmpjiagongqryquerystock", lines, kProcessingMatch), Poster());
    // A processing order does not open a negative row as a sales audit does. One line without
    // stock refuses the whole batch while it is composed, including the line that could be posted.
    EXPECT_EQ(batch.refusal, "库存中没有产品GONE");
    EXPECT_TRUE(batch.statements.isEmpty());
    Exec("delete from JiaGongDetail where PModel='GONE'");
    // The lines are read again and matched again together, because hits belong to lines by
    // position and an old list would no longer fit.
    lines = Lines(OrderKind::Processing, guid);
    // The location is no term of level 3: the row at another location is found.
    batch = ProcessingAuditBatch(guid, lines, MatchLines(road, "tmpqry", lines, kProcessingMatch), Poster());
    ASSERT_EQ(Send(batch.statements), "");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 6);
    EXPECT_DOUBLE_EQ(StockWeight(row), 0.5);
    EXPECT_EQ(Count("select count(*) from JiaGongOrder where Audited=1 and SalesStatus=1"), 1);
}

TEST_F(PostingServiceTest, AnAmountChangeOfTenToEightPutsTwoBackAndBooksMinusFour) {
    const int row = AddStock({"LM358", "TI", "", "", "", "", "", "", 100, 1, 0});
    const QString guid =
        AddSalesOrder({"SD8", "C1", "N", 20, 0}, {{"LM358", "TI", "", "", "", "", "", "", "", 10, 2, 1, 0, 2}});
    ASSERT_EQ(Send(SalesAudit(guid).statements), "");
    ASSERT_DOUBLE_EQ(StockQuantity(row), 90);
    const QList<StockLine> lines = Lines(OrderKind::Sales, guid);
    // The stored line as the change expects to find it: price 2 and both amounts 20, for 10
    // pieces. The new values passed below are price 2, quantity 8 and amounts of 16.
    ChangedLine stored{lines[0], 2, 20, 20};
    // value(0) gives an empty hit when the list has no element, where indexing would be out of
    // range.
    const Hit hit = MatchLines(road, "changequantitytmpqry", {lines[0]}, AmountChangeMatch(ChangeKind::Sales)).value(0);
    const PostingBatch batch =
        AmountChangeBatch(ChangeKind::Sales, {guid, "SD8", "C1", "N", "li"}, stored, {2, 8, 16, 16}, hit, Poster());
    ASSERT_EQ(Send(batch.statements), "");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 92);
    EXPECT_DOUBLE_EQ(Number("select NeedPay from SalesOrder"), 16);
    // The change does not rewrite the money row of the audit but adds a second one: 20 and -4 add
    // up to the 16 now on the order.
    EXPECT_DOUBLE_EQ(Number("select sum(NeedPay) from MoneyNeed"), 16);
    EXPECT_DOUBLE_EQ(Number("select PaymentTaxAmount from SalesOrderDetail"), 16);
    // The same change sent again finds the line changed and books nothing.
    EXPECT_EQ(Send(batch.statements), "明细已被修改或删除，请重新查询");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 92);
    // One row from the audit and one from the change; the refused repeat added no third.
    EXPECT_EQ(Rows("MoneyNeed"), 2);
}

// A posting composed from what a list showed is sent while another user
// changes the document: the order saved again from its entry window, its
// amounts edited, a line's amount changed. The posting finds the document
// no longer as it was read and is refused with the reason; stock and money
// stay as the other user left them and agree with the documents.
TEST_F(PostingServiceTest, APostingFromAStaleCopyOfTheDocumentIsRefused) {
    // compose builds the posting from the document as it is at that moment, and meanwhile then
    // changes the document behind it. Both are stored as functions because they must run in this
    // order inside the loop, after the order exists.
    struct Case {
        const char* what;
        bool auditedFirst;
        std::function<QStringList(const QString& guid)> compose;
        std::function<void(const QString& guid)> meanwhile;
        double stock;  // after the other user's change
    };
    const Case cases[] = {
        {"an audit while the order is saved again with other lines", false,
         [this](const QString& guid) { return SalesAudit(guid).statements; },
         [this](const QString& guid) {
             // As the entry window stores an edited order: its lines replaced.
             Exec("delete from SalesOrderDetail where SalesOrderGUID='" + guid.toStdString() + "'");
             // The replacement line has the same model and maker with 9 pieces in place of 10, so
             // the stale audit would take out the wrong quantity if it were let through.
             Exec("insert into SalesOrderDetail(SalesOrderGUID,PModel,PProductor,PQuantity,PSellPrice,"
                  "PaymentTaxAmount) values('" + guid.toStdString() + "','LM358','TI',9,2,18)");
         },
         100},
        {"an audit while the money noted on the order is changed", false,
         [this](const QString& guid) { return SalesAudit(guid).statements; },
         [this](const QString& guid) {
             Exec("update SalesOrder set PayAmount=5 where SalesOrderGUID='" + guid.toStdString() + "'");
         },
         100},
        {"an administrator's delete while a line's amount is changed", true,
         [this](const QString& guid) { return Delete(OrderKind::Sales, guid, "SD9", true); },
         [this](const QString& guid) {
             const QList<StockLine> lines = Lines(OrderKind::Sales, guid);
             const Hit hit =
                 MatchLines(road, "changequantitytmpqry", {lines[0]}, AmountChangeMatch(ChangeKind::Sales)).value(0);
             // A fatal assertion works here because the lambda returns nothing. It leaves only the
             // lambda, so the test body goes on after a failure.
             ASSERT_EQ(Send(AmountChangeBatch(ChangeKind::Sales, {guid, "SD9", "C1", "N", "li"},
                                              {lines[0], 2, 20, 20}, {2, 8, 16, 16}, hit, Poster())
                                .statements),
                       "");
         },
         92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run in one test on one database and reuse the number SD9, so the tables are
        // emptied first and the opening stock is taken anew each time.
        for (const char* table : {"SalesOrder", "SalesOrderDetail", "MoneyNeed", "ChargeDetail", "Stock"})
            Exec(std::string("delete from ") + table);
        const int row = AddStock({"LM358", "TI", "", "", "", "", "", "", 100, 1, 0});
        books_.TakeOpening();
        const QString guid =
            AddSalesOrder({"SD9", "C1", "N", 20, 0}, {{"LM358", "TI", "", "", "", "", "", "", "", 10, 2, 1, 0, 2}});
        if (c.auditedFirst) ASSERT_EQ(Send(SalesAudit(guid).statements), "");
        // This must come before the other user's change: composed afterwards, the batch would hold
        // the new state and there would be nothing to refuse.
        const QStringList stale = c.compose(guid);
        c.meanwhile(guid);
        EXPECT_EQ(Send(stale), "单据已被他人修改，请重新查询");
        // In the delete case the audit took 10 and the amount change put 2 back, so 92 must
        // remain; a delete that went through would have altered it.
        EXPECT_DOUBLE_EQ(StockQuantity(row), c.stock);
        // The refused delete leaves the order in place.
        EXPECT_EQ(Count("select count(*) from SalesOrder"), 1);
        EXPECT_EQ(BooksDisagree(), "");
    }
}

}  // namespace
