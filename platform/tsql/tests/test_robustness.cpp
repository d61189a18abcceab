// No statement of any shape or size brings the engine down: nesting past
// the bound is refused with SQL Server's error, long lists translate in
// time proportional to their length, and integer arithmetic stops at an
// overflow instead of wrapping.
#include "platform/tsql/tests/engine_fixture.h"

namespace tsql::testing {
namespace {

class RobustnessTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        s->ExecuteBatch(
            "create table t1 (x int, y varchar(20))\n"
            "insert into t1 values(1, 'a')");
    }
};

std::string Repeat(const std::string& part, int n) {
    std::string s;
    s.reserve(part.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s += part;
    return s;
}

TEST_F(RobustnessTest, DeepNestingOfEveryKindIsRefusedNotFatal) {
    const std::string nots = Repeat("not ", 5000) + "1=1";
    std::string joins = "select 1 from t1 a0";
    for (int i = 1; i <= 14000; ++i) joins += " join t1 a" + std::to_string(i) + " on 1=1";
    const std::vector<std::string> texts = {
        "select 1 where " + nots,
        joins,
        "select case when " + nots + " then 1 end",
        "select 1 from t1 a join t1 b on " + nots,
        "select count(*) from t1 group by x having " + nots,
        "select 1 where not exists (select 1 from t1 where " + nots + ")",
        "update t1 set x=2 where " + nots,
        "delete from t1 where " + nots,
        "if " + nots + " select 1",
        "select " + Repeat("(", 20000) + "1" + Repeat(")", 20000),
        "select " + Repeat("- ", 20000) + "1",
        "select " + Repeat("- x ", 1) + Repeat("+ (x ", 5000) + Repeat(")", 5000) + " from t1",
        "select 1 where x in " + Repeat("(select x from t1 where x in ", 3000) + "(1)" + Repeat(")", 3000),
        "select * from " + Repeat("(select * from ", 3000) + "t1" + Repeat(") q", 3000),
        Repeat("begin ", 5000) + "select 1" + Repeat(" end", 5000),
        Repeat("if 1=1 ", 5000) + "select 1",
        "select " + Repeat("case when 1=1 then ", 3000) + "1" + Repeat(" end", 3000),
        "select " + Repeat("abs(", 5000) + "1" + Repeat(")", 5000),
        "select 1 where 1 = " + Repeat("(select ", 3000) + "1" + Repeat(")", 3000),
        "select x from t1 " + Repeat("union select x from t1 ", 5000),
        "select 1 where " + Repeat("1=1 or ", 5000) + "1=1",
    };
    for (const auto& t : texts) {
        try {
            s->ExecuteBatch(t);
            ADD_FAILURE() << "ran: " << t.substr(0, 80);
        } catch (const Error& e) {
            EXPECT_TRUE(e.Number() == 191 || e.Number() == 106) << t.substr(0, 80) << ": " << e.what();
        }
    }
    EXPECT_EQ(One("select count(*) from t1 where x=1"), "1");
}

// Found by fuzzing: numbers in a type or an identity that are no whole
// numbers, or too large, are syntax errors like any other.
TEST_F(RobustnessTest, MalformedNumbersInDeclarationsAreSyntaxErrors) {
    for (const char* t : {"create table t2 (a decimal(.8,4))", "create table t2 (a varchar(99999999999999999999))",
                          "create table t2 (a decimal(18,1e3))", "alter table t1 add z numeric(18,.4) null",
                          "create table t2 (a int identity(99999999999999999999,1))",
                          "create table t2 (a int identity(1,2.5))", "select cast(1 as varchar(1.5))"})
        EXPECT_EQ(ErrorNumber(t), 102) << t;
}

TEST_F(RobustnessTest, ALongInListRuns) {
    std::string list = "select count(*) from t1 where x in (";
    for (int i = 0; i < 100000; ++i) list += (i ? "," : "") + std::to_string(i);
    EXPECT_EQ(One(list + ")"), "1");
    std::string texts = "select count(*) from t1 where y in (";
    for (int i = 0; i < 100000; ++i) texts += (i ? ",'" : "'") + std::to_string(i) + "'";
    EXPECT_EQ(One(texts + ",'a')"), "1");
    // The same text again runs from the caches.
    EXPECT_EQ(One(list + ")"), "1");
}

// A list longer than the parameter slots goes to SQLite another way than a
// short one; padded with values that match nothing, it must still find
// exactly what the short list finds.
TEST_F(RobustnessTest, ALongInListFindsWhatTheShortOneFinds) {
    s->ExecuteBatch(
        "create table v (i int null, d decimal(18,2) null, t varchar(20) null, w datetime null, g uniqueidentifier null)\n"
        "insert into v values(1, 1.50, 'Abc', '2024-03-01 08:00', '6F9619FF-8B86-D011-B42D-00C04FC964FF')\n"
        "insert into v values(2, 2.00, 'x\"y\\z', '2024-03-02', null)\n"
        "insert into v values(null, null, null, null, null)");
    struct Case {
        const char* condition;  // "%" stands for the list
        const char* shortList;
        const char* filler;  // one item that matches nothing, numbered by %d
    };
    const Case cases[] = {
        {"i in (%)", "2,7", "%d0"},
        {"i not in (%)", "2", "%d0"},
        {"i in (%)", "null,1", "%d0"},
        {"i not in (%)", "null,1", "%d0"},
        {"d in (%)", "1.5", "%d.25"},
        {"i in (%)", "'1'", "'%d0'"},
        {"t in (%)", "'abc  '", "'f%d'"},
        {"t in (%)", "'X\"Y\\Z'", "'f%d'"},
        {"t not in (%)", "'ABC'", "'f%d'"},
        {"w in (%)", "'2024-03-02'", "'1999-01-01 00:%02d'"},
        {"g in (%)", "'{6f9619ff-8b86-d011-b42d-00c04fc964ff}'", "newid()"},
        {"i in (%)", "1+1", "%d0"},
    };
    for (const auto& c : cases) {
        std::string padded = c.shortList;
        char item[64];
        for (int n = 0; n < 1500; ++n) {
            std::snprintf(item, sizeof item, c.filler, n % 60);
            padded += std::string(",") + item;
        }
        auto query = [&](const std::string& list) {
            std::string condition = c.condition;
            condition.replace(condition.find('%'), 1, list);
            return One("select count(*) from v where " + condition);
        };
        EXPECT_EQ(query(padded), query(c.shortList)) << c.condition << " " << c.shortList;
    }
}

TEST_F(RobustnessTest, IntegerOverflowRaisesSqlServersError) {
    const char* overflow[] = {
        "select 2147483647+1",
        "select -2147483647-2",
        "select 65536*65536",
        "select x+2147483647 from t1",
        "select 1+(2147483647+1)",
        "select cast(9223372036854775807 as bigint)*2",
        "select cast(9223372036854775807 as bigint)+1",
        "select cast(-9223372036854775807 as bigint)-2",
        "select cast(x+1 as bigint)*cast(4611686018427387904 as bigint) from t1",
        "update t1 set x=x*2147483647*2",
        // A step of a chain leaves the type, a later one brings it back.
        "select 2147483647+1-1",
        "select -2147483647-2+5",
        "select 65536*65536/65536",
        "select 2147483647*2-2147483647",
        "select x+2147483647-x from t1",
        "select (x+2147483647)*1 from t1",
        "select 1+2+2147483647-10",
        "select 2147483647+1+null",
        "select cast(9223372036854775807 as bigint)+1-1",
        "select cast(-9223372036854775807 as bigint)-2+2",
        "select cast(4611686018427387904 as bigint)*2-1",
        "select x from t1 where x+2147483647-2147483647=1",
        "update t1 set x=x+2147483647-2147483647",
    };
    for (const char* sql : overflow) {
        std::string msg = ErrorOf(sql);
        EXPECT_NE(msg.find("Arithmetic overflow error converting expression to data type"), std::string::npos)
            << sql << ": " << msg;
        EXPECT_EQ(ErrorNumber(sql), 8115) << sql;
    }
    EXPECT_EQ(One("select 2147483646+1"), "2147483647");
    EXPECT_EQ(One("select cast(2147483647 as bigint)+1"), "2147483648");
    EXPECT_EQ(One("select cast(9223372036854775806 as bigint)+1"), "9223372036854775807");
    EXPECT_EQ(One("select -2147483647-1"), "-2147483648");
    // Chains whose every step stays inside the type, and a NULL that ends
    // a chain before a step could overflow.
    const std::pair<const char*, const char*> fine[] = {
        {"select 2147483647-1+1", "2147483647"},
        {"select -2147483647-1+0", "-2147483648"},
        {"select 3-5*2+x*4 from t1", "-3"},
        {"select 2147483646+x-2147483647*x from t1", "0"},
        {"select cast(2147483647 as bigint)+1-1", "2147483647"},
        {"select 2147483647+cast(1 as bigint)-1", "2147483647"},
        {"select null+2147483647+1", "NULL"},
        {"select 46340*46340+1", "2147395601"},
    };
    for (const auto& [sql, value] : fine) EXPECT_EQ(One(sql), value) << sql;
    // Longer than one call holds: the first step and the last are checked.
    std::string terms;
    for (int i = 0; i < 300; ++i) terms += i % 2 ? "+1" : "-1";
    EXPECT_EQ(One("select 2147483647" + terms), "2147483647");
    EXPECT_EQ(ErrorNumber("select 2147483647" + terms + "+1"), 8115);
    EXPECT_EQ(ErrorNumber("select 2147483647+1" + terms + "-1"), 8115);
    EXPECT_EQ(One("select x from t1"), "1");
}

// A statement list that runs as one transaction is all or nothing: text of
// its own that would end or begin a transaction is refused, and nothing of
// the list stays.
TEST_F(RobustnessTest, TransactionControlInsideAnAtomicListIsRefused) {
    for (const char* control :
         {"commit", "rollback", "begin tran", "commit transaction", "if 1=1 commit", "begin rollback tran end"}) {
        try {
            s->RunInTransaction([&](Session& t) {
                t.Execute("insert into t1 values(2, 'b')");
                t.Execute(control);
                t.Execute("insert into t1 values(3, 'c')");
            });
            ADD_FAILURE() << control << " ran";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("not allowed in a statement list"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(s->InTransaction());
        EXPECT_EQ(One("select count(*) from t1"), "1") << control;
    }
    // Outside such a list the statements keep working.
    s->ExecuteBatch("begin tran insert into t1 values(2, 'b') rollback");
    EXPECT_EQ(One("select count(*) from t1"), "1");
}

TEST_F(RobustnessTest, ReservedNamesAreRefusedForEveryObject) {
    const char* texts[] = {
        "create table sqlite_x (a int)",
        "create index sqlite_x on t1(x)",
        "create unique index SQLITE_autoindex_t1_9 on t1(y)",
        "create table t2 (a int constraint sqlite_pk primary key)",
        "create table t3 (a int constraint sqlite_df default 1)",
        "create table t4 (a int, constraint sqlite_uq unique (a))",
        "alter table t1 add constraint sqlite_df2 default 1 for x",
        "alter table t1 add z int constraint sqlite_df3 default 0",
    };
    for (const char* t : texts) EXPECT_NE(ErrorOf(t).find("is not permitted"), std::string::npos) << t;
    EXPECT_EQ(One("select count(*) from sysobjects where name like 'sqlite%'"), "0");
}

}  // namespace
}  // namespace tsql::testing
