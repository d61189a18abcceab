// Transactions: a batch that must stand or fall together, statements that
// are atomic on their own, sessions that work side by side.
#include "platform/tsql/tests/engine_fixture.h"

#include <atomic>
#include <thread>

namespace tsql::testing {
namespace {

// Changes a Stock table that starts with one row, 'A' with quantity 10, and then reads what is
// left after a commit, a rollback or a failure. Transactions are opened in three ways: by Begin,
// by RunInTransaction around a callback, and by statements in the SQL text. The last two tests
// open further sessions on the same database to see how readers and writers get along.
class TransactionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        s->ExecuteBatch(
            "create table Stock (id int identity(1,1), Pmodel varchar(10), q decimal(18,2))\n"
            "insert into Stock(Pmodel,q) values('A', 10)");
    }
};

TEST_F(TransactionsTest, AFailingLineRollsTheWholeListBack) {
    // A client's statement list: the second line is too long for its column.
    std::vector<std::string> lines = {"update Stock set q=q-4 where Pmodel='A'",
                                      "insert into Stock(Pmodel,q) values('TOO LONG A MODEL', 4)",
                                      "insert into Stock(Pmodel,q) values('B', 4)"};
    // The first line takes q to 6 before the second fails, and the error ends the loop before the
    // third. RunInTransaction rolls back and passes the error on, so q is 10 again.
    EXPECT_THROW(s->RunInTransaction([&](Session& t) {
        for (const auto& l : lines) t.Execute(l);
    }),
                 Error);
    EXPECT_FALSE(s->InTransaction());
    EXPECT_EQ(One("select q from Stock where Pmodel='A'"), "10.00");
    EXPECT_EQ(One("select count(*) from Stock"), "1");
}

TEST_F(TransactionsTest, ExplicitTransactionsCommitAndRollBack) {
    s->Begin();
    EXPECT_TRUE(s->InTransaction());
    // A second Begin is refused but leaves the open transaction usable, as the insert and Rollback
    // after it show.
    EXPECT_THROW(s->Begin(), Error);
    s->Execute("insert into Stock(Pmodel,q) values('B', 1)");
    s->Rollback();
    EXPECT_EQ(One("select count(*) from Stock"), "1");
    s->Begin();
    s->Execute("insert into Stock(Pmodel,q) values('B', 1)");
    s->Commit();
    EXPECT_EQ(One("select count(*) from Stock"), "2");
    EXPECT_THROW(s->Commit(), Error);
    EXPECT_THROW(s->Rollback(), Error);
}

TEST_F(TransactionsTest, TransactionStatementsInTexts) {
    // The transaction belongs to the session, not to the batch, so it is still open when the batch
    // ends.
    s->ExecuteBatch("begin tran insert into Stock(Pmodel,q) values('C', 1)");
    EXPECT_TRUE(s->InTransaction());
    EXPECT_EQ(One("select @@trancount"), "1");
    s->ExecuteBatch("rollback");
    EXPECT_FALSE(s->InTransaction());
    EXPECT_EQ(One("select count(*) from Stock where Pmodel='C'"), "0");
    EXPECT_EQ(ErrorNumber("commit tran"), 3902);
}

TEST_F(TransactionsTest, DdlRolledBackLeavesTheCatalogAsItWas) {
    s->Begin();
    s->ExecuteBatch("create table Temp1 (a int) alter table Stock add Weight decimal(18,4)");
    s->Rollback();
    // Error 208 is an unknown table and 207 an unknown column: both changes must be forgotten, not
    // just undone in the file.
    EXPECT_EQ(ErrorNumber("select * from Temp1"), 208);
    EXPECT_EQ(ErrorNumber("select Weight from Stock"), 207);
}

TEST_F(TransactionsTest, AFailedStatementInsideATransactionLeavesTheOthers) {
    s->Begin();
    s->Execute("insert into Stock(Pmodel,q) values('D', 1)");
    // 'x' does not convert to decimal. Only this statement fails; the transaction stays open and
    // Commit keeps the first insert.
    EXPECT_THROW(s->Execute("insert into Stock(Pmodel,q) values('D', 'x')"), Error);
    s->Commit();
    EXPECT_EQ(One("select count(*) from Stock where Pmodel='D'"), "1");
}

TEST_F(TransactionsTest, ReadersGoOnWhileAWriterHoldsItsTransaction) {
    auto other = db->OpenSession();
    s->Begin();
    s->Execute("update Stock set q=0");
    // The other session still sees the committed state.
    EXPECT_EQ(other->Query("select q from Stock").rows[0][0].ToString(), "10.00");
    s->Commit();
    EXPECT_EQ(other->Query("select q from Stock").rows[0][0].ToString(), "0.00");
}

TEST_F(TransactionsTest, ConcurrentWritersSerialiseWithoutLosingUpdates) {
    constexpr int kThreads = 4, kUpdates = 50;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Each thread works on a session of its own, so the writers meet in the database and
            // not in a shared Session.
            auto mine = db->OpenSession();
            for (int i = 0; i < kUpdates; ++i) {
                try {
                    mine->RunInTransaction([](Session& x) { x.Execute("update Stock set q=q+1 where Pmodel='A'"); });
                } catch (const Error&) {
                    // An exception that left the thread function would end the whole program, so
                    // errors are counted here and checked after the join.
                    ++failures;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    // Four threads of 50 updates take 10 to 210; an update lost between two writers would leave
    // less.
    EXPECT_EQ(One("select q from Stock where Pmodel='A'"), std::to_string(10 + kThreads * kUpdates) + ".00");
}

}  // namespace
}  // namespace tsql::testing
