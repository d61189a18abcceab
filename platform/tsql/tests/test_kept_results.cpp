// Grouped derived tables that sessions keep between statements: whatever is
// written, and however, a search gives the rows that a fresh run on the same
// data gives.
#include "platform/tsql/database_impl.h"
#include "platform/tsql/tests/engine_fixture.h"
#include "testing/stock_search_sql.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <thread>

namespace tsql::testing {
namespace {

// Compares searches that may read kept groupings with the same searches on a fresh copy of the
// database that keeps nothing. KeptResultsTest opens one database with two sessions: writer
// creates and changes the tables, reader mostly searches. The usual order is to search first, so
// that something is kept, then to write, search again and compare with Fresh. Counters in the
// database's writeClock tell how an answer came about: from kept rows, from kept rows brought up
// to date, or from a grouping made anew. Fresh sees committed data only, so results inside an open
// transaction need other comparisons.
const char* const kSchema = R"(
create table Stock(Stockid int identity(1,1) primary key, PModel varchar(50) not null, PProductor varchar(30) null,
  PPackage varchar(30) null, PProductDate varchar(20) null, PQuantity int null, CompanyCode varchar(20) null,
  ReplaceModel varchar(50) null, UpdateTime datetime null)
create table Customer(CustomerID int identity(1,1) primary key, CompanyCode varchar(20) null,
  CompanyName varchar(50) null, Phone varchar(20) null)
create table DingBuyOrder(DingGUID uniqueidentifier primary key, Audited bit null, Finished bit null,
  IsCanceled bit null)
create table DingBuyOrderDetail(DetailGUID uniqueidentifier primary key, DingGUID uniqueidentifier null,
  PModel varchar(50) null, PProductor varchar(30) null, PPackage varchar(30) null, PProductDate varchar(20) null,
  PQuantity int null, RecvQuantity int null)
create table DingSellOrder(DingGUID uniqueidentifier primary key, Audited bit null, Finished bit null,
  IsCanceled bit null)
create table DingSellOrderDetail(DetailGUID uniqueidentifier primary key, DingGUID uniqueidentifier null,
  PModel varchar(50) null, PProductor varchar(30) null, PPackage varchar(30) null, PProductDate varchar(20) null,
  PQuantity int null, SendQuantity int null)
)";

// The tests read cells by position in this list: 0 is Stockid, 1 PModel, 5 PQuantity, 6
// companyname and 7 DingBuyQuantity. Moving a column means changing those indexes.
const char* const kColumns =
    "Stockid,PModel,PProductor,PPackage,PProductDate,PQuantity,companyname,DingBuyQuantity,DingSellQuantity";

// extra is ready SQL for a further condition and brings its own leading " and ".
std::string StockSearch(const std::string& prefix, const std::string& extra = "") {
    return svctest::StockSearchSql(kColumns, prefix, extra);
}

// Builds a fixed key from an order number and a side, so that statements can name an order without
// looking it up. The number fills the first eight hex digits and the last digit tells the sides
// apart: Guid(9, 'S') is 00000009-0000-0000-0000-000000000005. The text has 36 characters, which
// fits the buffer with its terminator.
std::string Guid(int n, char side) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-0000-0000-0000-00000000000%c", n, side == 'S' ? '5' : 'B');
    return text;
}

