// The session start after login against a real data service: default rows
// on an empty database, nothing changed by a second administrator login,
// the schema batch accepted by the service, rights of a non-administrator.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/shell/schema_batch.h"
#include "testing/shell_fixture.h"

#include <QAction>

namespace {

// Checks what the form does right after login. The tests call tmrloginSuccTimer themselves and do
// not wait for a timer, so they can prepare the tables and log in first, and then see the effect
// at once. The results are read from the database, from the global settings and rights lists, and
// from the enabled state of the actions.
class SessionStartTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        form = std::make_unique<TMainForm>();
    }
    void TearDown() override {
        form.reset();
        ShellTest::TearDown();
    }
    // Joins four row counts into one text, such as "1;4;1;900;". The syscolumns count changes when
    // a table gains a column. Changed values inside existing rows do not show here.
    std::string Snapshot() {
        std::string rows;
        for (const char* sql : {"select count(*) from Companys", "select count(*) from printset",
                                "select count(*) from Currency", "select count(*) from syscolumns"})
            rows += std::to_string(Count(sql)) + ";";
        return rows;
    }
    std::unique_ptr<TMainForm> form;
};

TEST_F(SessionStartTest, FirstAdministratorLoginInsertsDefaultsAndSecondChangesNothing) {
    // The three tables are emptied first, so the rows found later must come from the session
    // start.
    Exec("delete from Companys");
    Exec("delete from printset");
    Exec("delete from Currency");
    LogIn();
    form->tmrloginSuccTimer();

    EXPECT_EQ(Count("select count(*) from Companys"), 1);
    // A null name would come back as 'x', so the empty result shows that the default row holds an
    // empty string.
    EXPECT_EQ(Text("select isnull(CompanyName,'x') from Companys"), QString());
    const struct {
        const char* name;
        int value;
    } settings[] = {{"Sellordertype", 0}, {"Buyordertype", 0}, {"sellprintrows", 6}, {"buyprintsrows", 6}};
    for (const auto& s : settings)
        EXPECT_EQ(Text(std::string("select setvalue from printset where setname='") + s.name + "'"),
                  QString::number(s.value))
            << s.name;
    EXPECT_EQ(Count("select count(*) from Currency"), 1);
    EXPECT_EQ(Text("select Name from Currency"), QStringLiteral("人民币"));
    EXPECT_EQ(Text("select CurrencyCode from Currency"), QStringLiteral("RMB"));
    // Converted to text on the server, so the four decimals are part of the check.
    EXPECT_EQ(Text("select convert(varchar(20),Rate) from Currency"), QStringLiteral("1.0000"));
    ASSERT_NE(form->StockCache(), nullptr);
    EXPECT_TRUE(form->StockCache()->Active());
    EXPECT_EQ(form->StockCache()->FieldCount(), 17);

    const std::string before = Snapshot();
    // The defaults are in place now, so a start that inserted without looking would raise the
    // counts.
    form->tmrloginSuccTimer();
    EXPECT_EQ(Snapshot(), before) << "a second administrator login inserts and adds nothing";
}

TEST_F(SessionStartTest, StoredSettingsAreLoadedNotOverwritten) {
    Exec("delete from printset");
    Exec("delete from Companys");
    // Two of the four settings are stored, with values other than the defaults of 0 and 6. Reading
    // 1 and 9 later therefore shows that the stored values were loaded.
    Exec("insert into printset(setname,setvalue) values('Sellordertype','1')");
    Exec("insert into printset(setname,setvalue) values('buyprintsrows','9')");
    Exec("insert into Companys(CompanyName,Telephone) values('Own Co.','0755-1')");
    LogIn();
    form->tmrloginSuccTimer();
    EXPECT_EQ(SellOrderCodeMode, 1);
    EXPECT_EQ(BuyPrintRows, 9);
    EXPECT_EQ(CompanyProfile.CompanyName, QStringLiteral("Own Co."));
    EXPECT_EQ(CompanyProfile.Telephone, QStringLiteral("0755-1"));
    // Two stored rows and two added ones make four.
    EXPECT_EQ(Count("select count(*) from printset"), 4) << "only the two missing settings were added";
    EXPECT_EQ(Count("select count(*) from Companys"), 1);
}

