// The account statements as a table, then run against a real data service:
// a taken name, the last administrator and a disabled account's login are
// refused by the batch or the service itself.
#include "CorvaClient/office/accounts/account_sql.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "remotedata/crypto/des.h"
#include "testing/shell_fixture.h"

namespace {

using namespace accounts;

// A base account on which the tests vary single fields. Type 1 is an administrator and 0 an
// ordinary account.
Account Row(int id, const QString& name, int type = 0) {
    Account a;
    a.userId = id;
    a.name = name;
    a.realName = QStringLiteral("张三");
    a.tel = QStringLiteral("123");
    a.userType = type;
    return a;
}

// One row of the table; `what` is printed when its comparison fails. An empty passwordHex stands
// for a password left blank.
struct ChangeCase {
    const char* what;
    Account edited;
    QString passwordHex;
    QString sql;
};

// Other columns are written only when they differ from the loaded account, but UserType goes in
// regardless. That keeps the set list from being empty: the case with no change at all still
// yields "set UserType=0".
TEST(AccountChangeSql, WritesTheChangedColumnsAndTheAdministratorBoxAlways) {
    const Account loaded = Row(7, "li");
    Account renamed = loaded;
    renamed.name = "li'si";
    Account promoted = loaded;
    promoted.userType = 1;
    Account everything = loaded;
    everything.name = "wang";
    everything.realName = "王五";
    everything.tel = "456";
    const ChangeCase cases[] = {
        {"name only", renamed, "", "Update Useraccount set  Username='li''si', UserType=0 where userid=7"},
        {"administrator box only", promoted, "", "Update Useraccount set  UserType=1 where userid=7"},
        {"blank password keeps the stored one", loaded, "", "Update Useraccount set  UserType=0 where userid=7"},
        {"everything", everything, "ABCD",
         "Update Useraccount set  Username='wang', Realname='王五', Tel='456', UserPwd='ABCD', UserType=0 where "
         "userid=7"},
    };
    for (const ChangeCase& c : cases) EXPECT_EQ(AccountChangeSql(loaded, c.edited, c.passwordHex), c.sql) << c.what;
}

// Compares the statements letter by letter, so a change of spacing or case in the builders fails
// here too. The name o'neil checks that a quote inside a value is doubled.
TEST(AccountStatements, AsSent) {
    Account a = Row(0, "o'neil");
    // The check for a taken name has to precede the insert; after it, the check would find the new
    // row itself.
    EXPECT_EQ(AccountAddStatements(a, "AB12"),
              (QStringList{"IF EXISTS(select 1 from UserAccount where Username='o''neil') RAISERROR('账号已经存在',16,1)",
                           "Insert into Useraccount(Username,UserPwd,RealName,Tel,Usertype)values('o''neil','AB12',"
                           "'张三','123',0)"}));
    a.userId = 4;
    // Enabling needs one statement. Disabling puts a guard in front, since it could take away the
    // last administrator.
    EXPECT_EQ(AccountStatusStatements(a, 1), QStringList{"Update UserAccount set AccountStatus=1 where UserID=4"});
    EXPECT_EQ(AccountStatusStatements(a, 2).last(), "Update UserAccount set AccountStatus=2 where UserID=4");
    EXPECT_TRUE(AccountStatusStatements(a, 2).first().startsWith("IF EXISTS(select 1 from UserAccount where UserType=1 "
                                                                 "and UserID=4 and not exists("));
    // Binding switches by the loaded value: 0 becomes 2, and 2 becomes 1.
    a.validationType = 0;
    EXPECT_EQ(AccountBindSql(a), "Update UserAccount set ValidationType=2 where UserID=4");
    a.validationType = 2;
    EXPECT_EQ(AccountBindSql(a), "Update UserAccount set ValidationType=1 where UserID=4");
    // The administrator check comes first, so that a refusal precedes the deletes. Memberships and
    // manager posts go before the account row itself.
    EXPECT_EQ(AccountDeleteStatements(4),
              (QStringList{"IF EXISTS(select 1 from UserAccount where UserType=1 and UserID=4) "
                           "RAISERROR('管理员帐号不能删除',16,1)",
                           "delete User2Depart where UserID=4", "update UserDepart set ManagerUserID=0 where ManagerUserID=4",
                           "delete from UserAccount where UserID=4"}));
    // The last day is included by asking for times before the following midnight: an end date of
    // 14 May becomes CreateTime<'2024-05-15', so a search at 23:59 on the 14th is found.
    EXPECT_EQ(SearchHistorySql(QDate(2024, 5, 1), QDate(2024, 5, 14), "o'neil"),
              "select CreateTime,QryKeyWord,AddUserName from stockHistory Where (CreateTime>='2024-05-01' and "
              "CreateTime<'2024-05-15')and(Addusername='o''neil') order by createtime");
    // Without an operator the statement ends after the period, with neither the name condition nor
    // the order by.
    EXPECT_EQ(SearchHistorySql(QDate(2024, 5, 1), QDate(2024, 5, 14), ""),
              "select CreateTime,QryKeyWord,AddUserName from stockHistory Where (CreateTime>='2024-05-01' and "
              "CreateTime<'2024-05-15')");
}

// An empty problem means the input is accepted. A new account needs a password, while an existing
// one may leave it blank to keep the stored one. Passwords are compared untrimmed: "a " and "a"
// differ, and " a" is allowed, but spaces alone are refused in both modes.
TEST(AccountInputProblem, RefusesWhatCannotLogIn) {
    struct Case {
        bool isNew;
        const char* name;
        const char* password;
        const char* confirm;
        const char* problem;
    };
    const Case cases[] = {
        {true, "  ", "a", "a", "请输入帐号"},
        {true, "li", "a ", "a", "两次密码必须相同"},
        {true, "li", "", "", "密码必须输入"},
        {true, "li", "   ", "   ", "密码不能全是空格"},
        {false, "li", "   ", "   ", "密码不能全是空格"},
        {false, "li", "", "", ""},
        {true, "li", " a", " a", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountInputProblem(c.isNew, c.name, c.password, c.confirm), QString::fromUtf8(c.problem))
            << c.name << "|" << c.password << "|" << c.confirm;
}

// An empty form that gives the tests Tbaseform's ExecBatchSql, so batches are sent by the same
// method a window inherits.
class Road : public Tbaseform {};

class AccountSqlTest : public shelltest::ShellTest {
protected:
    // The base fixture is set up before the login, and both happen anew for each test.
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
    }
    // The service's refusal, empty when the batch was stored.
    QString Refusal(const QStringList& batch) {
        // Three outcomes stay apart: an empty text for a stored batch, "not sent" when
        // ExecBatchSql returns false, and the message of the exception when the batch is refused.
        try {
            Road road;
            return road.ExecBatchSql(batch) ? QString() : QStringLiteral("not sent");
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
    }
    // Fills only id, name and type; the rest keeps its defaults. A copy edited by a test therefore
    // differs from it only in what the test sets. The name goes into the SQL as it is, so it must
    // not contain a quote.
    Account Stored(const QString& name) {
        Account a;
        a.userId = static_cast<int>(Count("select UserID from UserAccount where Username='" + name.toStdString() + "'"));
        a.name = name;
        a.userType = static_cast<int>(Count("select UserType from UserAccount where UserID=" + std::to_string(a.userId)));
        return a;
    }
};

TEST_F(AccountSqlTest, NamesStayUniqueOnAddAndChange) {
    Account a = Row(0, "li");
    EXPECT_EQ(Refusal(AccountAddStatements(a, "X")), "");
    EXPECT_EQ(Refusal(AccountAddStatements(Row(0, "l"), "X")), "") << "a shorter name is another name";
    // Upper case and a trailing space do not make a new name: "LI " is refused because of "li".
    EXPECT_TRUE(Refusal(AccountAddStatements(Row(0, "LI "), "X")).contains("账号已经存在"))
        << "names compare as the login does";
    const Account stored = Stored("l");
    Account renamed = stored;
    renamed.name = "li";
    EXPECT_TRUE(Refusal(AccountChangeStatements(stored, renamed, "")).contains("账号已经存在"));
    // "L" matches the account's own row only, so this passes only if the check leaves out the
    // account being changed.
    renamed.name = "L";
    EXPECT_EQ(Refusal(AccountChangeStatements(stored, renamed, "")), "") << "its own name in another case";
    // The three are admin, li and l: the refused add left no row behind, and the renames created
    // none.
    EXPECT_EQ(Count("select count(*) from UserAccount"), 3);
}

// Tries the three ways to lose the only administrator: demoting, disabling and deleting. Each must
// be refused by the batch itself.
TEST_F(AccountSqlTest, TheLastAdministratorIsKept) {
    const Account admin = Stored("admin");
    Account demoted = admin;
    demoted.userType = 0;
    EXPECT_TRUE(Refusal(AccountChangeStatements(admin, demoted, "")).contains("至少要保留一个可用的管理员帐号"));
    EXPECT_TRUE(Refusal(AccountStatusStatements(admin, 2)).contains("至少要保留一个可用的管理员帐号"));
    EXPECT_TRUE(Refusal(AccountDeleteStatements(admin.userId)).contains("管理员帐号不能删除"));
    // Type and status are read as one number: 1*10+1 = 11 means still an administrator and still
    // enabled after the three refusals.
    EXPECT_EQ(Count("select UserType*10+AccountStatus from UserAccount where Username='admin'"), 11);

    // With a second administrator, disabling that one is allowed. Demoting admin is then refused
    // until boss is enabled again, which shows that the guard counts enabled administrators only.
    AddUser("boss", "pw", 1);
    EXPECT_EQ(Refusal(AccountStatusStatements(Stored("boss"), 2)), "") << "another administrator remains";
    EXPECT_TRUE(Refusal(AccountChangeStatements(admin, demoted, "")).contains("至少要保留一个可用的管理员帐号"))
        << "a disabled administrator does not count";
    EXPECT_EQ(Refusal(AccountStatusStatements(Stored("boss"), 1)), "");
    EXPECT_EQ(Refusal(AccountChangeStatements(admin, demoted, "")), "");
    // The last change went through, so the type is now 0 and boss is the administrator left.
    EXPECT_EQ(Count("select UserType from UserAccount where Username='admin'"), 0);
}

// The account is both manager and member of a department, so the delete has to clear two kinds of
// reference.
TEST_F(AccountSqlTest, DeletingAnAccountEndsItsMemberships) {
    const int user = AddUser("li", "pw", 0);
    Exec("insert into UserDepart(DepartName,ManagerUserID) values('销售'," + std::to_string(user) + ")");
    Exec("insert into User2Depart(DepartID,UserID) values(1," + std::to_string(user) + ")");
    EXPECT_EQ(Refusal(AccountDeleteStatements(user)), "");
    EXPECT_EQ(Count("select count(*) from UserAccount where Username='li'"), 0);
    EXPECT_EQ(Count("select count(*) from User2Depart"), 0);
    // The department itself stays and only loses its manager: its one row now holds 0.
    EXPECT_EQ(Count("select ManagerUserID from UserDepart"), 0);
}

TEST_F(AccountSqlTest, StatusAndBindChangeOnlyTheirColumnAndADisabledAccountCannotLogIn) {
    const int user = AddUser("li", "pw", 0);
    Account loaded = Stored("li");
    // Changed after the account was loaded, so `loaded` does not hold the new real name. A
    // statement that wrote the whole account back would overwrite it.
    Exec("update UserAccount set RealName='改过' where UserID=" + std::to_string(user));
    EXPECT_EQ(Refusal(AccountStatusStatements(loaded, 2)), "");
    EXPECT_EQ(Refusal({AccountBindSql(loaded)}), "");
    EXPECT_EQ(Text("select RealName from UserAccount where UserID=" + std::to_string(user)), "改过")
        << "a change made meanwhile stays";
    // Status 2 and validation type 2 read together as 2*10+2 = 22, so both updates arrived.
    EXPECT_EQ(Count("select AccountStatus*10+ValidationType from UserAccount where UserID=" + std::to_string(user)), 22);
    // Each attempt uses its own client. The same name and password give 1002 while the account is
    // disabled and 1001 once its status is 1 again, so the status alone decides.
    svctest::TestClient refused(Port());
    EXPECT_EQ(refused.Login("li", "pw"), 1002);
    EXPECT_EQ(Refusal(AccountStatusStatements(loaded, 1)), "");
    svctest::TestClient accepted(Port());
    EXPECT_EQ(accepted.Login("li", "pw"), 1001);
}

}  // namespace