// Rows of a result as sorted lines: ties of the ORDER BY may come in any order.
std::vector<std::string> Lines(const ResultSet& r) {
    std::vector<std::string> lines;
    for (const auto& row : r.rows) {
        std::string line;
        // Values are quoted and NULL is not, so NULL, an empty string and the text NULL give
        // different lines. Repeated rows stay repeated, so a row returned twice by mistake shows
        // up too.
        for (const auto& v : row) line += (v.IsNull() ? "NULL" : "'" + v.ToString() + "'") + "|";
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class KeptResultsTest : public ::testing::Test {
protected:
    void SetUp() override { Open(true); }

    // Opens a new database file with the given settings, creates the schema and fills it. Derived
    // fixtures call it from their own SetUp with other arguments; keptRows is the cap on kept
    // rows, and searched names the columns to put under a substring index.
    void Open(bool held, std::size_t keptRows = 2'000'000, std::vector<SearchColumn> searched = {}) {
        DatabaseOptions options;
        options.heldByProcess = held;
        options.keptResultRows = keptRows;
        options.searchColumns = std::move(searched);
        path = (folder.Path() / "kept.db").string();
        db = Database::Open(path, true, options);
        reader = db->OpenSession();
        writer = db->OpenSession();
        writer->ExecuteBatch(kSchema);
        Fill();
    }

    // Stock rows with brands present, missing (NULL) and empty, and open
    // order lines of both kinds on them: the NULL and '' groups of a model
    // both match a stock row without a brand.
    void Fill() {
        // Stock row m takes brand m % 4 and company m % 3, so LM100 has TI, LM101 NULL, LM102 an
        // empty brand and LM103 ST. LM100 is inserted first and gets Stockid 1, which a later test
        // relies on.
        const char* brands[] = {"'TI'", "NULL", "''", "'ST'"};
        std::string batch;
        for (int m = 0; m < 12; ++m) {
            const std::string model = "'LM" + std::to_string(100 + m) + "'";
            batch += "insert into Stock(PModel,PProductor,PPackage,PProductDate,PQuantity,CompanyCode,UpdateTime) "
                     "values(" + model + "," + brands[m % 4] + ",'SOP8',NULL," + std::to_string(m * 10) + ",'C" +
                     std::to_string(m % 3) + "','2024-01-" + std::to_string(10 + m) + "')\n";
        }
        for (int c = 0; c < 3; ++c)
            batch += "insert into Customer(CompanyCode,CompanyName,Phone) values('C" + std::to_string(c) +
                     "','Company " + std::to_string(c) + "','555')\n";
        // Each side gets six orders of eight lines. The 48 lines run through the twelve models
        // four times, so each model has four lines on each side. Finished is 0 for even orders and
        // NULL for odd ones, so both forms occur.
        for (int order = 0; order < 6; ++order) {
            for (char side : {'B', 'S'}) {
                const std::string head = side == 'B' ? "DingBuyOrder" : "DingSellOrder";
                const std::string done = side == 'B' ? "RecvQuantity" : "SendQuantity";
                batch += "insert into " + head + "(DingGUID,Audited,Finished,IsCanceled) values('" + Guid(order, side) +
                         "',1," + (order % 2 ? "NULL" : "0") + ",0)\n";
                for (int line = 0; line < 8; ++line) {
                    const int m = (order * 8 + line) % 12;
                    batch += "insert into " + head + "Detail(DetailGUID,DingGUID,PModel,PProductor,PPackage," +
                             "PProductDate,PQuantity," + done + ") values(newid(),'" + Guid(order, side) + "','LM" +
                             std::to_string(100 + m) + "'," + brands[(m + line) % 4] + ",'SOP8'," +
                             (line % 3 ? "NULL" : "''") + "," + std::to_string(5 + line) + "," +
                             (line % 2 ? "NULL" : "1") + ")\n";
                }
            }
        }
        writer->ExecuteBatch(batch);
    }

    // The rows of `sql` from a copy of the database as it is committed now,
    // opened by a program that keeps nothing.
    std::vector<std::string> Fresh(const std::string& sql) {
        // Each call uses the same file name again. The session and the database opened on the copy
        // are released on return, before the next backup writes there.
        const std::string copy = (folder.Path() / "fresh.db").string();
        db->Backup(copy);
        DatabaseOptions options;
        options.keptResultRows = 0;
        auto plain = Database::Open(copy, false, options);
        return Lines(plain->OpenSession()->Query(sql));
    }

    // These counters belong to the whole database, not to one session, and the tests compare a
    // value taken before a step with one taken after it. Searches in Fresh run on another Database
    // object and do not move them.
    std::uint64_t KeptReads() { return db->impl().writeClock.keptReads; }
    std::uint64_t Refreshes() { return db->impl().writeClock.keptRefreshes; }
    std::uint64_t Made() { return db->impl().writeClock.keptMade; }

    // Runs the search twice: the second run reads what the first kept.
    void SearchTwice(const std::string& sql) {
        reader->Query(sql);
        // Taken after the first run, so that only the second run can raise it.
        const std::uint64_t before = KeptReads();
        EXPECT_EQ(Lines(reader->Query(sql)), Fresh(sql));
        EXPECT_GT(KeptReads(), before) << "the second search grouped anew";
    }

    // Members are destroyed in reverse order: the sessions go first, then the database, and the
    // folder that holds its file last.
    TempFolder folder;
    std::string path;
    std::shared_ptr<Database> db;
    std::unique_ptr<Session> reader, writer;
};

TEST_F(KeptResultsTest, ASearchAfterAnyWriteGivesWhatAFreshRunGives) {
    const std::string search = StockSearch("LM1");
    // newid() gives the line a new primary key each time it runs, so the same text can be used
    // again further down.
    const std::string line = "insert into DingBuyOrderDetail(DetailGUID,DingGUID,PModel,PProductor,PPackage,"
                             "PQuantity,RecvQuantity) values(newid(),'" + Guid(0, 'B') + "','LM105',NULL,'SOP8',7,0)";
    // The writes build on each other, since the database is not reset between entries; the order
    // of the list matters. Order 9 lies outside the numbers 0 to 5 that Fill uses, so its key is
    // free.
    const struct {
        const char* what;
        std::string sql;
    } writes[] = {
        {"order line added", line},
        {"order line changed", "update DingSellOrderDetail set PQuantity=PQuantity+100 where PModel='LM103'"},
        {"received quantity", "update DingBuyOrderDetail set RecvQuantity=2 where PModel='LM104'"},
        {"order line deleted", "delete from DingSellOrderDetail where PModel='LM101'"},
        {"order added",
         "insert into DingSellOrder(DingGUID,Audited,Finished,IsCanceled) values('" + Guid(9, 'S') +
             "',1,0,0) insert into DingSellOrderDetail(DetailGUID,DingGUID,PModel,PProductor,PPackage,PQuantity) "
             "values(newid(),'" + Guid(9, 'S') + "','LM102','',NULL,40)"},
        {"audit taken back", "update DingBuyOrder set Audited=0 where DingGUID='" + Guid(1, 'B') + "'"},
        {"order finished", "update DingSellOrder set Finished=1 where DingGUID='" + Guid(2, 'S') + "'"},
        {"order cancelled", "update DingBuyOrder set IsCanceled=1 where DingGUID='" + Guid(3, 'B') + "'"},
        {"brand changed from NULL to ''", "update DingBuyOrderDetail set PProductor='' where PProductor is null"},
        {"customer renamed", "update Customer set CompanyName='Renamed' where CompanyCode='C1'"},
        {"order head deleted", "delete from DingSellOrder where DingGUID='" + Guid(4, 'S') + "'"},
        {"all lines deleted", "delete from DingBuyOrderDetail"},
        {"table emptied", "truncate table DingSellOrderDetail"},
        {"column added", "alter table DingBuyOrder add Remark varchar(20) null"},
        {"table made anew",
         "drop table DingBuyOrderDetail create table DingBuyOrderDetail(DetailGUID uniqueidentifier primary key, "
         "DingGUID uniqueidentifier null, PModel varchar(50) null, PProductor varchar(30) null, PPackage varchar(30) "
         "null, PProductDate varchar(20) null, PQuantity int null, RecvQuantity int null) " + line},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        // Searching twice before each write makes sure that kept rows of the state just before it
        // exist; otherwise the search after the write could be right simply by grouping anew.
        SearchTwice(search);
        writer->ExecuteBatch(w.sql);
        EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
    }
}

TEST_F(KeptResultsTest, MissingAndEmptyAttributesMatchAsAFreshRunHasThem) {
    const std::string search = StockSearch("LM10");
    SearchTwice(search);
    // A stock row without a brand meets both the NULL and the '' group of its model.
    const ResultSet r = reader->Query(search);
    std::set<std::int64_t> ids;
    for (const auto& row : r.rows) ids.insert(row[0].integer);
    // Fewer distinct Stockids than rows means that at least one stock row met more than one group.
    EXPECT_LT(ids.size(), r.rows.size());
}

// Kept groups are sought by a hash of their key; every key the collation
// holds equal to a stock row's model or company must still meet it, and no
// other.
TEST_F(KeptResultsTest, KeysEqualOnlyByTheCollationMeetAsInAFreshRun) {
    // The models and company codes differ from their partners in case or trailing blanks, and some
    // hold Chinese or full-width letters. One company code is NULL and meets no customer, while
    // the empty one meets the customer added here with an empty code.
    writer->ExecuteBatch(
        "insert into Stock(PModel,PProductor,PPackage,PQuantity,CompanyCode,UpdateTime) values"
        "('KX358','TI','SOP8',1,'c1','2024-02-01'),('kx358  ','TI','SOP8',2,'C1  ','2024-02-02'),"
        "('KX芯片','TI','SOP8',3,'C2','2024-02-03'),('KXＡb','TI','SOP8',4,NULL,'2024-02-04'),"
        "('KX3580','TI','SOP8',5,'C0','2024-02-05'),('KX','TI','SOP8',6,'','2024-02-06')\n"
        "insert into Customer(CompanyCode,CompanyName,Phone) values('', 'Empty code', '1')");
    // Three spellings, Kx358, "KX358 " and KX358, belong to the same stock models. kx35 is a
    // prefix of them but equals none, so its line must meet no stock row until the update below
    // turns it into kX3580.
    const char* const lineModels[] = {"Kx358", "KX358 ", "kx芯片", "KXａB", "KX358", "kx35", "KX", "KX "};
    for (int i = 0; i < 8; ++i)
        for (char side : {'B', 'S'})
            writer->ExecuteBatch(std::string("insert into ") + (side == 'B' ? "DingBuyOrderDetail" : "DingSellOrderDetail") +
                                 "(DetailGUID,DingGUID,PModel,PProductor,PPackage,PQuantity) values(newid(),'" +
                                 Guid(0, side) + "','" + lineModels[i] + "','ti','SOP8 '," + std::to_string(10 + i) + ")");
    const std::string search = StockSearch("KX");
    SearchTwice(search);
    // Written again after they were kept: followed, then read by their hash.
    writer->ExecuteBatch("update DingBuyOrderDetail set PModel='kX3580 ' where PModel='kx35' "
                         "update Customer set CompanyCode='c2 ' where CompanyCode='C2'");
    // The update gives KX3580 its first buy line and respells a company code without changing what
    // it equals, so kept rows must follow the first and still be found after the second.
    EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
    const ResultSet r = reader->Query(search);
    // One row for each of the six stock rows: lines whose models are equal under the collation
    // must fall into one group. A group for each spelling would return the stock row several
    // times.
    ASSERT_EQ(r.rows.size(), 6u);
    for (const auto& row : r.rows) {
        EXPECT_FALSE(row[7].IsNull()) << row[1].ToString();
        // The company name is missing for exactly one row, the one whose CompanyCode is NULL.
        EXPECT_EQ(row[6].IsNull(), row[1].ToString() == "KXＡb") << row[1].ToString();
    }
}

TEST_F(KeptResultsTest, AnotherSessionsTransactionCountsWhenItCommitsAndNotWhenItRollsBack) {
    const std::string search = StockSearch("LM1");
    const std::string change = "update DingBuyOrderDetail set PQuantity=PQuantity+1000 where PModel='LM100'";
    SearchTwice(search);
    const std::vector<std::string> committed = Fresh(search);

    writer->Begin();
    writer->Execute(change);
    // The change is made but not committed, so the reader must still get the earlier rows.
    EXPECT_EQ(Lines(reader->Query(search)), committed);
    writer->Rollback();
    EXPECT_EQ(Lines(reader->Query(search)), committed);

    SearchTwice(search);
    writer->Begin();
    writer->Execute(change);
    // A search while the other transaction is open may keep its result. That result must not pass
    // for current once the transaction commits.
    reader->Query(search);
    writer->Commit();
    // Shows that the change alters the search at all; without that, the next comparison would
    // prove nothing.
    EXPECT_NE(Fresh(search), committed);
    EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
}

TEST_F(KeptResultsTest, ASessionSeesItsOwnUncommittedWrites) {
    // Selects the open buy quantity of Stockid 1, the LM100 row, by joining the grouping to Stock
    // directly, so that a single value can be compared before, inside and after a transaction.
    const std::string quantity =
        "select DingBuyQuantity from (select Stockid,DingBuyQuantity from Stock left join (" +
        svctest::OpenQuantitySql("DingBuyQuantity", "DingBuyOrder", "DingBuyOrderDetail", "RecvQuantity") +
        ")buy " + svctest::OpenQuantityJoin("buy") + ") st where Stockid=1";
    // The first run lets the grouping be kept, so the value taken next can come from kept rows.
    reader->Query(quantity);
    const std::string before = reader->Query(quantity).rows.at(0).at(0).ToString();
    reader->Begin();
    // isnull matters here: NULL - 500 would stay NULL and leave the lines without a received
    // quantity unchanged.
    reader->Execute("update DingBuyOrderDetail set RecvQuantity=isnull(RecvQuantity,0)-500 where PModel='LM100'");
    const std::string inside = reader->Query(quantity).rows.at(0).at(0).ToString();
    EXPECT_NE(inside, before);
    reader->Rollback();
    // A grouping made inside the transaction must not outlive the rollback.
    EXPECT_EQ(reader->Query(quantity).rows.at(0).at(0).ToString(), before);
}

TEST_F(KeptResultsTest, ResultsOfVolatileFunctionsAreNeverKept) {
    // The open quantities call getdate(): only the customers' grouping is kept.
    const std::string search = StockSearch("LM1", " and getdate()>'2000-01-01'");
    reader->Query(search);
    const std::uint64_t before = KeptReads();
    EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
    // Exactly one kept read: none at all would mean that the customers' grouping was lost as well,
    // and more would mean that a result depending on getdate() was kept.
    EXPECT_EQ(KeptReads() - before, 1u);
    for (const char* function : {"newid()", "rand()"}) {
        // The function sits in an inner derived table, below the grouping, so it has to be noticed
        // through the nesting.
        const std::string text = std::string("select n from (select count(*) n, x from (select ") + function +
                                 " x from Stock) t group by x) g";
        const std::uint64_t was = KeptReads();
        reader->Query(text);
        reader->Query(text);
        EXPECT_EQ(KeptReads(), was) << function;
    }
}

// A writer changes a stock row and its only open order line together; a
// search on another thread reads the stock row as it is and the open
// quantity through kept rows: both must come from one moment.
TEST_F(KeptResultsTest, KeptRowsAndTheStatementReadOneSnapshotWhileAnotherThreadWrites) {
    // LX999 has one stock row and one order line, both with quantity 1 and nothing received, so
    // the open quantity equals the stock quantity from the start.
    writer->ExecuteBatch(
        "insert into Stock(PModel,PProductor,PPackage,PQuantity,UpdateTime) values('LX999','TI','SOP8',1,getdate()) "
        "insert into DingBuyOrderDetail(DetailGUID,DingGUID,PModel,PProductor,PPackage,PQuantity,RecvQuantity) "
        "values(newid(),'" + Guid(0, 'B') + "','LX999','TI','SOP8',1,0)");
    const std::string search = StockSearch("LX9");
    std::atomic<bool> done{false};
    std::thread writes([&] {
        for (int k = 2; k <= 150; ++k) {
            // Both updates share a transaction, so no committed state ever holds two different
            // quantities. A search that finds them different has mixed two moments.
            writer->RunInTransaction([&](Session& t) {
                t.Execute("update Stock set PQuantity=" + std::to_string(k) + " where PModel='LX999'");
                t.Execute("update DingBuyOrderDetail set PQuantity=" + std::to_string(k) + " where PModel='LX999'");
            });
            if (k % 10 == 0) std::this_thread::yield();
        }
        done = true;
    });
    int searches = 0, torn = 0;
    // Searches go on for as long as the writer runs, and number at least 20 even if it finishes
    // early. During this time reader belongs to this thread and writer to the other.
    while (!done || searches < 20) {
        const ResultSet r = reader->Query(search);
        ++searches;
        // The row count is tested first, so the cells are read only when there is exactly one row.
        if (r.rows.size() != 1 || r.rows[0][5].ToString() != r.rows[0][7].ToString()) ++torn;
    }
    writes.join();
    EXPECT_EQ(torn, 0) << "of " << searches << " searches";
}

// Texts of one shape share a translation: each keeps the rows of its own
// literals.
TEST_F(KeptResultsTest, TextsOfOneShapeKeepTheRowsOfTheirOwnLiterals) {
    // The condition >5 comes back after >8, when rows of the other literal may already be kept
    // under the same shape. Each text runs twice, so that both a first result and a repeated one
    // are checked.
    for (const char* least : {" and PQuantity>5", " and PQuantity>8", " and PQuantity>5", " and PQuantity>100"}) {
        SCOPED_TRACE(least);
        const std::string search = StockSearch("LM1", least);
        EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
        EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
    }
}

TEST_F(KeptResultsTest, AGroupingThatFailsFailsWithItsOwnErrorAndLeavesTheSessionWhole) {
    const std::string failing =
        "select n from (select count(*) n, x from (select convert(int, PModel) x from Stock) t group by x) g";
    // The second run must fail with the same number: the first failure may not leave a partial
    // result that a later run would read.
    for (int run = 0; run < 2; ++run) {
        try {
            reader->Query(failing);
            ADD_FAILURE() << "a model converted to int";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 245) << e.what();
        }
    }
    // The failure may not leave a transaction open in the session, and the search after it shows
    // that the same session can still keep and read groupings.
    EXPECT_FALSE(reader->InTransaction());
    SearchTwice(StockSearch("LM1"));
}

TEST_F(KeptResultsTest, BeyondItsCapNothingIsKeptAndResultsStayRight) {
    // SetUp has already opened kept.db with the usual cap. The database and both sessions are let
    // go before the file is removed, and Open then creates it again with a cap of 4 rows.
    db.reset();
    reader.reset();
    writer.reset();
    std::filesystem::remove(folder.Path() / "kept.db");
    Open(true, 4);
    const std::string search = StockSearch("LM1");
    reader->Query(search);
    const std::uint64_t before = KeptReads();
    EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
    // The second search reads nothing kept, although its rows still equal those of a fresh run.
    EXPECT_EQ(KeptReads(), before);
}

// The open quantities of one side, every group (those of a NULL model too,
// which no stock row meets), and the customers.
const std::vector<std::string>& Groupings() {
    // Built on the first call and then shared, so the returned reference stays valid. The order
    // counts: another test takes the sell side by index 1.
    static const std::vector<std::string> texts = {
        "select * from (" +
            svctest::OpenQuantitySql("DingBuyQuantity", "DingBuyOrder", "DingBuyOrderDetail", "RecvQuantity") + ") g",
        "select * from (" +
            svctest::OpenQuantitySql("DingSellQuantity", "DingSellOrder", "DingSellOrderDetail", "SendQuantity") +
            ") g",
        "select * from (select companycode,max(companyname) n,max(phone) p,count(*) c from Customer group by "
        "companycode) g"};
    return texts;
}

// Writes of single rows bring the kept groupings up to date from the rows
// they changed: no grouping is made anew, and every search and grouping
// gives what a fresh run on a copy gives. With the order lines' models under
// a substring index, every such write also runs the index's triggers.
class FollowedWritesTest : public KeptResultsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        std::vector<SearchColumn> searched;
        // The parameter decides whether the model columns of both detail tables are put under a
        // substring index; the same tests run once with it and once without.
        if (GetParam()) searched = {{"DingBuyOrderDetail", "PModel"}, {"DingSellOrderDetail", "PModel"}};
        Open(true, 2'000'000, searched);
        // An audited order without lines: its row of the left join has no line.
        writer->Execute("insert into DingBuyOrder(DingGUID,Audited,Finished,IsCanceled) values('" + Guid(7, 'B') +
                        "',1,0,0)");
    }

    // Besides comparing, this runs each text in the reader, which brings its kept groupings up to
    // the current state before the caller's next write.
    void ExpectAllFresh() {
        for (const std::string& text : Texts()) EXPECT_EQ(Lines(reader->Query(text)), Fresh(text)) << text;
    }
    // The groupings are read whole as well as through the search, because the search cannot show
    // an error in a group that no stock row meets.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts = Groupings();
        texts.push_back(StockSearch("LM1"));
        return texts;
    }
};

