// Departments and rights as statements: the apply batch of a fixture as
// one text, and against a real data service what stays and what goes.
#include "CorvaClient/office/accounts/depart_sql.h"
#include "CorvaClient/office/accounts/rights_sql.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "testing/shell_fixture.h"

namespace {

using namespace accounts;

// Covers each kind of entry once. dataBoxes holds positions in DataRights(): 0 is the cost price,
// 6 all customers and 10, the last of eleven, the profit. The kept lists stand for stored rows
// without an item in the dialog; they have to be in the choice because the batch deletes
// everything of the department before it inserts.
RightsChoice Fixture() {
    RightsChoice c;
    c.departId = 3;
    c.functions = {{"actCustomerQry", "客户查询"}, {"actCustomerAdd", "新增客户"}};
    c.hidden = {{"stockqryformpcostprice", "库存查询-成本价"}};
    c.dataBoxes = {0, 6, 10};
    c.keptFunctions = {{"actFutureWindow", "未来的窗口"}};
    c.keptHidden = {"futureformprice"};
    c.keptData = {"SomeFutureKey"};
    return c;
}

TEST(RightsApply, TheBatchOfAFixture) {
    // Compared as one text, so the order counts too: the three deletes come first, or they would
    // remove the rows just written. Box 10 gives two rows, lirunrate and lirun.
    const QString expected = QStringLiteral(
        "delete userprivilege where DepartiD=3\n"
        "delete UserGrid where DepartiD=3\n"
        "delete HideColumn where DepartiD=3\n"
        "Insert into userprivilege(DepartID,ItemName,Cnname)values(3,'actCustomerQry','客户查询')\n"
        "Insert into userprivilege(DepartID,ItemName,Cnname)values(3,'actCustomerAdd','新增客户')\n"
        "Insert into userprivilege(DepartID,ItemName,Cnname)values(3,'actFutureWindow','未来的窗口')\n"
        "Insert into HideColumn(DepartID,ColName)values(3,'stockqryformpcostprice')\n"
        "Insert into HideColumn(DepartID,ColName)values(3,'futureformprice')\n"
        "Insert Into UserGrid(DepartiD,Colname)values(3,'PcostPrice')\n"
        "Insert into UserGrid(DepartID,Colname)Values(3,'LookAllCustomer')\n"
        "Insert into UserGrid(DepartID,Colname)Values(3,'lirunrate')\n"
        "Insert into UserGrid(DepartID,Colname)Values(3,'lirun')\n"
        "Insert into UserGrid(DepartID,Colname)Values(3,'SomeFutureKey')");
    EXPECT_EQ(RightsApplyStatements(Fixture()).join('\n'), expected);
    EXPECT_EQ(RightsLogTitle("销售部"), "编辑用户组销售部的权限");
    // The log names only what was ticked. The kept rows are written again by the batch but are not
    // mentioned here.
    EXPECT_EQ(RightsLogText(Fixture()), "客户查询,新增客户,库存查询-成本价;允许查看成本价;查看所有客户信息;查看利润");
}

TEST(RightsApply, KeysOfTheUserAreQuoted) {
    RightsChoice c;
    c.departId = 1;
    c.functions = {{"act'x", "it's"}};
    // With no hidden columns and no data rights the insert of the function is the last statement.
    // Both the key and the name have their quotes doubled.
    EXPECT_EQ(RightsApplyStatements(c).last(),
              "Insert into userprivilege(DepartID,ItemName,Cnname)values(1,'act''x','it''s')");
}

TEST(RightsApply, StoredRowsThatNoItemStandsForAreKeptWhateverTheCase) {
    // The first key differs from the listed one only in case and counts as the same right, so only
    // actGone is left over. Were it kept as well, the right would be written twice, or would
    // remain after its item was unticked.
    const QList<RightItem> stored = {{"ACTCUSTOMERQRY", "客户查询"}, {"actGone", "旧"}};
    const QList<RightItem> kept = Unlisted(stored, {"actCustomerQry"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].key, "actGone");
    EXPECT_EQ(Unlisted(QStringList{"LIRUN", "x"}, DataRightKeys()), QStringList{"x"});
    EXPECT_EQ(DataRights().size(), 11);
    // The profit box writes two keys, but its tick is decided by lirun alone.
    EXPECT_EQ(DataRights().last().tickKey(), "lirun") << "a stored lirunrate alone does not tick 查看利润";
}

TEST(DepartStatements, AsSent) {
    EXPECT_EQ(DepartInsertSql("O'Neil组"), "Insert into UserDepart(DepartName)values('O''Neil组')");
    EXPECT_EQ(DepartRenameSql(2, "a"), "Update UserDepart set DepartName='a' where DepartID=2");
    // The check for an existing membership is part of the statement itself, so sending it twice
    // adds one row and needs no query beforehand.
    EXPECT_EQ(MemberAddSql(2, 5),
              "IF NOT EXISTS(select 1 from user2depart where departid=2 and userid=5) Insert into "
              "user2depart(departid,userid)values(2,5)");
    // The second statement clears the manager only where the leaving user holds that post;
    // removing another member leaves the manager as he is.
    EXPECT_EQ(MemberRemoveStatements(2, 5),
              (QStringList{"Delete User2Depart where Userid=5 and DepartID=2",
                           "update Userdepart set manageruserid=0 where Departid=2 and manageruserid=5"}));
    EXPECT_EQ(ManagerSql(2, 5), "Update UserDepart set ManagerUserid=5 where DepartID=2");
    EXPECT_EQ(DepartMembersSql(2),
              "select user2depart.Userid,Username,RealName from user2depart left join  UserAccount on "
              "user2depart.Userid=UserAccount.Userid  Where Departid=2");
}

// Adds nothing to the base form; it is there to send batches the way the client's windows do.
class Road : public Tbaseform {};

class DepartSqlTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
    }
    // A failed ASSERT_TRUE leaves only this helper. The test is marked as failed but goes on with
    // its next statement.
    void Send(const QStringList& batch) {
        Road road;
        ASSERT_TRUE(road.ExecBatchSql(batch));
    }
};

