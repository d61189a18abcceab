// Values outside an integer column's type never reach the database, whatever
// expression made them; a value that an older database holds already is
// named when a read meets it, and the rest of the table stays readable.
#include "remotedata/dataset/data_packet.h"
#include "testing/service_fixture.h"
#include "testing/test_client.h"

#include <sqlite3.h>

namespace {

constexpr const char* kOverflow = "Arithmetic overflow error converting expression to data type ";

class IntegerRangeTest : public svctest::LoggedInServiceTest {
protected:
    void SetUp() override {
        LoggedInServiceTest::SetUp();
        Exec("create table tp (id int identity(1,1), a int, s smallint, t tinyint, b bigint, f float)");
        Exec("create table src (v int)");
        Exec("insert into src(v) values(-2147483648)");
        Exec("insert into src(v) values(2147483647)");
        Exec("insert into src(v) values(1)");
        Exec("insert into tp(a, s, t, b, f) values(7, 7, 7, 7, 7)");
    }
    std::int64_t Rows() { return Count("select count(*) from tp"); }
};

struct Shape {
    const char* sql;
    const char* type;  // in the message
};

TEST_F(IntegerRangeTest, EveryShapeOfAnOutOfRangeValueIsRefusedAndNothingIsStored) {
    const Shape shapes[] = {
        {"insert into tp(a) values(abs(-2147483648))", "int"},
        {"insert into tp(a) values(-2147483648 / -1)", "int"},
        {"insert into tp(a) values((select sum(v) from src where v > 0))", "int"},
        {"insert into tp(a) values((select abs(min(v)) from src))", "int"},
        {"insert into tp(a) values((select -min(v) from src))", "int"},
        {"insert into tp(a) values(isnull(null, 2147483648))", "int"},
        {"insert into tp(a) values(case when 1=1 then 2147483648 end)", "int"},
        {"insert into tp(a) values(coalesce(2147483648, 1))", "int"},
        {"insert into tp(a) values(floor(2147483648.5))", "int"},
        {"insert into tp(a) values(round(2147483647.5, 0))", "int"},
        {"insert into tp(a) values(ceiling(2147483647.1))", "int"},
        {"insert into tp(a) values(2147483647 + 1)", "int"},
        {"insert into tp(a) values(2147483648)", "int"},
        {"insert into tp(a) values(-2147483649)", "int"},
        {"insert into tp(a) values(cast(2147483648 as bigint))", "int"},
        {"insert into tp(a) values(1e10)", "int"},
        {"insert into tp(a) select max(v) + 1 from src", "int"},
        {"update tp set a = a * 1.0 * 400000000", "int"},
        {"insert into tp(s) values(abs(-32768))", "smallint"},
        {"insert into tp(s) values((select 32767) + 1)", "smallint"},
        {"insert into tp(s) values(32767 + 1)", "smallint"},
        {"insert into tp(t) values((select -1))", "tinyint"},
        {"update tp set t = t + 249", "tinyint"},
        {"insert into tp(b) values((select 1e19))", "bigint"},
        {"update src set v = abs(v) where v < 0", "int"},
    };
    for (const Shape& shape : shapes) {
        std::string error;
        EXPECT_EQ(C().Exec(shape.sql, &error), -1) << shape.sql;
        EXPECT_NE(error.find(std::string(kOverflow) + shape.type + "."), std::string::npos)
            << shape.sql << ": " << error;
    }
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Count("select a from tp"), 7);
    EXPECT_EQ(Count("select min(v) from src"), -2147483648LL);
    std::string error;
    EXPECT_TRUE(C().Query("select * from tp", &error).has_value()) << error;
    EXPECT_TRUE(C().Query("select * from src", &error).has_value()) << error;
    // At the edges of the types the same expressions are stored.
    EXPECT_EQ(C().Exec("insert into tp(a, s, t, b) values(abs(-2147483647), abs(-32767), (select 255), (select 9e18))"),
              1);
    EXPECT_EQ(Count("select count(*) from tp where a = 2147483647 and s = 32767 and t = 255"), 1);
}

TEST_F(IntegerRangeTest, AFloatOverflowIsTheSameErrorInsteadOfAnInfinity) {
    for (const char* sql : {"select 1e308 * 10", "insert into tp(f) values(1e308 * 10)", "select 1e308 / 1e-10",
                            "update tp set f = f * 1e308 * 1e308"}) {
        std::string error;
        EXPECT_EQ(C().Exec(sql, &error), -1) << sql;
        EXPECT_NE(error.find(std::string(kOverflow) + "float."), std::string::npos) << sql << ": " << error;
    }
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Count("select count(*) from tp where f = 7"), 1);
}

// An older database may hold such a value already. A read that meets it says
// which value of which column and row it cannot give, in place of a result;
// the other columns and rows, the value read as a bigint and a repair by
// UPDATE all work.
TEST_F(IntegerRangeTest, AValueAnOlderDatabaseHoldsIsNamedByTheReadAndCanBeRepaired) {
    Exec("insert into tp(a) values(8)");
    // Written as an older engine would have, with the service stopped: the
    // running service keeps its file to itself.
    const std::string file = service_->DataModel()->Database()->Path();
    client_.reset();
    StopService();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 10000);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE tp SET a = 2147483648 WHERE a = 8", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    StartService();
    client_ = std::make_unique<svctest::TestClient>(Port());
    ASSERT_EQ(C().Login("admin", "admin"), 1001);
    std::string error;
    EXPECT_FALSE(C().Query("select id, a from tp order by id", &error).has_value());
    EXPECT_NE(error.find("row 2"), std::string::npos) << error;
    EXPECT_NE(error.find("2147483648"), std::string::npos) << error;
    EXPECT_NE(error.find("'a'"), std::string::npos) << error;

    EXPECT_TRUE(C().Query("select id, s, t from tp", &error).has_value()) << error;
    EXPECT_TRUE(C().Query("select a from tp where a < 100", &error).has_value()) << error;
    auto wide = C().Query("select cast(a as bigint) wide from tp where a > 2147483647", &error);
    ASSERT_TRUE(wide.has_value()) << error;
    const auto packet = rd::DecodeDataPacket(*wide);
    ASSERT_EQ(packet.rows.size(), 1u);
    EXPECT_EQ(packet.rows[0][0].ToInt64(), 2147483648LL);

    EXPECT_EQ(C().Exec("update tp set a = 0 where a > 2147483647", &error), 1) << error;
    EXPECT_TRUE(C().Query("select id, a from tp", &error).has_value()) << error;
}

}  // namespace