// model and brand are inserted as SQL, so callers pass "'LM105'" with its quotes, or NULL. The
// production date and the received quantity are not given and stay NULL.
std::string Line(char side, int order, const std::string& model, const std::string& brand, int quantity) {
    const std::string detail = side == 'B' ? "DingBuyOrderDetail" : "DingSellOrderDetail";
    return "insert into " + detail + "(DetailGUID,DingGUID,PModel,PProductor,PPackage,PQuantity) values(newid(),'" +
           Guid(order, side) + "'," + model + "," + brand + ",'SOP8'," + std::to_string(quantity) + ")";
}

TEST_P(FollowedWritesTest, EveryWriteOfRowsIsFollowedAndGivesWhatAFreshRunGives) {
    const std::string buyHead = "update DingBuyOrder set ";
    // The entries act on what the earlier ones left, and several undo or complete one another:
    // order 7 gets a line and loses it, order 1 loses its audit and regains it, and the lines of
    // order 5 follow their head to key 8 one step later. Moving an entry can leave a later one
    // without rows to change.
    const struct {
        const char* what;
        std::string sql;
    } writes[] = {
        {"line added", Line('B', 0, "'LM105'", "NULL", 7)},
        {"line of a model no group had", Line('S', 2, "'LM999'", "'TI'", 3)},
        {"quantity changed", "update DingSellOrderDetail set PQuantity=PQuantity+100 where PModel='LM103'"},
        {"received quantity", "update DingBuyOrderDetail set RecvQuantity=2 where PModel='LM104'"},
        {"model changed: from one group to another",
         "update DingBuyOrderDetail set PModel='LM106' where PModel='LM107' and RecvQuantity is null"},
        {"brand from NULL to ''", "update DingBuyOrderDetail set PProductor='' where PProductor is null"},
        {"model made NULL", "update DingSellOrderDetail set PModel=NULL where PModel='LM108'"},
        {"line deleted", "delete from DingSellOrderDetail where PModel='LM101'"},
        {"line added to the order without lines", Line('B', 7, "'LM100'", "'TI'", 9)},
        {"every line of an order deleted", "delete from DingBuyOrderDetail where DingGUID='" + Guid(7, 'B') + "'"},
        {"line moved to another order",
         "update DingSellOrderDetail set DingGUID='" + Guid(5, 'S') + "' where DingGUID='" + Guid(0, 'S') +
             "' and PModel='LM104'"},
        {"order added with its lines",
         "insert into DingSellOrder(DingGUID,Audited,Finished,IsCanceled) values('" + Guid(9, 'S') + "',1,0,0) " +
             Line('S', 9, "'LM102'", "''", 40) + " " + Line('S', 9, "'LM110'", "NULL", 4)},
        {"audit taken back", buyHead + "Audited=0 where DingGUID='" + Guid(1, 'B') + "'"},
        {"audited again", buyHead + "Audited=1 where DingGUID='" + Guid(1, 'B') + "'"},
        {"audit made NULL", buyHead + "Audited=NULL where DingGUID='" + Guid(3, 'B') + "'"},
        {"order finished", "update DingSellOrder set Finished=1 where DingGUID='" + Guid(2, 'S') + "'"},
        {"order cancelled", buyHead + "IsCanceled=1 where DingGUID='" + Guid(4, 'B') + "'"},
        {"cancel taken back", buyHead + "IsCanceled=NULL where DingGUID='" + Guid(4, 'B') + "'"},
        {"order head deleted, its lines left", "delete from DingSellOrder where DingGUID='" + Guid(4, 'S') + "'"},
        {"order head given another key", buyHead + "DingGUID='" + Guid(8, 'B') + "' where DingGUID='" + Guid(5, 'B') + "'"},
        {"lines follow the head's new key",
         "update DingBuyOrderDetail set DingGUID='" + Guid(8, 'B') + "' where DingGUID='" + Guid(5, 'B') + "'"},
        {"customer renamed", "update Customer set CompanyName='Renamed' where CompanyCode='C1'"},
        {"second customer of a code",
         "insert into Customer(CompanyCode,CompanyName,Phone) values('C2','Zeta','777')"},
        {"customer's code changed", "update Customer set CompanyCode='C0' where CompanyName='Zeta'"},
        {"customer deleted", "delete from Customer where CompanyCode='C1'"},
        {"several writes in one transaction",
         "begin tran " + Line('B', 2, "'LM109'", "'ST'", 11) + " update DingBuyOrder set Finished=1 where DingGUID='" +
             Guid(0, 'B') + "' delete from DingSellOrderDetail where PModel='LM111' commit"},
        {"a transaction rolled back",
         "begin tran update DingSellOrderDetail set PQuantity=0 rollback"},
    };
    // Every grouping is made here, before the first write, so that the loop can demand that none
    // is made again.
    for (const std::string& text : Texts()) reader->Query(text);
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        const std::uint64_t made = Made(), refreshed = Refreshes();
        writer->ExecuteBatch(w.sql);
        ExpectAllFresh();
        // An unchanged count shows that the right rows came from following the changed ones and
        // not from grouping the tables again.
        EXPECT_EQ(Made(), made) << "grouped anew";
        // A rollback leaves nothing to follow, so no refresh is asked for there; every other entry
        // must cause at least one.
        if (std::string(w.what) != "a transaction rolled back") EXPECT_GT(Refreshes(), refreshed);
    }
}

