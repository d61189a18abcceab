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

}  // namespace
}  // namespace tsql::testing
