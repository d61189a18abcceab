// The substring index: a search that it narrows finds exactly the rows that
// LIKE alone finds, over a table of patterns, after every kind of change,
// and on a database that had no index before it was opened.
#include "platform/tsql/tests/engine_fixture.h"

#include "platform/tsql/sqlite_functions.h"
#include "remotedata/text/sql_value.h"
#include "testing/parts.h"

#include <sqlite3.h>

namespace tsql::testing {
namespace {

const std::vector<SearchColumn> kIndexed = {{"Stock", "Pmodel"}, {"Stock", "ReplaceModel"}};

// Models beside the real part numbers: case and width variants, Chinese,
// trailing blanks, the wildcard and quote characters.
const char* const kOddModels[] = {
    "LM358DR",   "lm358dr", "Lm358 ",    "LM358  X", "电阻器件10K", "贴片电阻器", "ＡＢＣ123",
    "ａｂｃ123", "10%OFF",  "A_B_C",     "x[1]y358", "say \"hi\"",  "it's 358",   "358",
    "35",        "  358",   "中文358ab", "Ω-358-Ω",  "TAB\t358",
};

// Searches by substring, by suffix and prefix, with wildcards and classes,
// with fewer than three characters, and with the characters an index
// query has to quote.
const char* const kPatterns[] = {
    "%358%",
    "%lm358%",
    "%LM358%",
    "%Lm358 %",
    "%358 %",
    "%358",
    "358%",
    "%358  ",
    "%35%",
    "%3_8%",
    "%74%",
    "%ab%",
    "%阻器%",
    "%Ω-%",
    "%8 %",
    "%5_D%",
    "%8D%R%",
    "%LM3_8D%",
    "%[3]58%",
    "%[^x]358%",
    "%电阻器%",
    "%阻器件%",
    "%ａｂｃ%",
    "%ABC%",
    "%abc1%",
    "%10[%]O%",
    "%A_B%",
    "%A[_]B%",
    "%\"hi%",
    "%'s 3%",
    "%x[1]y%",
    "%%%",
    "%",
    "",
    "___",
    "%74HC%",
    "%2N%",
    "%-358-%",
    "%AB%CD%",
    "%00%0%",
    "%\t358%",
    "SN74%595%",
    "%Ω-3%",
    "%中文%",
    "%文35%",
    // Broad: many rows of the real parts, and of the rows that
    // ReadsTheTableForABroadSearch widens.
    "%74L%",
    "%STM32%",
    "%100%",
    "%wide%",
    "%-WIDE",
};

class SearchIndexTest : public ::testing::Test {
protected:
    void SetUp() override { Open(kIndexed); }

    std::string Path() const { return (folder.Path() / "stock.db").string(); }

    void Open(const std::vector<SearchColumn>& columns) {
        s.reset();
        db.reset();
        DatabaseOptions options;
        options.searchColumns = columns;
        db = Database::Open(Path(), true, options);
        s = db->OpenSession();
    }

    void CreateAndFill(size_t parts) {
        s->ExecuteBatch(
            "create table Stock (StockID int identity(1,1), Pmodel varchar(50) null, ReplaceModel varchar(50) null,"
            " PQuantity int null, constraint PK_Stock primary key (StockID))\n"
            "create index IX_Stock_Pmodel on Stock (Pmodel)");
        const auto& all = svctest::RealParts();
        s->RunInTransaction([&](Session& t) {
            for (size_t i = 0; i < parts && i < all.size(); ++i)
                t.Execute("insert into Stock(Pmodel,ReplaceModel,PQuantity) values(" + rd::SqlQuoted(all[i].model) +
                          "," + (i % 7 == 0 ? rd::SqlQuoted(all[(i * 13) % all.size()].model) : "NULL") + "," +
                          std::to_string(i % 5) + ")");
            for (const char* m : kOddModels)
                t.Execute("insert into Stock(Pmodel,ReplaceModel) values(" + rd::SqlQuoted(m) + "," + rd::SqlQuoted(m) +
                          ")");
            t.Execute("insert into Stock(Pmodel,ReplaceModel) values(NULL, 'LM358N')");
        });
    }

    std::vector<std::int64_t> Ids(const std::string& sql) {
        std::vector<std::int64_t> ids;
        for (const auto& row : s->Query(sql).rows) ids.push_back(row[0].integer);
        return ids;
    }