TEST_P(FollowedWritesTest, WritesOfWholeTablesAndSchemasGiveWhatAFreshRunGives) {
    const struct {
        const char* what;
        std::string sql;
    } writes[] = {
        {"all lines changed", "update DingSellOrderDetail set PQuantity=PQuantity*2"},
        {"table emptied", "truncate table DingSellOrderDetail"},
        {"lines again", Line('S', 1, "'LM100'", "'TI'", 5) + " " + Line('S', 3, "'LM101'", "NULL", 6)},
        {"column added", "alter table DingBuyOrder add Remark varchar(20) null"},
        {"index made", "create index ix_model on DingSellOrderDetail(PModel)"},
        {"table made anew",
         "drop table DingBuyOrderDetail create table DingBuyOrderDetail(DetailGUID uniqueidentifier primary key, "
         "DingGUID uniqueidentifier null, PModel varchar(50) null, PProductor varchar(30) null, PPackage varchar(30) "
         "null, PProductDate varchar(20) null, PQuantity int null, RecvQuantity int null) " +
             Line('B', 0, "'LM105'", "NULL", 7)},
        {"a line after it", Line('B', 1, "'LM106'", "'TI'", 8)},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        // The texts run before each write so that there are kept rows the write could make stale.
        // Only the rows are compared here, not the counters: whether a change of a whole table is
        // followed or grouped anew is left open.
        for (const std::string& text : Texts()) reader->Query(text);
        writer->ExecuteBatch(w.sql);
        ExpectAllFresh();
    }
}

