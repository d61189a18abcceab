// The catalog as the schema scripts ask it: sysobjects, syscolumns,
// object_id, OBJECTPROPERTY and master..sysdatabases.
#include "platform/tsql/tests/engine_fixture.h"

#include "platform/tsql/instance.h"

namespace tsql::testing {
namespace {

class CatalogTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Written as a schema script writes it, with brackets, a named clustered key and ON
        // [PRIMARY]. The tests below rely on these names, types and nullability.
        s->ExecuteBatch(
            "create table [dbo].[Stock] ([StockID] int identity(1,1) not null, [Pmodel] varchar(50) null,"
            " [PQuantity] decimal(18,2) null, constraint [PK_Stock] primary key clustered ([StockID])) on [PRIMARY]");
    }
};

// The same table must be found by plain, bracketed and owner-qualified names and in another case,
// while an absent table or column and the key's name must not pass.
TEST_F(CatalogTest, TablesAndColumnsAreFoundTheWaysTheScriptsLook) {
    struct Case {
        const char* test;
        const char* expected;
    } cases[] = {
        {"exists (select * from sysobjects where name=N'Stock' and OBJECTPROPERTY(id, N'IsUserTable') = 1)", "1"},
        {"exists (select * from sysobjects where name=N'stock' and OBJECTPROPERTY(id, N'IsUserTable') = 1)", "1"},
        {"exists (select * from sysobjects where id=object_id(N'[Stock]') and OBJECTPROPERTY(id, N'IsUserTable') = 1)",
         "1"},
        {"exists (select * from sysobjects where id=object_id(N'[dbo].[Stock]') and type='U')", "1"},
        {"exists (select * from sysobjects where id=object_id(N'[dbo].[Nothing]') and type='U')", "0"},
        {"exists (select * from syscolumns where id=object_id('Stock') and name='pquantity')", "1"},
        {"exists (select * from syscolumns where id=object_id(N'Stock') and name=N'Weight')", "0"},
        {"exists (select * from sysobjects where name='PK_Stock' and OBJECTPROPERTY(id, N'IsUserTable') = 1)", "0"},
    };
    // CASE turns each condition into 1 or 0, so one query shape serves them and One() gives the
    // answer as text.
    for (const auto& c : cases)
        EXPECT_EQ(One(std::string("select case when ") + c.test + " then 1 else 0 end"), c.expected) << c.test;
}

TEST_F(CatalogTest, SyscolumnsDescribesTypes) {
    ResultSet r = s->Query(
        "select c.name, c.xtype, c.length, c.xprec, c.xscale, c.isnullable from syscolumns c"
        " inner join sysobjects o on o.id=c.id where o.name='Stock' order by c.colid");
    // Ordering by colid makes the row index the column's place: 0 is StockID, 1 Pmodel, 2
    // PQuantity. The assert keeps the indexing below within the rows.
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0][0].ToString(), "StockID");
    // StockID is an int, and 56 is the xtype SQL Server gives that type.
    EXPECT_EQ(r.rows[0][1].ToString(), "56");
    // The column was declared not null.
    EXPECT_EQ(r.rows[0][5].ToString(), "0");
    EXPECT_EQ(r.rows[1][2].ToString(), "50");
    // decimal(18,2) is split into its precision here and its scale on the next line.
    EXPECT_EQ(r.rows[2][3].ToString(), "18");
    EXPECT_EQ(r.rows[2][4].ToString(), "2");
}

TEST_F(CatalogTest, UpgradeStyleBatchesChangeNothingTheSecondTime) {
    // Each change stands behind its own test of the catalog. If a test missed what the first run
    // made, the second run would try to add a column or table that exists, and the batch would
    // throw.
    const char* script =
        "if not exists (select * from syscolumns where id=object_id('Stock') and name='Weight') "
        "alter table Stock add Weight decimal(18,4) NULL, Description varchar(500) NULL\n"
        "if not exists (select * from syscolumns where id=object_id('Stock') and name='Returned') begin "
        "alter table Stock add Returned decimal(18,4); "
        "alter table Stock with nocheck add constraint DF_Stock_Returned default (0) for Returned end\n"
        "if not exists (select * from sysobjects where id = object_id(N'[dbo].[Gonggao]') and OBJECTPROPERTY(id, "
        "N'IsUserTable') = 1) "
        "create table [dbo].[Gonggao] ([ID] int identity(1,1) not null, [Content] varchar(5000) not null,"
        " [Createtime] datetime null, constraint [PK_Gonggao] primary key clustered ([ID])) on [PRIMARY]";
    s->ExecuteBatch(script);
    // Taken after the first run, when the new columns and the new table are already counted.
    std::string before = One("select count(*) from syscolumns") + "/" + One("select count(*) from sysobjects");
    s->ExecuteBatch(script);
    EXPECT_EQ(One("select count(*) from syscolumns") + "/" + One("select count(*) from sysobjects"), before);
    s->ExecuteBatch("insert into Stock(Pmodel) values('x')");
    // The insert names only Pmodel, so Returned takes the default that a separate ALTER gave it:
    // 0, shown at the column's scale of 4.
    EXPECT_EQ(One("select Returned from Stock"), "0.0000");
}

TEST_F(CatalogTest, SysdatabasesListsTheInstancesDatabases) {
    // The fixture's file is test.db, and the database is listed under that name without belonging
    // to an Instance.
    EXPECT_EQ(One("select count(*) from master..sysdatabases where name='test'"), "1");
    Instance instance;
    // Nothing has made this folder before; Start must succeed all the same.
    ASSERT_TRUE(instance.Start((folder.Path() / "data").string()));
    auto a = instance.CreateDatabase("iccorva");
    instance.CreateDatabase("other");
    auto session = a->OpenSession();
    ResultSet r = session->Query("select name from master..sysdatabases order by name");
    std::string names;
    for (const auto& row : r.rows) names += row[0].ToString() + ";";
    // master is listed although it was not created here, and the fixture's own "test" is absent
    // because it is no part of this instance.
    EXPECT_EQ(names, "iccorva;master;other;");
    // The name exists, so NOT EXISTS is false and the ELSE branch answers: Query gives the rows of
    // the branch that ran.
    EXPECT_EQ(
        session->Query("if not exists(select 1 from master..sysdatabases where name='iccorva') select 1 else select 2")
            .rows[0][0]
            .ToString(),
        "2");
}

// ErrorNumber gives 0 for a text that runs, so an accepted write would fail here as well. Changing
// rows and dropping the table are refused with different numbers, as clients of SQL Server expect.
TEST_F(CatalogTest, ClientsCannotWriteTheCatalog) {
    EXPECT_EQ(ErrorNumber("delete from sysobjects"), 259);
    EXPECT_EQ(ErrorNumber("update syscolumns set name='x'"), 259);
    EXPECT_EQ(ErrorNumber("insert into sysobjects(id,name) values(99,'x')"), 259);
    EXPECT_EQ(ErrorNumber("drop table sysobjects"), 3701);
}

}  // namespace
}  // namespace tsql::testing
