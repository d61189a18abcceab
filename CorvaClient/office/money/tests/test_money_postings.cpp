// The money statements against a real data service, the database read back
// after every step: what the ledger holds, what is settled, what the order
// has been paid and what the account holds always agree.
#include "CorvaClient/office/money/analysis_sql.h"
#include "CorvaClient/office/money/ledger_sql.h"
#include "CorvaClient/office/money/settlement_sql.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/trade/posting/audit_sql.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/posting/order_delete_sql.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/protocol/rmo_client.h"
#include "CorvaClient/office/money/tests/money_test_support.h"

#include <atomic>
#include <thread>

using namespace money;

namespace {

using namespace moneytest;

// The tests build statement batches, send them as a client would and compare the tables after each
// step. No window takes part, so a refusal seen here comes from the batch itself.
class MoneyPostingTest : public MoneyTest {
protected:
    // Builds a new receipt. A caller that wants a change of an existing row sets detailId and
    // oldAmount on the result. `amount` must be a valid number, since the parsed value is used
    // without a test.
    LedgerEntry Receipt(const QString& needGuid, const QString& orderCode, const char* amount) {
        LedgerEntry e;
        e.row.companyCode = "C1";
        e.row.companyName = "客户一";
        e.row.orderCode = orderCode;
        e.row.itemId = -1;
        e.row.pitem = "销售收款";
        e.row.amount = *Amount::Parse(QString::fromUtf8(amount));
        e.row.cagOrIcm = 1;
        e.row.addUser = "admin";
        e.row.needGuid = needGuid;
        e.administrator = true;
        return e;
    }

