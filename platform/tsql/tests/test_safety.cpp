// Nothing a client sends reaches SQLite's own escape hatches: the T-SQL
// front end has no words for them, and every connection refuses them again
// underneath.
#include "platform/tsql/tests/engine_fixture.h"

#include "platform/tsql/sqlite_functions.h"

#include <sqlite3.h>

namespace tsql::testing {
namespace {

// These tests try to leave the engine's own tables and file by three ways: T-SQL that names SQLite
// features, names and literals that carry SQL inside them, and raw SQLite statements on a
// connection set up by ConfigureConnection. The first two go through the session, the third skips
// the T-SQL front end. Stock is never filled, so a count of 0 at the end of a test shows that the
// table still exists and can be read.
class SafetyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        s->ExecuteBatch("create table Stock (id int identity(1,1), Pmodel varchar(20))");
    }
};

TEST_F(SafetyTest, EscapeHatchesAreRefusedAsTSql) {
    const std::string outside = (folder.Path() / "outside.db").string();
    const std::vector<std::string> texts = {
        "ATTACH DATABASE '" + outside + "' AS x",
        "DETACH DATABASE main",
        "PRAGMA writable_schema=1",
        "VACUUM INTO '" + outside + "'",
        "select load_extension('/lib/x.so')",
        "select * from sqlite_master",
        "insert into sqlite_master(type,name) values('table','x')",
        "update sqlite_sequence set seq=0",
        "BACKUP DATABASE test TO DISK='" + outside + "'",
        "create table sqlite_x (a int)",
        "select 1; attach database '" + outside + "' as y",
    };
    for (const auto& t : texts) {
        EXPECT_THROW(s->ExecuteBatch(t), Error) << t;
    }
    // An exception alone would not show that no file had been made before the refusal.
    EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(SafetyTest, QuotedNamesAndTextsStayNamesAndTexts) {
    // Quotes inside brackets and literals cannot end the emitted SQL early.
    ResultSet r = s->Query("select 1 as [a\"; attach database 'x' as y; --], 'b''\"; pragma x; --' as c");
    // A double quote is an ordinary character inside brackets but ends a quoted name in SQLite, so
    // it has to survive translation as part of the column name. In the literal the doubled single
    // quote comes back as one.
    ASSERT_EQ(r.columns.size(), 2u);
    EXPECT_EQ(r.columns[0].name, "a\"; attach database 'x' as y; --");
    EXPECT_EQ(r.rows[0][1].ToString(), "b'\"; pragma x; --");
    // The whole bracketed text is one table name that matches no table, hence the error.
    EXPECT_THROW(s->ExecuteBatch("select * from [Stock\"; drop table Stock; --]"), Error);
    EXPECT_EQ(One("select count(*) from Stock"), "0");
}

TEST_F(SafetyTest, ConnectionsRefuseRawEscapeHatches) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((folder.Path() / "test.db").string().c_str(), &raw), SQLITE_OK);
    // ConfigureConnection gets a pointer to this state, so the state has to outlive the open
    // connection.
    ConnectionState state;
    ConfigureConnection(raw, &state);
    const std::string outside = (folder.Path() / "raw-outside.db").string();
    const std::vector<std::string> statements = {
        "ATTACH DATABASE '" + outside + "' AS x",
        "PRAGMA writable_schema=ON",
        "SELECT load_extension('/lib/x.so')",
        "DELETE FROM sysobjects",
        "CREATE TABLE t(a)",
        "VACUUM INTO '" + outside + "'",
    };
    for (const auto& sql : statements) {
        char* err = nullptr;
        int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err);
        sqlite3_free(err);
        EXPECT_NE(rc, SQLITE_OK) << sql;
    }
    // Even the engine's own rights do not let a statement write the schema table.
    state.trusted = true;
    char* err = nullptr;
    // sqlite3_exec stops at the first statement that fails, so a refusal of either one gives a
    // result other than SQLITE_OK.
    EXPECT_NE(sqlite3_exec(raw, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql='x' WHERE name='Stock'",
                           nullptr, nullptr, &err),
              SQLITE_OK);
    sqlite3_free(err);
    sqlite3_close(raw);
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(One("select count(*) from Stock"), "0");
}

}  // namespace
}  // namespace tsql::testing