TEST_F(SessionStartTest, SchemaBatchAddsWhatAnOlderDatabaseLacks) {
    LogIn();
    // Dropping two tables makes the database look like one from before they existed.
    Exec("drop table Gonggao");
    Exec("drop table DingSellOrderDetail");
    EXPECT_EQ(Count("select count(*) from sysobjects where name='Gonggao'"), 0);
    TMainForm* f = form.get();
    ASSERT_TRUE(f->ExecBatchSql(shell::SchemaUpgradeBatch()));
    EXPECT_EQ(Count("select count(*) from sysobjects where name='Gonggao'"), 1);
    // If the table were still missing, object_id would give null and the count would be 0, so this
    // checks the table and its column at once.
    EXPECT_EQ(Count("select count(*) from syscolumns where id=object_id('DingSellOrderDetail') and name='CustomNum'"),
              1);
    // Shows that the new table accepts a row with just these two columns given.
    Exec("insert into Gonggao(Content,Createtime) values('notice',getdate())");
    EXPECT_EQ(Count("select count(*) from Gonggao"), 1);
}

TEST_F(SessionStartTest, NonAdministratorGetsRightsOfHisDepartmentsOnly) {
    // Both windows are registered, so any difference between the two actions below comes from the
    // rights and not from a missing window.
    modules::ModuleRegistry::Register(QStringLiteral("TStockQryForm"), [](QWidget*) { return new Tbaseform(); });
    modules::ModuleRegistry::Register(QStringLiteral("TQuotePriceQryForm"), [](QWidget*) { return new Tbaseform(); });
    const int clerk = AddUser(QStringLiteral("clerk"), QStringLiteral("pw"), 0);
    // The clerk belongs to two departments, and the rights below are given to departments, not to
    // the user.
    Exec("insert into User2Depart(DepartID,Userid) values(7," + std::to_string(clerk) + ")");
    Exec("insert into User2Depart(DepartID,Userid) values(8," + std::to_string(clerk) + ")");
    Exec("insert into UserPrivilege(DepartID,Itemname) values(7,'actStockQry')");
    Exec("insert into UserPrivilege(DepartID,Itemname) values(8,'actStockQry')");
    Exec("insert into UserGrid(DepartID,ColName) values(7,'LookAllCustomer')");
    Exec("delete from Companys");
    LogIn(QStringLiteral("clerk"), QStringLiteral("pw"));
    // Taken before the session start, to show at the end that a clerk's login adds no columns.
    const auto syscolumns = Count("select count(*) from syscolumns");
    form->tmrloginSuccTimer();

    // Both departments grant the same right, and it is listed once for each. Code that uses the
    // list must accept duplicates.
    EXPECT_EQ(PrivilegeList, QStringList({QStringLiteral("actStockQry"), QStringLiteral("actStockQry")}));
    EXPECT_EQ(GridColumnList, QStringList{QStringLiteral("LookAllCustomer")});
    EXPECT_TRUE(form->Action(QStringLiteral("actStockQry"))->isEnabled());
    EXPECT_FALSE(form->Action(QStringLiteral("actQuoteQry"))->isEnabled()) << "registered but not granted";
    EXPECT_TRUE(form->Action(QStringLiteral("actSystemQuit"))->isEnabled()) << "Tag 0 is for everyone";
    EXPECT_FALSE(form->Action(QStringLiteral("actdeleteneedmoneyrecv"))->isEnabled());
    EXPECT_EQ(Count("select count(*) from Companys"), 1) << "defaults do not depend on the user type";
    EXPECT_EQ(Count("select count(*) from syscolumns"), syscolumns);

    // The administrator who logs in next keeps none of the clerk's entries.
    PrivilegeList.clear();
    GridColumnList.clear();
    LogIn();
    form->tmrloginSuccTimer();
    // The test emptied both lists above, so this shows that the administrator's start adds no
    // entries. The actions below are enabled without any.
    EXPECT_TRUE(PrivilegeList.isEmpty());
    EXPECT_TRUE(form->Action(QStringLiteral("actQuoteQry"))->isEnabled());
    EXPECT_TRUE(form->Action(QStringLiteral("actdeleteneedmoneyrecv"))->isEnabled());
    EXPECT_FALSE(form->Action(QStringLiteral("actliudongqry"))->isEnabled()) << "its window is not in this client yet";
    // The registry is shared by the whole process, so these windows would otherwise still be there
    // for later tests.
    modules::ModuleRegistry::Unregister(QStringLiteral("TStockQryForm"));
    modules::ModuleRegistry::Unregister(QStringLiteral("TQuotePriceQryForm"));
}

}  // namespace