    // Sends a batch; the service's reason when it refused.
    QString Send(const QStringList& batch) {
        // Folds every outcome into one string: empty for success, "not sent" when the call returns
        // false, and otherwise the exception's text, which the tests compare word for word with
        // the expected refusal.
        try {
            return road->ExecBatchSql(batch) ? QString() : QStringLiteral("not sent");
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
    }

    // Ledger, receivable, order and account agree with what was expected.
    void ExpectAgree(const std::string& needGuid, const std::string& order, const char* settled, const char* balance) {
        SCOPED_TRACE("settled " + std::string(settled) + ", balance " + balance);
        // The settled amount is stored in three places: as the sum of the ledger rows, on the
        // receivable and on the order. All three are held against the same figure, so a batch that
        // updates only some of them fails here.
        EXPECT_EQ(Sum("select isnull(sum(TotalCount),0) from ChargeDetail where NeedGUID='" + needGuid + "'"),
                  QString::fromUtf8(settled));
        EXPECT_EQ(Sum("select Payed from MoneyNeed where NeedGuid='" + needGuid + "'"), QString::fromUtf8(settled));
        EXPECT_EQ(Sum("select PayAmount from SalesOrder where OrderCode='" + order + "'"), QString::fromUtf8(settled));
        EXPECT_EQ(Sum(std::string("select Balance from Ebank where BankGuid='") + kBank + "'"),
                  QString::fromUtf8(balance));
        // Works only for an account opened with 5000 and holding receipts alone: the audited
        // amounts are added without regard to CagOrIcm, so an expense would count with the wrong
        // sign.
        EXPECT_EQ(
            Sum(std::string("select 5000+isnull(sum(TotalCount),0) from ChargeDetail where Audited=1 and BankGuid='") +
                kBank + "'"),
            Sum(std::string("select Balance from Ebank where BankGuid='") + kBank + "'"))
            << "the balance is the opening one and the audited rows";
    }
    // Takes the highest DetailID as the row just booked, so it must be called right after the
    // insert and before anything else adds a ledger row.
    int LastDetail() { return int(Count("select max(DetailID) from ChargeDetail")); }
};

// Booking a receipt raises the settled amount at once, but the account moves only at the audit.
// That is why 400 is first expected with a balance of 5000 and only then with 5400.
TEST_F(MoneyPostingTest, AReceivableSettledInTwoPartsToABankAccountAgreesAtEveryStep) {
    AuditedSalesOrder("S001", "G1", "1000");
    Account("5000");
    ExpectAgree("G1", "S001", "0", "5000");

    ASSERT_EQ(Send(EntryStatements(Receipt("G1", "S001", "400"))), "");
    const int first = LastDetail();
    ExpectAgree("G1", "S001", "400", "5000");
    ASSERT_EQ(Send(AuditStatements(first, "admin", kBank)), "");
    ExpectAgree("G1", "S001", "400", "5400");
    // Repeating the audit must stop the batch before the balance is touched; otherwise the account
    // would show 5800.
    EXPECT_EQ(Send(AuditStatements(first, "admin", kBank)), "记录已审核或已删除，请重新查询");
    ExpectAgree("G1", "S001", "400", "5400");

    ASSERT_EQ(Send(EntryStatements(Receipt("G1", "S001", "600"))), "");
    const int second = LastDetail();
    ASSERT_EQ(Send(AuditStatements(second, "admin", kBank)), "");
    ExpectAgree("G1", "S001", "1000", "6000");
    EXPECT_EQ(Count("select count(*) from MoneyNeed where NeedPay<>Payed"), 0) << "settled rows leave the list";

    // The receivable is settled to the full 1000, so even one cent more leaves the range and the
    // whole batch is refused, ledger row included.
    EXPECT_EQ(Send(EntryStatements(Receipt("G1", "S001", "0.01"))), "应收款已被结算或已删除，请重新查询");
    ExpectAgree("G1", "S001", "1000", "6000");

    // Removing the audited 600 lowers the settled amount from 1000 to 400 and the account from
    // 6000 to 5400.
    ASSERT_EQ(Send(DeleteLedgerStatements(second, true)), "") << "an administrator deletes an audited row";
    ExpectAgree("G1", "S001", "400", "5400");

    // detailId turns the entry into a change, and oldAmount is the amount the user saw. From 400
    // to 300 everything moves by -100, the account too because this row is audited.
    LedgerEntry change = Receipt("G1", "S001", "300");
    change.detailId = first;
    change.oldAmount = *Amount::Parse("400");
    ASSERT_EQ(Send(EntryStatements(change)), "");
    ExpectAgree("G1", "S001", "300", "5300");
    // The row holds 300 by now, so an old amount of 400 is out of date. Applying 200 - 400 would
    // take off 200 where only 100 is right, hence the refusal.
    change.oldAmount = *Amount::Parse("400");
    change.row.amount = *Amount::Parse("200");
    EXPECT_EQ(Send(EntryStatements(change)), "收支记录已被他人修改、审核或删除，请重新查询")
        << "a change made from a stale amount is refused";
    ExpectAgree("G1", "S001", "300", "5300");
}

// Money noted on a sales order at entry becomes, at its audit, a ledger row
// that counts as settled on the receivable and as paid on the order; audited
// into an account it moves the balance. Whatever later takes that row away
// or changes it, the account, the ledger, the receivable and the order move
// together.
class NotedMoneyTest : public MoneyPostingTest {
protected:
    // The sales order SD8 of 25 pieces, 50 in all, 30 received at entry.
    QString EnterOrder() {
        // The GUID is fixed because head and lines must carry the same one. It also means that the
        // order can be entered again only after the earlier one has been removed.
        const QString guid = QStringLiteral("{5D000000-0000-4000-8000-000000000008}");
        // Only the order is written, with PayAmount 30 and Audited 0. The receivable and the
        // ledger row must come from the audit batch under test.
        Exec("insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,"
             "PayAmount,CreateTime,Audited) values('" +
             guid.toStdString() + "','SD8','C1','客户一','李四',50,30,getdate(),0)");
        Exec("insert into SalesOrderDetail(SalesOrderGUID,PModel,PProductor,PPackage,PQuantity,PCostPrice,PPrice,"
             "PSellPrice,Weight) values('" +
             guid.toStdString() + "','NE555','ST','DIP8',25,1,2,2,0)");
        return guid;
    }
    // The statements the sales list sends for the order: its audit or, for
    // an administrator, its delete.
    QStringList Audit(const QString& guid) {
        // `head` refers to the shared row_, so Stored must not be called again before the batch is
        // built. Reading the lines is harmless, as they go into a data set of their own.
        TClientDataSet& head = Stored("select * from SalesOrder where SalesOrderGUID='" + guid + "'");
        const QList<posting::StockLine> lines = Lines(guid);
        return posting::SalesAuditBatch(posting::SalesHeadOf(head), lines,
                                        posting::MatchLines(*road, "tmpqry", lines, posting::kSalesMatch),
                                        posting::SessionPoster())
            .statements;
    }
    QStringList DeleteOrder(const QString& guid) {
        // The lines are read and matched against the stock again, since the audit has changed the
        // stock in the meantime: of 100 pieces 75 are left.
        const QList<posting::StockLine> lines = Lines(guid);
        return posting::OrderDeleteBatch({posting::OrderKind::Sales, guid, "SD8", true}, lines,
                                         posting::MatchLines(*road, "tmpqry", lines, posting::kSalesMatch),
                                         posting::SessionPoster());
    }
    // The change of the ledger row's amount, from the row as the ledger
    // window hands it to the receipt dialog.
    QStringList ChangeAmount(int detail, const char* amount) {
        // The old amount is read from the stored row just before the change, so the test for a
        // stale amount passes and what is tested is the move by the difference.
        const TClientDataSet& stored = Stored("select * from ChargeDetail where DetailID=" + QString::number(detail));
        LedgerEntry entry = Receipt(models::TextOf(stored, "NeedGUID"), models::TextOf(stored, "OrderCode"), amount);
        entry.row.orderGuid = models::TextOf(stored, "OrderGuid");
        entry.row.pitem = models::TextOf(stored, "Pitem");
        entry.detailId = detail;
        entry.oldAmount = *Amount::Parse(models::TextOf(stored, "TotalCount"));
        return EntryStatements(entry);
    }
    // Joins the disagreements into one text. Comparing it with "" makes a failing test print each
    // of them.
    std::string BooksDisagree() {
        std::string all;
        for (const std::string& line : books_.Disagreements()) all += line + "\n";
        return all;
    }

