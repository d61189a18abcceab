// Rows handed over as SQLite reads them are Query's rows, statement by
// statement, and a reader that stops half way leaves the session as it was.
#include "platform/tsql/tests/engine_fixture.h"

#include "platform/tsql/row_stream.h"

#include <stdexcept>

namespace tsql::testing {
namespace {

// Records what a streamed text hands over: per Begin the column names and
// the rows as values.
struct Recorder : RowSink {
    std::vector<ResultSet> sets;
    int stopAtRow = -1;
    int rowsSeen = 0;

    void Begin(const std::vector<Column>& columns) override { sets.emplace_back().columns = columns; }
    void Row(const RowView& row) override {
        if (rowsSeen++ == stopAtRow) throw std::runtime_error("reader stopped");
        std::vector<Value> values;
        for (std::size_t i = 0; i < row.Width(); ++i) values.push_back(row.Cell(i).ToValue());
        sets.back().rows.push_back(std::move(values));
    }
};

class RowStreamTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        s->ExecuteBatch(
            "create table T (ID int identity(1,1) not null, Name varchar(20) null, Price decimal(18,4) null,"
            " Ratio float null, Made datetime null, Code uniqueidentifier null, Raw varbinary(8) null)"
            " insert into T(Name,Price,Ratio,Made,Code,Raw) values('LM358',12.5,0.25,'2024-02-29 13:45:10.123',"
            "'6f9619ff-8b86-d011-b42d-00c04fc964ff',0x00FF)"
            " insert into T(Name) values(null)"
            " insert into T(Name,Price) values('NE555',-0.0001)");
    }
};

TEST_F(RowStreamTest, EachStatementsRowsFollowItsBeginAndTheLastAreQuerysResult) {
    struct Case {
        const char* sql;
        std::size_t sets;  // Begins
    };
    const Case cases[] = {
        {"select * from T order by ID", 1},
        {"select * from T where 1 = 0", 1},
        {"select Name from T where ID = 1 select ID, Code, Made from T order by ID desc", 2},
        {"select * from T order by ID update T set Ratio = 1 where 1 = 0", 1},
        {"if exists (select * from T where Name = 'LM358') select Price from T else select Ratio from T", 1},
        {"update T set Ratio = Ratio where 1 = 0", 0},
    };
    for (const Case& c : cases) {
        Recorder r;
        s->Stream(c.sql, r);
        ASSERT_EQ(r.sets.size(), c.sets) << c.sql;
        const ResultSet query = s->Query(c.sql);
        if (c.sets == 0) {
            EXPECT_TRUE(query.columns.empty()) << c.sql;
            continue;
        }
        const ResultSet& last = r.sets.back();
        ASSERT_EQ(last.columns.size(), query.columns.size()) << c.sql;
        for (std::size_t i = 0; i < last.columns.size(); ++i)
            EXPECT_EQ(last.columns[i].name, query.columns[i].name) << c.sql;
        EXPECT_EQ(last.rows, query.rows) << c.sql;
    }
}

