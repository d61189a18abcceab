// A query's result encoded straight from the engine's rows decodes to the
// dataset the client expects, value by value, and is byte for byte the
// packet the general encoder writes for that dataset.
#include "service/result_packet.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/data_packet.h"
#include "platform/tsql/engine.h"
#include "platform/tsql/row_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Checks the packets of svc::EncodeResultPacket and svc::QueryPacket against expected values and
// against each other. The fixture gives each test a new database file with one table T, whose
// columns cover the engine types under test. The first test compares decoded cells with literals;
// the streaming tests then take EncodeResultPacket as the yardstick for the packet that
// QueryPacket writes from the SQL text. The remaining tests cover a reused output string and a
// result without rows.
class ResultPacket : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side off each other's file; the
        // remove below clears one left by an earlier process with the same id.
        path_ = std::filesystem::temp_directory_path() / ("corva-result-packet-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(path_);
        db_ = tsql::Database::Open(path_.string(), true);
        session_ = db_->OpenSession();
        session_->ExecuteBatch(
            "create table T (ID int identity(1,1) not null, Flag bit null, Tiny tinyint null, Small smallint null,"
            " Big bigint null, Price decimal(18,4) null, Rate decimal(9,2) null, Cash money null, Ratio float null,"
            " Made datetime null, Code uniqueidentifier null, Name varchar(20) null, Note text null,"
            " Raw varbinary(10) null)");
    }
    void TearDown() override {
        // The session is released before the database it was opened on, and both before the file
        // is deleted.
        session_.reset();
        db_.reset();
        std::filesystem::remove(path_);
    }

    std::filesystem::path path_;
    std::shared_ptr<tsql::Database> db_;
    std::unique_ptr<tsql::Session> session_;
};