    // Every pattern, in every form a search takes, against the same search
    // that no index can narrow (LIKE on an expression).
    void ExpectSameRows(const std::string& phase) {
        for (const char* pattern : kPatterns) {
            const std::string p = rd::SqlQuoted(pattern);
            const auto plain = Ids("select StockID from Stock where Pmodel+'' like " + p + " order by StockID");
            const std::pair<const char*, std::string> forms[] = {
                {"column", "select StockID from Stock where Pmodel like " + p + " order by StockID"},
                {"alias", "select s.StockID from Stock s where s.Pmodel like " + p + " order by 1"},
                {"derived table",
                 "select StockID from (select stock.* from Stock left join (select 1 as one) o on "
                 "1=0) st where st.Pmodel like " +
                     p + " order by StockID"},
                {"negated", "select StockID from Stock where not (Pmodel not like " + p + ") order by StockID"},
            };
            for (const auto& [form, sql] : forms)
                EXPECT_EQ(Ids(sql), plain) << phase << ", " << form << ": " << pattern;
            // Derived tables that do not pass rows through one by one.
            for (const char* from :
                 {"(select StockID, Pmodel from Stock union all select StockID, ReplaceModel from Stock)",
                  "(select distinct StockID % 50 as StockID, Pmodel from Stock)"}) {
                const std::string head = std::string("select StockID from ") + from + " u where u.Pmodel";
                EXPECT_EQ(Ids(head + " like " + p + " order by 1"), Ids(head + "+'' like " + p + " order by 1"))
                    << phase << ", " << from << ": " << pattern;
            }
            EXPECT_EQ(Ids("select StockID from Stock where Pmodel like " + p + " or ReplaceModel like " + p +
                          " order by StockID"),
                      Ids("select StockID from Stock where Pmodel+'' like " + p + " or ReplaceModel+'' like " + p +
                          " order by StockID"))
                << phase << ", model or substitute: " << pattern;
        }
    }

    // The rows noted for the indexes and not yet taken in, read beside the engine.
    std::int64_t PendingNotes() {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(Path().c_str(), &raw), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(raw, "SELECT count(*) FROM tsql_search_pending", -1, &q, nullptr);
        std::int64_t n = q && sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
        sqlite3_finalize(q);
        sqlite3_close(raw);
        return n;
    }

    // Runs raw SQL on the file, as a tool beside the engine would.
    void Raw(const std::string& sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &raw), SQLITE_OK);
        ConfigureConnection(raw, nullptr);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(raw);
    }

    TempFolder folder;
    std::shared_ptr<Database> db;
    std::unique_ptr<Session> s;
};

TEST_F(SearchIndexTest, SearchesFindWhatLikeAloneFinds) {
    CreateAndFill(3000);
    ExpectSameRows("filled");
    // Not a vacuous comparison: the rows that contain "358" number more
    // than the odd models hold.
    EXPECT_GT(Ids("select StockID from Stock where Pmodel like '%358%'").size(), 12u);
}