TEST_F(RowStreamTest, CellsHaveTheKindsAndFormsOfQuerysValues) {
    Recorder r;
    s->Stream("select Name, Price, Ratio, Made, Code, Raw from T where ID = 1", r);
    ASSERT_EQ(r.sets.size(), 1u);
    ASSERT_EQ(r.sets[0].rows.size(), 1u);
    const std::vector<Value>& row = r.sets[0].rows[0];
    EXPECT_EQ(row[0], Value::Str("LM358"));
    EXPECT_EQ(row[1], Value::Dec(125000, 4));
    EXPECT_EQ(row[2], Value::Flt(0.25));
    EXPECT_EQ(row[3], Value::Str("2024-02-29 13:45:10.123"));
    EXPECT_EQ(row[4], Value::Str("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    EXPECT_EQ(row[5], Value::Bytes(std::string("\x00\xFF", 2)));
}

TEST_F(RowStreamTest, AReaderThatStopsHalfWayLeavesTheSessionFree) {
    Recorder r;
    r.stopAtRow = 1;
    EXPECT_THROW(s->Stream("select * from T order by ID", r), std::runtime_error);
    // A statement still reading would hold the table: it could not be
    // dropped on this connection.
    s->ExecuteBatch("drop table T");
    EXPECT_EQ(ErrorNumber("select * from T"), 208);
}

TEST_F(RowStreamTest, AFailureInALaterRowThrowsAsQueryDoes) {
    s->ExecuteBatch(
        "create table Q (ID int not null, Qty varchar(10) null)"
        " insert into Q values(1,'12') insert into Q values(2,'x7') insert into Q values(3,'5')");
    Recorder r;
    std::string streamed, queried;
    try {
        s->Stream("select ID, convert(int, Qty) as N from Q order by ID", r);
    } catch (const Error& e) {
        streamed = e.what();
    }
    try {
        s->Query("select ID, convert(int, Qty) as N from Q order by ID");
    } catch (const Error& e) {
        queried = e.what();
    }
    EXPECT_NE(streamed.find("x7"), std::string::npos) << streamed;
    EXPECT_EQ(streamed, queried);
    EXPECT_EQ(One("select count(*) from Q"), "3");
}

// A reader that takes rows by key (Query's result set, the service's packet)
// gets them unsorted with their keys; the order it makes must be the one
// SQLite's own ORDER BY gives (the Recorder above takes rows as SQLite sorts
// them). Every case ends on the unique ID, so that rows the first terms hold
// equal come in one order only: a key that told 'abc' from 'ABC  ' would
// put ID before the collation's ties and differ.
TEST_F(RowStreamTest, RowsOrderedByTheirKeysComeAsSqliteOrdersThem) {
    s->ExecuteBatch(
        "create table V (ID int not null, Name varchar(20) null, Big bigint null, Ratio float null,"
        " Made datetime null, Raw varbinary(8) null, Price decimal(18,4) null)");
    const char* names[] = {"'abc'",   "'ABC  '", "'abd'", "''",    "null",   "'ab'",   "N'中文'", "N'中'",
                           "N'Ａbc'", "'a b'",   "' a'",  "'a_b'", "'Zeta'", "'zeta'", "N'é'",    "'E'"};
    const char* bigs[] = {
        "9007199254740993", "9007199254740992", "-9223372036854775808", "9223372036854775807", "0", "-1", "null",
        "9007199254740994", "-9007199254740993"};
    const char* ratios[] = {"-0.0", "0.0", "1.5", "-1e300", "1e-300", "null", "2.0", "-1.5"};
    const char* mades[] = {"'2024-02-29 13:45:10.123'", "'2024-02-29 13:45:10.120'", "null", "'1900-01-01'",
                           "'9999-12-31 23:59:59.997'"};
    const char* raws[] = {"0x00", "0x0000", "0x", "0x00FF", "0xFF", "null", "0x01"};
    const char* prices[] = {"-0.0001", "0", "12.5", "null", "12.50", "-12.5"};
    std::string fill;
    for (int id = 1; id <= 60; ++id)
        fill += "insert into V values(" + std::to_string(id) + "," + names[id % 16] + "," + bigs[id % 9] + "," +
                ratios[id % 8] + "," + mades[id % 5] + "," + raws[id % 7] + "," + prices[id % 6] + ") ";
    s->ExecuteBatch(fill);
    const char* orders[] = {
        "Name, ID",       "Name desc, ID",       "Big, ID", "Big desc, ID desc", "Ratio, ID",
        "Ratio desc, ID", "Made desc, Name, ID", "Raw, ID", "Raw desc, ID",      "Price, Name desc, ID",
        "2 desc, 1",      "Alias, ID",
    };
    for (const char* order : orders) {
        const std::string sql =
            std::string("select ID, Name, Big, Ratio, Made, Raw, Price, Name as Alias from V order by ") + order;
        Recorder sqlitesOrder;
        s->Stream(sql, sqlitesOrder);
        ASSERT_EQ(sqlitesOrder.sets.size(), 1u) << sql;
        const ResultSet byKey = s->Query(sql);
        ASSERT_EQ(byKey.rows.size(), 60u) << sql;
        std::vector<std::string> expected, got;
        for (const auto& row : sqlitesOrder.sets[0].rows) expected.push_back(row[0].ToString());
        for (const auto& row : byKey.rows) got.push_back(row[0].ToString());
        EXPECT_EQ(got, expected) << sql;
    }
}

}  // namespace
}  // namespace tsql::testing
