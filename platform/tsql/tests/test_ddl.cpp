// The DDL that the schema scripts send.
#include "platform/tsql/tests/engine_fixture.h"

namespace tsql::testing {
namespace {

// Runs CREATE, ALTER, TRUNCATE and DROP batches through the session s, then reads rows, column
// lists, catalog entries or error numbers back to see what they did. Tests build their own tables
// first, and their later statements depend on the state left by earlier ones, so the order of
// calls matters. Refused statements are checked by SQL Server error number.
class DdlTest : public EngineTest {};

TEST_F(DdlTest, CreateTableWithDefaultsKeysAndIndexes) {
    s->ExecuteBatch(
        "create table LeaveMsg (OffMsgID int IDENTITY(1,1) not null, Receiver varchar(50) not null,"
        " Message varchar(7000) not null, CreateTime datetime null constraint DF_LeaveMsg_CreateTime default "
        "(getdate()),"
        " MsgStatus tinyint not null constraint DF_LeaveMsg_UnRead default (1),"
        " constraint PK_LeaveMsg primary key clustered (OffMsgID, Receiver, MsgStatus))\n"
        "create index IX_LeaveMsg on LeaveMsg(Receiver)");
    // Only Receiver and Message are named, so the identity and the two defaults must fill the
    // other three columns.
    s->ExecuteBatch("insert into LeaveMsg(Receiver,Message) values('张三','hi')");
    ResultSet r = s->Query("select OffMsgID, MsgStatus, CreateTime from LeaveMsg");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].ToString(), "1");
    EXPECT_EQ(r.rows[0][1].ToString(), "1");
    // CreateTime allows NULL, so a value here proves that its default ran. The value itself
    // depends on the clock and is not compared.
    EXPECT_FALSE(r.rows[0][2].IsNull());
    EXPECT_EQ(ErrorNumber("create table LeaveMsg (a int)"), 2714);
    // An index name may be used once per table, so this is refused even though the indexed column
    // differs.
    EXPECT_EQ(ErrorNumber("create index IX_LeaveMsg on LeaveMsg(Message)"), 1913);
    EXPECT_EQ(ErrorNumber("insert into LeaveMsg(Message) values('no receiver')"), 515);
}

TEST_F(DdlTest, PrimaryKeyOnNonIdentityColumnsRefusesDuplicates) {
    s->ExecuteBatch(
        "create table F (FieldID int identity(1,1) not null, Fieldname varchar(50) not null,"
        " constraint PK_F primary key clustered (Fieldname))");
    s->ExecuteBatch("insert into F(Fieldname) values('a')");
    // 'A ' collides with 'a' because key comparison ignores case and trailing spaces. FieldID is
    // not part of the key, so its fresh value does not help.
    std::string err = ErrorOf("insert into F(Fieldname) values('A ')");
    EXPECT_NE(err.find("Violation of PRIMARY KEY constraint 'PK_F'"), std::string::npos) << err;
}

TEST_F(DdlTest, AlterTableAddsAndDropsColumnsAndDefaults) {
    s->ExecuteBatch("create table C (id int identity(1,1), name varchar(20), CustomerGUID uniqueidentifier)");
    s->ExecuteBatch("insert into C(name) values('a')");
    s->ExecuteBatch(
        "alter table C add zq int, Xingyong decimal(18,4), Note varchar(10) not null constraint DF_C_Note default "
        "('n')");
    // The default arrives after zq exists, so it applies to later inserts only: row 'a' keeps NULL
    // and row 'b' gets 7.
    s->ExecuteBatch("alter table C with nocheck add constraint DF_C_zq default (7) for zq");
    s->ExecuteBatch("alter table C drop column CustomerGUID");
    s->ExecuteBatch("insert into C(name) values('b')");
    ResultSet r = s->Query("select * from C order by id");
    // Three original columns plus three added minus CustomerGUID leaves five, which moves zq to
    // index 2 and Note to index 4.
    ASSERT_EQ(r.columns.size(), 5u);
    EXPECT_EQ(r.columns[2].name, "zq");
    EXPECT_TRUE(r.rows[0][2].IsNull());       // existing rows keep NULL
    EXPECT_EQ(r.rows[0][4].ToString(), "n");  // a NOT NULL column fills existing rows
    EXPECT_EQ(r.rows[1][2].ToString(), "7");
    EXPECT_EQ(ErrorNumber("alter table C with nocheck add constraint DF_C_zq2 default (8) for zq"), 1781);
    // A column cannot be dropped while a default constraint depends on it, so DF_C_zq goes first
    // below.
    EXPECT_EQ(ErrorNumber("alter table C drop column zq"), 5074);
    EXPECT_EQ(ErrorNumber("alter table C drop column Nothing"), 4924);
    EXPECT_EQ(ErrorNumber("alter table C add name int"), 2705);
    s->ExecuteBatch("alter table C drop constraint DF_C_zq");
    s->ExecuteBatch("alter table C drop column zq");
    EXPECT_EQ(s->Query("select * from C").columns.size(), 4u);
}

TEST_F(DdlTest, TruncateEmptiesAndRestartsIdentity) {
    s->ExecuteBatch(
        "create table S (id int identity(1,1), v int) insert into S(v) values(1) insert into S(v) values(2)");
    s->ExecuteBatch("truncate table S");
    EXPECT_EQ(One("select count(*) from S"), "0");
    s->ExecuteBatch("insert into S(v) values(3)");
    // Without the restart this row would get 3, since two identities were used before the
    // truncate.
    EXPECT_EQ(One("select id from S"), "1");
}

TEST_F(DdlTest, DropTableRemovesItFromTheCatalog) {
    s->ExecuteBatch("create table UserOffMsg (a int) drop table UserOffMsg");
    EXPECT_EQ(One("select count(*) from sysobjects where name='UserOffMsg'"), "0");
    EXPECT_EQ(ErrorNumber("select * from UserOffMsg"), 208);
    EXPECT_EQ(ErrorNumber("drop table UserOffMsg"), 3701);
    // Reusing the name with a different column shows that no old definition survives the drop.
    s->ExecuteBatch("create table UserOffMsg (b varchar(5))");
    EXPECT_EQ(s->Query("select * from UserOffMsg").columns[0].name, "b");
}

TEST_F(DdlTest, IdentitySeedIsHonoured) {
    s->ExecuteBatch("create table K (id int identity(100,1), v int) insert into K(v) values(1)");
    // The first row takes the seed itself, not seed plus increment.
    EXPECT_EQ(One("select id from K"), "100");
}

}  // namespace
}  // namespace tsql::testing