// A row that the index no longer holds is not found: searches do go
// through the index (its pieces of three, or its pairs for a pattern with
// two literal characters in a row), and LIKE alone still finds the row.
TEST_F(SearchIndexTest, TheIndexNarrowsTheSearch) {
    CreateAndFill(300);
    const struct {
        const char* pattern;
        const char* table;
        const char* function;
    } cases[] = {{"%LM358%", "tsql_search_1_2", "tsql_search_key"},
                 {"%M3%", "tsql_search_1_2_pairs", "tsql_search_pairs"},
                 {"%8D%", "tsql_search_1_2_pairs", "tsql_search_pairs"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string sql = std::string("select count(*) from Stock where Pmodel like '") + c.pattern + "'";
        const std::int64_t found = s->Query(sql).rows[0][0].integer;
        ASSERT_GE(found, 2);  // LM358DR, lm358dr, ...
        Raw(std::string("INSERT INTO ") + c.table + "(" + c.table + ",rowid,k) SELECT 'delete',StockID," + c.function +
            "(Pmodel) FROM Stock WHERE Pmodel='LM358DR' COLLATE BINARY");
        EXPECT_EQ(s->Query(sql).rows[0][0].integer, found - 1);
        EXPECT_EQ(s->Query(std::string("select count(*) from Stock where Pmodel+'' like '") + c.pattern + "'")
                      .rows[0][0]
                      .integer,
                  found);
        Raw(std::string("INSERT INTO ") + c.table + "(rowid,k) SELECT StockID," + c.function +
            "(Pmodel) FROM Stock WHERE Pmodel='LM358DR' COLLATE BINARY");
    }
}

// A search whose pattern the index finds in many rows reads the table
// instead, and a narrow one still takes the index: the index is made to miss
// a row of each, which only the table read finds.
TEST_F(SearchIndexTest, ReadsTheTableForABroadSearch) {
    CreateAndFill(300);
    s->Execute("update Stock set Pmodel=Pmodel+'-WIDE' where StockID % 3 = 0 and Pmodel<>'LM358DR'");
    ExpectSameRows("a third of the rows widened");
    const std::string narrow = "select count(*) from Stock where Pmodel like '%LM358%'",
                      broad = "select count(*) from Stock where Pmodel like '%WIDE%'";
    const std::int64_t narrowFound = s->Query(narrow).rows[0][0].integer,
                       broadFound = s->Query(broad).rows[0][0].integer;
    ASSERT_GE(narrowFound, 4);
    ASSERT_GE(broadFound, 100);
    Raw("INSERT INTO tsql_search_1_2(tsql_search_1_2,rowid,k) SELECT 'delete',StockID,tsql_search_key(Pmodel)"
        " FROM Stock WHERE Pmodel='LM358DR' COLLATE BINARY OR StockID=3");
    EXPECT_EQ(s->Query(narrow).rows[0][0].integer, narrowFound - 1);
    EXPECT_EQ(s->Query(broad).rows[0][0].integer, broadFound);
    // Both in one statement: together they are broad.
    EXPECT_EQ(
        s->Query("select count(*) from Stock where Pmodel like '%WIDE%' or Pmodel like '%LM358%'").rows[0][0].integer,
        s->Query("select count(*) from Stock where Pmodel+'' like '%WIDE%' or Pmodel+'' like '%LM358%'")
            .rows[0][0]
            .integer);
    // The rows a transaction notes count too: narrow before, broad after.
    s->Begin();
    s->Execute("update Stock set Pmodel='LM358-'+convert(varchar(10),StockID) where StockID % 3 = 2");
    EXPECT_EQ(s->Query(narrow).rows[0][0].integer,
              s->Query("select count(*) from Stock where Pmodel+'' like '%LM358%'").rows[0][0].integer);
    s->Rollback();
}

TEST_F(SearchIndexTest, ChangesKeepTheIndexExact) {
    CreateAndFill(2000);
    s->ExecuteBatch(
        "insert into Stock(Pmodel) values('NEW358X')\n"
        "insert into Stock(Pmodel,ReplaceModel) select Pmodel+'-B', ReplaceModel from Stock where StockID<=50\n"
        "update Stock set Pmodel='lm358dr' where Pmodel='LM358DR'\n"  // a change of case only
        "update Stock set Pmodel='Lm358' where Pmodel='Lm358 '\n"     // of trailing blanks only
        "update Stock set Pmodel='358 ' where Pmodel='358'\n"         // a blank more: a new piece "58 "
        "update Stock set Pmodel=NULL where StockID % 11 = 0\n"
        "update Stock set Pmodel='ABC358' where Pmodel is null and StockID % 2 = 0\n"
        "update Stock set ReplaceModel=Pmodel where ReplaceModel is null and StockID % 3 = 0\n"
        "delete from Stock where StockID % 13 = 0\n"
        "delete from Stock where Pmodel like '%74HC%'");
    // Each change outside a transaction took its notes in with it.
    EXPECT_EQ(PendingNotes(), 0);
    ExpectSameRows("after inserts, updates and deletes");
    // Rows changed again and again before their index takes them in.
    s->ExecuteBatch(
        "begin tran\n"
        "update Stock set Pmodel='TWICE358A' where StockID<=30\n"
        "update Stock set Pmodel='TWICE358B' where StockID<=30\n"
        "update Stock set Pmodel='358TWICE' where StockID<=15\n"
        "delete from Stock where StockID between 28 and 29\n"
        "commit");
    EXPECT_EQ(PendingNotes(), 0);
    for (const char* pattern : {"%TWICE358B%", "%358TWICE%", "%WICE358A%"}) {
        const std::string p = rd::SqlQuoted(pattern);
        EXPECT_EQ(Ids("select StockID from Stock where Pmodel like " + p + " order by 1"),
                  Ids("select StockID from Stock where Pmodel+'' like " + p + " order by 1"))
            << pattern;
    }
    ExpectSameRows("after rows changed twice");

    // A rolled back transaction leaves the index as it found it.
    s->ExecuteBatch(
        "begin tran\n"
        "insert into Stock(Pmodel) values('GONE358')\n"
        "update Stock set Pmodel='GONE358' where StockID % 17 = 0\n"
        "delete from Stock where Pmodel like '%2N%'\n"
        "rollback");
    EXPECT_EQ(Ids("select StockID from Stock where Pmodel like '%GONE3%'").size(), 0u);
    // A statement list that fails on its last line: all or nothing.
    EXPECT_THROW(s->RunInTransaction([](Session& t) {
        t.Execute("update Stock set Pmodel='HALF358' where StockID % 19 = 0");
        t.Execute("insert into Stock(Pmodel) values('THIS MODEL IS FAR TOO LONG FOR A COLUMN OF FIFTY CHARACTERS')");
    }),
                 Error);
    // A failing statement inside an open transaction takes its own changes
    // back, the others stay.
    s->Execute("update Stock set Pmodel='S'+convert(varchar(5),StockID) where StockID<=5");
    s->Begin();
    s->Execute("insert into Stock(Pmodel) values('KEPT358')");
    ExpectSameRows("inside a transaction");
    // The first rows take the longer model, a later one does not fit.
    EXPECT_THROW(
        s->Execute(
            "update Stock set Pmodel=Pmodel+'-LOST358-LOST358-LOST358-LOST358-LOST358-LOST358' where StockID<=20"),
        Error);
    s->Commit();
    EXPECT_EQ(Ids("select StockID from Stock where Pmodel like '%HALF35%' or Pmodel like '%LOST35%'").size(), 0u);
    EXPECT_EQ(Ids("select StockID from Stock where Pmodel like '%KEPT35%'").size(), 1u);
    ExpectSameRows("after rollbacks");
}

TEST_F(SearchIndexTest, AnExistingDatabaseGetsItsIndexWhenOpened) {
    Open({});
    CreateAndFill(2000);
    s->ExecuteBatch("update Stock set Pmodel=Pmodel+'Z' where StockID % 5 = 0");
    Open(kIndexed);
    ExpectSameRows("index built at open");
    // Opened again, it is kept; no longer listed, it is dropped.
    Open(kIndexed);
    s->Execute("insert into Stock(Pmodel) values('AFTER358')");
    ExpectSameRows("reopened");
    Open({{"Stock", "ReplaceModel"}});
    ExpectSameRows("one column listed");
    Open(kIndexed);
    ExpectSameRows("listed again");
}

TEST_F(SearchIndexTest, OtherSessionsAndSchemaChangesKeepTheIndex) {
    auto other = db->OpenSession();  // opened before the table exists
    CreateAndFill(500);
    other->Execute("insert into Stock(Pmodel) values('OTHER358')");
    ExpectSameRows("written by a session opened earlier");
    Raw("INSERT INTO Stock(Pmodel) VALUES('RAW358'); UPDATE Stock SET Pmodel='raw358' WHERE StockID=2");
    ExpectSameRows("written beside the engine");
    s->Execute("update Stock set PQuantity=1 where StockID=1");  // a write moves the notes into the index
    ExpectSameRows("notes taken in");
    s->ExecuteBatch("alter table Stock add Memo varchar(20) null");
    other->Execute("update Stock set Memo='x', Pmodel='MEMO358' where StockID=3");
    ExpectSameRows("after a column was added");
    s->ExecuteBatch("alter table Stock drop column ReplaceModel");
    other->Execute("insert into Stock(Pmodel) values('DROP358')");
    EXPECT_EQ(Ids("select StockID from Stock where Pmodel like '%DROP358%'").size(), 1u);
    s->ExecuteBatch("drop table Stock");
    CreateAndFill(100);
    other->Execute("insert into Stock(Pmodel) values('AGAIN358')");
    ExpectSameRows("table created again");
    // A schema change that fails leaves the triggers in place.
    EXPECT_THROW(s->ExecuteBatch("alter table Stock drop column Pmodel"), Error);
    s->Execute("insert into Stock(Pmodel) values('STILL358')");
    ExpectSameRows("after a failed schema change");
}

TEST_F(SearchIndexTest, TheIndexStaysOutOfClientsSight) {
    CreateAndFill(10);
    EXPECT_EQ(s->Query("select name from sysobjects where name like 'tsql%'").rows.size(), 0u);
    EXPECT_EQ(s->Query("select name from syscolumns where name='k'").rows.size(), 0u);
    try {
        s->Query("select * from tsql_search");
        ADD_FAILURE() << "the registry is visible";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 208);
    }
    EXPECT_THROW(s->ExecuteBatch("create table tsql_search_1_2 (a int)"), Error);
    // A backup carries the index; the copy opens and searches as the original.
    const std::string copy = (folder.Path() / "copy.db").string();
    db->Backup(copy);
    auto restored = Database::Open(copy, false, [] {
        DatabaseOptions o;
        o.searchColumns = kIndexed;
        return o;
    }());
    EXPECT_EQ(restored->OpenSession()->Query("select count(*) from Stock where Pmodel like '%358%'").rows[0][0].integer,
              s->Query("select count(*) from Stock where Pmodel like '%358%'").rows[0][0].integer);
}

}  // namespace
}  // namespace tsql::testing