    // Created along with the fixture, before SetUp runs; the opening figures are taken later,
    // inside the test, once the account and the stock exist.
    svctest::BooksCheck books_{DatabaseRows()};

private:
    // Returns a reference to the one shared data set, placed on its first row. The next call
    // replaces its contents, so callers must copy what they want to keep.
    TClientDataSet& Stored(const QString& sql) {
        row_.Close();
        road->QuerySql(sql, &row_);
        row_.First();
        return row_;
    }
    // Returns the lines as a list of their own, so the result stays usable after lines_ is closed
    // and filled again.
    QList<posting::StockLine> Lines(const QString& guid) {
        lines_.Close();
        road->QuerySql(posting::OrderLinesSql(posting::OrderKind::Sales, guid), &lines_);
        return posting::StockLinesOf(lines_);
    }
    TClientDataSet row_, lines_;
};

TEST_F(NotedMoneyTest, TheAccountTheReceivableAndTheOrderFollowTheLedgerRowOfTheAudit) {
    // `step` gets the order's GUID and the ledger row's DetailID and returns the batch to send.
    // `balance` and `settled` are the figures expected after it, and `orderStays` tells which
    // tables can still be checked.
    struct Case {
        const char* what;
        std::function<QStringList(const QString& order, int detail)> step;
        const char* balance;
        const char* settled;
        bool orderStays;
    };
    // All cases start from a balance of 5030 with 30 settled. Either delete takes back the 30; the
    // change from 30 to 20 takes back 10 and leaves 5020.
    const Case cases[] = {
        {"the order deleted by an administrator",
         [this](const QString& order, int) { return DeleteOrder(order); }, "5000", "0", false},
        {"the ledger row deleted in the ledger window",
         [](const QString&, int detail) { return DeleteLedgerStatements(detail, true); }, "5000", "0", true},
        {"the ledger row's amount changed from 30 to 20",
         [this](const QString&, int detail) { return ChangeAmount(detail, "20"); }, "5020", "20", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop runs inside a single test, so SetUp does not run between cases. Without this
        // the next case would meet the fixed order GUID and the sums of the case before.
        for (const char* table : {"SalesOrder", "SalesOrderDetail", "MoneyNeed", "ChargeDetail", "Ebank", "Stock"})
            Exec(std::string("delete from ") + table);
        Account("5000");
        Exec("insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PQuantity,PCostPrice,Weight) "
             "values(newid(),'NE555','ST','DIP8',100,1,10)");
        // The opening is taken after the account and the stock are written directly and before the
        // order is entered, so it holds the starting figures and none of the postings under test.
        books_.TakeOpening();
        const QString order = EnterOrder();
        // Sums the whole ledger without a filter, which works because the tables were emptied and
        // the order's audit books the only row.
        const auto expect = [&](const char* balance, const char* settled, const char* step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(BooksDisagree(), "");
            EXPECT_EQ(Sum(std::string("select Balance from Ebank where BankGuid='") + kBank + "'"), balance);
            EXPECT_EQ(Sum("select isnull(sum(TotalCount),0) from ChargeDetail"), settled);
        };
        // The order's audit books the 30 as a ledger row and as settled on the receivable, but the
        // account stays at 5000 until that row is audited itself.
        ASSERT_EQ(Send(Audit(order)), "");
        expect("5000", "30", "audited");
        EXPECT_EQ(Sum("select Payed from MoneyNeed where OrderCode='SD8'"), "30");
        const int detail = LastDetail();
        ASSERT_EQ(Send(AuditStatements(detail, "admin", kBank)), "");
        expect("5030", "30", "its ledger row audited into the account");

        ASSERT_EQ(Send(c.step(order, detail)), "");
        expect(c.balance, c.settled, "after the step");
        if (c.orderStays) {
            // With the order still there, the receivable and the paid amount must follow the
            // ledger row, while the 25 pieces sold stay out of the stock.
            EXPECT_EQ(Sum("select Payed from MoneyNeed where OrderCode='SD8'"), c.settled);
            EXPECT_EQ(Sum("select PayAmount from SalesOrder where OrderCode='SD8'"), c.settled);
            EXPECT_EQ(Sum("select PQuantity from Stock"), "75");
        } else {
            // Neither count can be negative, so a sum of 0 means that both the order and its
            // receivable are gone. The 25 pieces are back in the stock.
            EXPECT_EQ(Count("select count(*) from SalesOrder") + Count("select count(*) from MoneyNeed"), 0);
            EXPECT_EQ(Sum("select PQuantity from Stock"), "100");
        }
    }
}

TEST_F(MoneyPostingTest, AnAuditedRowIsDeletedOnlyByAnAdministratorAndTheBalanceComesBack) {
    Account("5000");
    // An expense that settles nothing: with needGuid and orderCode left empty, only the ledger row
    // and, after the audit, the account are involved.
    LedgerEntry expense;
    expense.row.companyCode = "C9";
    expense.row.companyName = "房东";
    expense.row.itemId = 3;
    expense.row.pitem = "房租";
    expense.row.amount = *Amount::Parse("250");
    expense.row.cagOrIcm = 0;
    expense.row.addUser = "admin";
    ASSERT_EQ(Send(EntryStatements(expense)), "");
    const int id = LastDetail();
    ASSERT_EQ(Send(AuditStatements(id, "admin", kBank)), "");
    // With cagOrIcm 0 the audit takes the amount off the account: 5000 - 250 = 4750. The delete
    // must therefore add it back.
    EXPECT_EQ(Sum(std::string("select Balance from Ebank where BankGuid='") + kBank + "'"), "4750");
    EXPECT_EQ(Send(DeleteLedgerStatements(id, false)), "已审核的收支记录只能由管理员删除");
    EXPECT_EQ(Count("select count(*) from ChargeDetail"), 1);
    ASSERT_EQ(Send(DeleteLedgerStatements(id, true)), "");
    EXPECT_EQ(Sum(std::string("select Balance from Ebank where BankGuid='") + kBank + "'"), "5000");
    // The row is gone, so the batch has to stop before its balance statement; otherwise the
    // account would rise to 5250.
    EXPECT_EQ(Send(DeleteLedgerStatements(id, true)), "收支记录已被删除，请重新查询");
    EXPECT_EQ(Sum(std::string("select Balance from Ebank where BankGuid='") + kBank + "'"), "5000")
        << "a second delete moves nothing";
}

// Both clients send a batch prepared while the receivable was still open, so no check made
// beforehand can tell them apart. Only the test inside the statement that raises the settled
// amount decides which one passes.
TEST_F(MoneyPostingTest, TheSameSettlementFromTwoClientsAtOnceSettlesOnce) {
    AuditedSalesOrder("S002", "G2", "100");
    const QStringList batch = EntryStatements(Receipt("G2", "S002", "100"));
    std::vector<std::string> lines;
    // Converted before the threads start, so that both only read the shared list.
    for (const QString& s : batch) lines.push_back(s.toStdString());
    std::atomic<int> stored{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 2; ++i)
        clients.emplace_back([&] {
            // Each thread has its own connection and login. If a login fails the thread ends
            // without counting, and the expectations on the two counters then fail.
            svctest::TestClient client(Port());
            if (client.Login("admin", "admin") != 1001) return;
            std::string error;
            // Only the expected refusal is counted. A batch that fails for another reason, such as
            // a lock conflict, adds to neither counter and so fails the test.
            if (client.Batch(lines, &error) == 1)
                ++stored;
            else if (error.find("应收款已被结算") != std::string::npos)
                ++refused;
        });
    // Both threads must have ended before the counters and tables are read; they also use local
    // variables of this test by reference.
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Count("select count(*) from ChargeDetail"), 1);
    EXPECT_EQ(Sum("select Payed from MoneyNeed where NeedGuid='G2'"), "100");
    EXPECT_EQ(Sum("select PayAmount from SalesOrder where OrderCode='S002'"), "100");
}

// A cent has no exact binary fraction, so sums kept in floating point would drift over a thousand
// additions. The result has to be exactly 10, both to match and to let the last cent pass the
// limit.
TEST_F(MoneyPostingTest, OneCentSettledAThousandTimesSumsToTenExactly) {
    AuditedSalesOrder("S003", "G3", "10");
    const QStringList batch = EntryStatements(Receipt("G3", "S003", "0.01"));
    // The same batch can be sent again and again because each run adds its amount to what is
    // settled. Only the limit of 10 ends it, at the send after the loop.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Send(batch), "") << i;
    // Compares the database's own text with all four decimals instead of using Sum, so that no
    // parsing can hide a small remainder.
    EXPECT_EQ(Scalar("select sum(TotalCount) from ChargeDetail").ToString(), "10.0000");
    EXPECT_EQ(Scalar("select Payed from MoneyNeed").ToString(), "10.0000");
    EXPECT_EQ(Scalar("select PayAmount from SalesOrder").ToString(), "10.0000");
    EXPECT_EQ(Send(batch), "应收款已被结算或已删除，请重新查询");
}

TEST_F(MoneyPostingTest, ABatchSettlesReceivablesAndAReturnAndLeavesTheRestOpen) {
    AuditedSalesOrder("S010", "G10", "300");
    AuditedSalesOrder("S011", "G11", "200");
    OpenReceivable("RT20240305001", "R1", "-50");
    // The return stands first with a negative rest, so the rests come to -50 + 300 + 200 = 450,
    // more than the 350 entered.
    const QList<OpenNeed> marked = {{"R1", "RT20240305001", "C1", "客户一", *Amount::Parse("-50")},
                                    {"G10", "S010", "C1", "客户一", *Amount::Parse("300")},
                                    {"G11", "S011", "C1", "客户一", *Amount::Parse("200")}};
    // Settling the return whole raises what can be spread from 350 to 400. G10 takes 300 of it,
    // and G11 gets the last 100 of its 200 and stays open.
    const BatchPlan plan = PlanBatch(marked, *Amount::Parse("350"));
    ASSERT_EQ(Send(BatchSettlementStatements(Receivable, plan, "三月", "admin")), "");
    EXPECT_EQ(Sum("select Payed from MoneyNeed where NeedGuid='R1'"), "-50") << "a return's receivable is settled";
    EXPECT_EQ(Sum("select Payed from MoneyNeed where NeedGuid='G10'"), "300");
    EXPECT_EQ(Sum("select Payed from MoneyNeed where NeedGuid='G11'"), "100");
    EXPECT_EQ(Sum("select PayAmount from SalesOrder where OrderCode='S011'"), "100");
    // The ledger nets to the amount entered: -50 + 300 + 100 = 350.
    EXPECT_EQ(Sum("select sum(TotalCount) from ChargeDetail"), "350");
    // The text names this row's own 100 and not the 350 of the whole batch.
    EXPECT_EQ(Text("select Pitem from ChargeDetail where NeedGUID='G11'"), "批量收款总金额：100");

    // The same plan again: the first receivable is settled now, so the batch
    // stops whole.
    EXPECT_EQ(Send(BatchSettlementStatements(Receivable, plan, "三月", "admin")), "应收款已被结算或已删除，请重新查询");
    // Still the three rows of the first run. G11 had 100 open and could have taken its share
    // again, but a refusal of one row undoes the whole batch.
    EXPECT_EQ(Count("select count(*) from ChargeDetail"), 3);
}

TEST_F(MoneyPostingTest, TheBusinessAnalysisOfAFixturePeriodAndOfAnEmptyOne) {
    // The rate is null and counts as 1, so this order enters the total as 1000.
    Exec(
        "insert into InStockOrder(InStockGUID,OrderCode,CompanyCode,TotalAmount,CarriageAmount,OthersAmount,Rate,"
        "CreateTime,Audited) values('{I1}','IN1','P1',1000,10,5,null,'2024-03-05 10:00',1)");
    // Not audited, but counted because the period below is asked for without the audited-only
    // restriction: 100 * 7 = 700, which makes the purchase total 1700.
    Exec(
        "insert into InStockOrder(InStockGUID,OrderCode,CompanyCode,TotalAmount,CarriageAmount,OthersAmount,Rate,"
        "CreateTime,Audited) values('{I2}','IN2','P1',100,0,0,7,'2024-03-06 10:00',0)");
    // The tax is the difference of the two amounts, 1053 - 900 = 153. IN2 has no lines and adds
    // nothing to goods or tax.
    Exec(
        "insert into InStockOrderDetail(InStockDetailGUID,InStockGUID,PModel,PQuantity,PCostPrice,PayAmount,"
        "PayTaxAmount) values('{ID1}','{I1}','LM358',100,9,900,1053)");
    Exec(
        "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,NeedPay,CarriageAmount,OthersAmount,Rate,"
        "CreateTime,Audited) values('{S1}','S1','C1',2000,20,0,1,'2024-03-07 09:00',1)");
    Exec(
        "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,NeedPay,CarriageAmount,OthersAmount,Rate,"
        "CreateTime,Audited) values('{S2}','S2','C1',100,0,0,6.5,'2024-03-08 09:00',1)");
    // Dated the day after the period ends. If the upper limit were wrong, its 999 would show up in
    // the sales total.
    Exec(
        "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,NeedPay,Rate,CreateTime,Audited) "
        "values('{S3}','S3','C1',999,1,'2024-04-01 09:00',1)");
    // Gives all the sales tax, 1755 - 1500 = 255, because the line of S2 has equal amounts with
    // and without tax.
    Exec(
        "insert into SalesOrderDetail(SalesOrderDetailGUID,SalesOrderGUID,PModel,PQuantity,PCostPrice,PSellPrice,"
        "PPrice,PaymentAmount,PaymentTaxAmount) values('{D1}','{S1}','LM358',100,9,15,15,1500,1755)");
    // The goods are converted at the order's rate, 100 * 6.5 = 650, while the cost is taken as it
    // stands, 10 * 30 = 300.
    Exec(
        "insert into SalesOrderDetail(SalesOrderDetailGUID,SalesOrderGUID,PModel,PQuantity,PCostPrice,PSellPrice,"
        "PPrice,PaymentAmount,PaymentTaxAmount) values('{D2}','{S2}','NE555',10,30,10,10,100,100)");
    // The return has no rate of its own here; it names order S2 and is converted at that order's
    // 6.5.
    Exec(
        "insert into ReturnOrder(ReturnGuid,ReturnCode,CreateTime,OrderCode,CompanyCode,Amount,ReturNType) "
        "values('{0A000000-0000-4000-8000-000000000001}','RT1','2024-03-09 09:00','S2','C1',20,1)");
    // Lowers the cost by 2 * 30 = 60. Net goods of 2020 less net cost of 1140 give the profit of
    // 880.
    Exec(
        "insert into ReturnDetail(Pmodel,PQuantity,PCostPrice,PSellPrice,ReturnGuid) "
        "values('NE555',2,30,10,'{0A000000-0000-4000-8000-000000000001}')");
    // ItemID sorts the ledger rows in the report: -1 is shown as sales income, -2 as purchase
    // expense, and the expense with category 4 under other expenses. No other income is booked, so
    // that figure stays blank.
    Exec(
        "insert into ChargeDetail(CompanyCode,ItemID,Pitem,TotalCount,CagOrIcm,AddTime) "
        "values('C1',-1,'销售收款',1200,1,'2024-03-10 08:00')");
    Exec(
        "insert into ChargeDetail(CompanyCode,ItemID,Pitem,TotalCount,CagOrIcm,AddTime) "
        "values('P1',-2,'采购付款',800,0,'2024-03-10 08:00')");
    Exec(
        "insert into ChargeDetail(CompanyCode,ItemID,Pitem,TotalCount,CagOrIcm,AddTime) "
        "values('X',4,'房租',300,0,'2024-03-11 08:00')");

    // Runs the queries in their order and passes on the first row of each, since AnalysisLines
    // gets the values by position only. A NULL becomes an empty text, which keeps "nothing booked"
    // apart from 0.
    auto report = [&](const AnalysisPeriod& period) {
        QList<QStringList> rows;
        for (const QString& sql : AnalysisQueries(period)) {
            TClientDataSet ds;
            road->QuerySql(sql, &ds);
            QStringList values;
            ds.First();
            for (int i = 0; i < ds.FieldCount(); ++i)
                values << (ds.Fields(i).IsNull() ? QString() : QString::fromStdString(ds.Fields(i).AsString()));
            rows << values;
        }
        return AnalysisLines(rows);
    };
    const QString note = "  注：单据金额按各单汇率折算为本币（未填汇率按1计）；销售额、成本和毛利润已扣除销售退货。";
    // Sales: 2000 + 100*6.5 = 2650, less the return 20*6.5 = 130. Goods sold
    // 1500 + 650 = 2150 less 2*10*6.5 = 130; cost 900 + 300 less 60.
    EXPECT_EQ(
        report({QDate(2024, 3, 1), QDate(2024, 3, 31), false}),
        QStringList({"  ◆采购进货：", "", "总金额:1700 运费:10 其他费用:5 税费:153 产品金额:900 退货: 扣除退货后:1700",
                     "", "  ◆销售出货：", "",
                     "总金额:2650 运费:20 其他费用:0 税费:255 产品金额:2150 退货:130 扣除退货后:2520", "",
                     "  ◆销售利润：", "", " 产品销售额:2020 产品成本:1140 产品毛利润:880", "", "  ◆收支统计：", "",
                     " 采购支出:800 销售收入:1200 其他支出:300 其它收入:", "", note}));
    // Nothing falls into this period, so the sums are NULL and the labels stand without figures.
    // Headings, blank lines and the note must still appear, which keeps the line positions the
    // same.
    EXPECT_EQ(report({QDate(2023, 1, 1), QDate(2023, 1, 31), false}),
              QStringList({"  ◆采购进货：", "", "总金额: 运费: 其他费用: 税费: 产品金额: 退货: 扣除退货后:", "",
                           "  ◆销售出货：", "", "总金额: 运费: 其他费用: 税费: 产品金额: 退货: 扣除退货后:", "",
                           "  ◆销售利润：", "", " 产品销售额: 产品成本: 产品毛利润:", "", "  ◆收支统计：", "",
                           " 采购支出: 销售收入: 其他支出: 其它收入:", "", note}));
}

}  // namespace