TEST_F(ResultPacket, EngineRowsDecodeToTheExpectedValues) {
    // The first row holds ordinary values and some limits, such as 255 for tinyint and a bigint
    // beyond 32 bits. The second has the smallest negative step of Price, empty texts and a
    // lower-case guid without braces. The third leaves every nullable column null.
    session_->ExecuteBatch(
        "insert into T(Flag,Tiny,Small,Big,Price,Rate,Cash,Ratio,Made,Code,Name,Note,Raw) values"
        " (1,255,-32768,9000000000,12.5,3.1,7.25,0.5,'2024-02-29 13:45:10.123',"
        " '{6F9619FF-8B86-D011-B42D-00C04FC964FF}','LM358 运放','备注',0x00FF10)"
        " insert into T(Flag,Tiny,Small,Big,Price,Rate,Cash,Ratio,Made,Code,Name,Note,Raw) values"
        " (0,0,32767,-1,-0.0001,0,0,-1e300,'1900-01-01','6f9619ff-8b86-d011-b42d-00c04fc964aa','','',0x)"
        " insert into T(Flag) values(null)");
    // The second column called Name clashes with the table's own and comes back as Name_1.
    tsql::ResultSet rs = session_->Query("select *, Price * 2 as Twice, 'x' as Name from T order by ID");
    const std::string packet = svc::EncodeResultPacket(rs);
    rd::DataPacket decoded = rd::DecodeDataPacket(packet);
    ASSERT_EQ(decoded.rows.size(), 3u);

    // Columns: ID Flag Tiny Small Big Price Rate Cash Ratio Made Code Name Note Raw Twice Name_1
    const rd::DataRow& a = decoded.rows[0];
    EXPECT_EQ(a[0].int32(), 1);
    EXPECT_TRUE(a[1].boolean());
    EXPECT_EQ(a[2].int32(), 255);
    EXPECT_EQ(a[3].int32(), -32768);
    EXPECT_EQ(a[4].int64(), 9000000000LL);
    // Decimals travel as whole units of the column's last place: 12.5 with four places is 125000,
    // 3.1 with two is 310, and money has four places, so 7.25 is 72500.
    EXPECT_EQ(a[5].decimal().units, 125000);
    EXPECT_EQ(a[6].decimal().units, 310);
    EXPECT_EQ(a[7].decimal().units, 72500);
    EXPECT_EQ(a[8].dbl(), 0.5);
    EXPECT_EQ(a[9].dateTime(), rd::DateTime::FromParts(2024, 2, 29, 13, 45, 10, 123));
    EXPECT_EQ(a[10].guid(), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    EXPECT_EQ(a[11].text(), "LM358 运放");
    EXPECT_EQ(a[12].text(), "备注");
    // The length is given because the first byte is zero, which would otherwise end the literal at
    // once.
    EXPECT_EQ(a[13].blob(), std::string("\x00\xFF\x10", 3));
    EXPECT_EQ(a[15].text(), "x");
    EXPECT_EQ(decoded.fields[15].name, "Name_1");

    const rd::DataRow& b = decoded.rows[1];
    EXPECT_FALSE(b[1].boolean());
    EXPECT_EQ(b[5].decimal().units, -1);
    EXPECT_EQ(b[8].dbl(), -1e300);
    EXPECT_EQ(b[9].dateTime(), rd::DateTime::FromParts(1900, 1, 1));
    // The guid comes back with braces and in upper case, however it was written in the insert.
    EXPECT_EQ(b[10].guid(), "{6F9619FF-8B86-D011-B42D-00C04FC964AA}");
    EXPECT_EQ(b[11].text(), "");
    // An empty text has to stay distinct from null, which text() alone does not show.
    EXPECT_FALSE(b[11].IsNull());

    const rd::DataRow& c = decoded.rows[2];
    EXPECT_TRUE(c[1].IsNull());
    // Stops before column 15, the constant 'x', which has a value in every row. Column 14, Price *
    // 2, is included because null times 2 is null.
    for (std::size_t i = 2; i < 15; ++i) EXPECT_TRUE(c[i].IsNull()) << decoded.fields[i].name;

    // The general encoder writes the same bytes for the decoded dataset,
    // and the client's dataset loads it.
    EXPECT_EQ(rd::EncodeDataPacket(decoded), packet);
    TClientDataSet ds;
    ds.LoadFromPacketBytes(packet);
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(ResultPacket, AStreamedQueryWritesThePacketOfItsResultSet) {
    session_->ExecuteBatch(
        "insert into T(Flag,Tiny,Small,Big,Price,Rate,Cash,Ratio,Made,Code,Name,Note,Raw) values"
        " (1,255,-32768,9000000000,12.5,3.1,7.25,0.5,'2024-02-29 13:45:10.123',"
        " '{6F9619FF-8B86-D011-B42D-00C04FC964FF}','LM358 运放','备注',0x00FF10)"
        " insert into T(Flag,Name,Made) values(0,'',' 1900-01-01 ')"
        " insert into T(Flag) values(null)");
    // The batches cover an unnamed column, a result without rows, two selects in a row, a branch,
    // an update after a select, an update with no select at all, and computed columns.
    const char* const cases[] = {
        "select *, Price * 2 as Twice, 'x' as Name, 1 from T order by ID",
        "select * from T where 1 = 0",
        "select Name from T select Made, Code, Raw from T order by ID desc",
        "if exists (select * from T where Tiny = 255) select Big, Cash from T else select Name from T",
        "select Price from T update T set Note = Note where 1 = 0",
        "update T set Note = Note where 1 = 0",
        "select convert(varchar(30), Made) as M, cast(Price as float) as P, Flag + 1 as F from T",
    };
    // Starts filled and is reused for each case, so a packet that were appended, or did not
    // replace the old bytes, would fail the comparison.
    std::string streamed = "left over from an earlier packet";
    for (const char* sql : cases) {
        svc::QueryPacket(*session_, sql, streamed);
        // Each batch runs twice, once streamed and once through Query. The updates match no row,
        // so both runs see the same data.
        EXPECT_TRUE(streamed == svc::EncodeResultPacket(session_->Query(sql))) << sql;
        EXPECT_NO_THROW(rd::DecodeDataPacket(streamed)) << sql;
    }
}

// The packet takes the rows of an ORDER BY unsorted and moves them into
// the order of their keys: rows of every width (NULLs, long and empty
// texts) must land whole, in the order SQLite's own sort gives.
TEST_F(ResultPacket, AnOrderedQuerysRowsLandWholeInSqlitesOrder) {
    std::string fill;
    for (int i = 0; i < 40; ++i) {
        // Every fifth name is null, the others have i * 7 % 19 letters: 7 for i = 1, 18 for i = 8,
        // and none for i = 19, which gives an empty text. The longest still fits varchar(20).
        const std::string name =
            i % 5 == 0 ? "null" : "'" + std::string(static_cast<std::size_t>(i * 7 % 19), 'a' + i % 3) + "'";
        // Prices repeat after 4 rows and months after 9, so the sort keys have ties. The month
        // stays between 1 and 9 because the literal before it already supplies the leading 0.
        fill += "insert into T(Name,Price,Made,Note) values(" + name + "," + std::to_string(i % 4) + ".5,'2024-0" +
                std::to_string(1 + i % 9) + "-01'," + (i % 3 ? "'note " + std::to_string(i) + "'" : "null") + ") ";
    }
    session_->ExecuteBatch(fill);
    // Rows as SQLite sorts them: a reader that does not order by key.
    struct AsSqliteSorts : tsql::RowSink {
        tsql::ResultSet result;
        void Begin(const std::vector<tsql::Column>& columns) override {
            result.columns = columns;
            result.rows.clear();
        }
        // Turns each cell into a value of its own, so that the result can be encoded after Stream
        // has returned.
        void Row(const tsql::RowView& row) override {
            auto& values = result.rows.emplace_back();
            for (std::size_t i = 0; i < row.Width(); ++i) values.push_back(row.Cell(i).ToValue());
        }
    };
    // Each ordering ends with ID, which is unique, so rows with equal keys have just one right
    // order and the packets can be compared byte for byte.
    const char* const cases[] = {
        "select ID, Name, Price, Made, Note from T order by Name desc, ID",
        "select * from T order by Made, Price desc, ID",
        "select Note, ID from T order by 1, 2 desc",
    };
    std::string streamed;
    for (const char* sql : cases) {
        AsSqliteSorts sorted;
        session_->Stream(sql, sorted);
        svc::QueryPacket(*session_, sql, streamed);
        EXPECT_TRUE(streamed == svc::EncodeResultPacket(sorted.result)) << sql;
    }
}

TEST_F(ResultPacket, AReusedBufferHoldsOnlyTheLatestPacket) {
    session_->ExecuteBatch("insert into T(Name) values('first') insert into T(Name) values('second')");
    std::string buffer;
    svc::EncodeResultPacket(session_->Query("select ID, Name from T"), buffer);
    // The second result is smaller, with one row and one column against two of each, so bytes left
    // from the first packet would show at the end.
    svc::EncodeResultPacket(session_->Query("select Name from T where ID = 2"), buffer);
    rd::DataPacket decoded = rd::DecodeDataPacket(buffer);
    ASSERT_EQ(decoded.rows.size(), 1u);
    EXPECT_EQ(decoded.rows[0][0].text(), "second");
    EXPECT_EQ(buffer, svc::EncodeResultPacket(session_->Query("select Name from T where ID = 2")));
}

TEST_F(ResultPacket, AnEmptyResultKeepsItsColumns) {
    rd::DataPacket decoded = rd::DecodeDataPacket(svc::EncodeResultPacket(session_->Query("select ID, Made from T")));
    ASSERT_EQ(decoded.fields.size(), 2u);
    // With no row to look at, the type has to come from the column itself.
    EXPECT_EQ(decoded.fields[1].type, rd::FieldType::DateTime);
    EXPECT_TRUE(decoded.rows.empty());
}

}  // namespace