TEST_F(DepartSqlTest, MembersOnceManagersClearedAndADeletedDepartmentsRightsGoWithIt) {
    const int li = AddUser("li", "pw", 0);
    Send({DepartInsertSql("销售部")});
    // Both statements travel in one batch, so the second has to see the row that the first has
    // just inserted.
    Send({MemberAddSql(1, li), MemberAddSql(1, li)});
    EXPECT_EQ(Count("select count(*) from User2Depart"), 1) << "one membership";
    Send({ManagerSql(1, li)});
    // The list statement is used as a subquery, which picks single columns by name: Username is
    // the manager's name and users the number of members.
    EXPECT_EQ(Text("select Username from (" + DepartListSql().toStdString() + ") d"), "li");
    EXPECT_EQ(Count("select users from (" + DepartListSql().toStdString() + ") d"), 1);
    Send(MemberRemoveStatements(1, li));
    EXPECT_EQ(Count("select ManagerUserID from UserDepart"), 0);

    Send({MemberAddSql(1, li)});
    // The fixture is made for department 3, while the only one in this database has id 1.
    RightsChoice c = Fixture();
    c.departId = 1;
    Send(RightsApplyStatements(c));
    // Three functions are the two ticked and the kept one. The five data rights below are
    // PcostPrice, LookAllCustomer, lirunrate, lirun and SomeFutureKey.
    EXPECT_EQ(Count("select count(*) from UserPrivilege where DepartID=1"), 3);
    EXPECT_EQ(Count("select count(*) from UserGrid where DepartID=1"), 5);
    Send(DepartDeleteStatements(1));
    // A department made after the deletion must start without members or rights. The counts below
    // run over whole tables, so they would catch rows left under the old id as well as rows under
    // the new one.
    Send({DepartInsertSql("新部门")});
    const int fresh = static_cast<int>(Count("select max(DepartID) from UserDepart"));
    for (const char* table : {"User2Depart", "UserPrivilege", "UserGrid", "HideColumn"})
        EXPECT_EQ(Count(std::string("select count(*) from ") + table), 0) << table;
    EXPECT_GT(fresh, 0);
}

}  // namespace