// More changed rows than a transaction notes one by one: the groupings are
// made anew, and right.
TEST_P(FollowedWritesTest, ATransactionBeyondTheNotedRowsIsGroupedAnew) {
    for (const std::string& text : Texts()) reader->Query(text);
    const std::uint64_t made = Made();
    writer->RunInTransaction([&](Session& t) {
        std::string batch;
        // The bound is inclusive, so the transaction adds one row more than kMaxRowsPerTable to a
        // single table.
        for (std::size_t i = 0; i <= ChangeLog::kMaxRowsPerTable; ++i) {
            batch += Line('B', static_cast<int>(i % 6), "'LM10" + std::to_string(i % 10) + "'", "'TI'", 1) + "\n";
            // Sends 500 inserts at a time, first at i = 499; the call after the loop sends the
            // rows that remain. All batches belong to the one transaction, so their rows count
            // together.
            if (i % 500 == 499) {
                t.ExecuteBatch(batch);
                batch.clear();
            }
        }
        t.ExecuteBatch(batch);
    });
    ExpectAllFresh();
    // Passing the limit must show up as at least one grouping made anew; right rows alone would
    // not tell the two ways apart.
    EXPECT_GT(Made(), made);
}

INSTANTIATE_TEST_SUITE_P(Plain, FollowedWritesTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(ThroughIndexTriggers, FollowedWritesTest, ::testing::Values(true));

// Another session's open transaction: its changes count only once it
// commits, and not at all when it rolls back; the reader follows both
// without grouping anew.
TEST_F(KeptResultsTest, OtherSessionsCommitsAndRollbacksAreFollowed) {
    const std::string search = StockSearch("LM1");
    SearchTwice(search);
    const std::uint64_t made = Made();
    const std::vector<std::string> committed = Fresh(search);
    // Each outcome comes twice, so a rollback is also tested after a commit has been followed, and
    // a commit after a rollback.
    for (bool commit : {false, true, false, true}) {
        writer->Begin();
        writer->Execute("update DingBuyOrderDetail set PQuantity=PQuantity+1000 where PModel='LM100'");
        writer->Execute("update DingSellOrder set Audited=0 where DingGUID='" + Guid(1, 'S') + "'");
        // The transaction is still open here: the backup behind Fresh holds committed data only,
        // and the reader must agree with it.
        EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
        if (commit)
            writer->Commit();
        else
            writer->Rollback();
        EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
        // Sets the order back to audited, so that the next round's update to 0 is a real change
        // again. After a rollback it writes the value already there.
        writer->Execute("update DingSellOrder set Audited=1 where DingGUID='" + Guid(1, 'S') + "'");
        EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
    }
    // The two committed rounds added 2000 to each LM100 buy line, so the search must have moved
    // away from its first result.
    EXPECT_NE(Fresh(search), committed);
    EXPECT_EQ(Made(), made);
}

// A session's own transaction groups anew and sees its own writes; once it
// commits, its kept groupings follow them.
TEST_F(KeptResultsTest, ASessionsOwnTransactionSeesItsWritesAndIsFollowedOnceCommitted) {
    const std::string search = StockSearch("LM1");
    SearchTwice(search);
    reader->Begin();
    reader->Execute("update DingBuyOrderDetail set PQuantity=PQuantity+7 where PModel='LM100'");
    reader->Execute(Line('S', 3, "'LM104'", "'ST'", 70));
    const std::vector<std::string> inside = Lines(reader->Query(search));
    // The copy lacks the uncommitted writes, so a difference shows that the session did see its
    // own.
    EXPECT_NE(inside, Fresh(search));
    reader->Commit();
    // After the commit a fresh copy must give just what the session saw inside its transaction.
    EXPECT_EQ(Fresh(search), inside);
    // Taken after the commit, so groupings made inside the transaction do not count; the search
    // that follows may only bring kept rows up to date.
    const std::uint64_t made = Made();
    EXPECT_EQ(Lines(reader->Query(search)), inside);
    EXPECT_EQ(Made(), made);
}

// Four sessions search on their own threads while three others write rows
// of orders and customers, each write a transaction that keeps a stock
// row's quantity equal to its open order quantity: every search sees the
// two equal, and after the writes every session gives what a fresh run
// gives.
TEST_F(KeptResultsTest, ManyThreadsReadWhileOthersWrite) {
    std::vector<std::string> models;
    // One model for each writer: no two threads write the same pair of quantities, so they stay
    // equal in every committed state.
    for (int w = 0; w < 3; ++w) models.push_back("LX9" + std::to_string(w));
    for (const auto& m : models)
        writer->ExecuteBatch("insert into Stock(PModel,PProductor,PPackage,PQuantity,UpdateTime) values('" + m +
                             "','TI','SOP8',1,getdate()) " + Line('B', 0, "'" + m + "'", "'TI'", 1));
    const std::string search = StockSearch("LX9");
    // Counts the writers still at work; the readers stop when it reaches zero.
    std::atomic<int> writing{3};
    std::atomic<int> torn{0}, searches{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 3; ++w)
        threads.emplace_back([&, w] {
            // Every writer thread opens a session of its own and shares only the database. The
            // loop index w is captured by value, because the loop goes on while the thread starts.
            auto session = db->OpenSession();
            const std::string& m = models[static_cast<std::size_t>(w)];
            for (int k = 2; k <= 60; ++k) {
                session->RunInTransaction([&](Session& t) {
                    t.Execute("update Stock set PQuantity=" + std::to_string(k) + " where PModel='" + m + "'");
                    t.Execute("update DingBuyOrderDetail set PQuantity=" + std::to_string(k) + " where PModel='" + m +
                              "'");
                    // Rows that come and go besides.
                    t.Execute(Line('S', k % 6, "'LM10" + std::to_string(k % 10) + "'", "NULL", k));
                    // Deletes by quantity alone, so lines of other writers and of the first
                    // filling go too: k = 9 removes quantity 7. Only the sell side is touched,
                    // which leaves the compared buy quantities as they are.
                    if (k % 3 == 0) t.Execute("delete from DingSellOrderDetail where PQuantity=" + std::to_string(k - 2));
                    if (k % 7 == 0)
                        t.Execute("update DingSellOrder set Audited=" + std::to_string(k % 2) + " where DingGUID='" +
                                  Guid(k % 6, 'S') + "'");
                    if (k % 5 == 0)
                        t.Execute("update Customer set Phone='" + std::to_string(k) + "' where CompanyCode='C" +
                                  std::to_string(w) + "'");
                });
            }
            --writing;
        });
    // Opened on the main thread and kept in the vector, so the same sessions, with whatever they
    // kept during the writes, are checked again after the threads have ended.
    std::vector<std::unique_ptr<Session>> readers;
    for (int r = 0; r < 4; ++r) readers.push_back(db->OpenSession());
    for (int r = 0; r < 4; ++r)
        threads.emplace_back([&, r] {
            Session& session = *readers[static_cast<std::size_t>(r)];
            while (writing > 0) {
                const ResultSet rows = session.Query(search);
                ++searches;
                // A missing or repeated row counts as torn, just like two quantities that differ.
                if (rows.rows.size() != models.size()) ++torn;
                for (const auto& row : rows.rows)
                    if (row[5].ToString() != row[7].ToString()) ++torn;
                // The sell side changes all the time through the other writes. Its rows are not
                // compared here, but reading them keeps this grouping in use until the check at
                // the end.
                session.Query(Groupings()[1]);
            }
        });
    // The threads use local variables by reference, so all of them must end before the counters
    // are read and before the test returns.
    for (auto& t : threads) t.join();
    EXPECT_EQ(torn, 0) << "of " << searches << " searches";
    for (auto& session : readers) {
        // No writes happen any more, so each reader's kept rows can be compared with one settled
        // state.
        EXPECT_EQ(Lines(session->Query(search)), Fresh(search));
        for (const std::string& text : Groupings()) EXPECT_EQ(Lines(session->Query(text)), Fresh(text)) << text;
    }
}

class KeptResultsSharedFileTest : public KeptResultsTest {
protected:
    // With heldByProcess false the database may not assume that every write passes through it.
    void SetUp() override { Open(false); }
};

// A file that other programs may open: their commits count as well.
TEST_F(KeptResultsSharedFileTest, AnotherConnectionsCommitCounts) {
    const std::string search = StockSearch("LM1");
    SearchTwice(search);
    DatabaseOptions options;
    options.keptResultRows = 0;
    // A second Database object on the same file, with no session in common with db. Its commit
    // reaches db only through the file, so the reader has to notice there that its kept rows are
    // out of date.
    auto other = Database::Open(path, false, options);
    other->OpenSession()->Execute("update DingSellOrderDetail set PQuantity=PQuantity*3 where PModel='LM106'");
    EXPECT_EQ(Lines(reader->Query(search)), Fresh(search));
}

}  // namespace
}  // namespace tsql::testing
