/*
 * Builds the SQL text for departments, their members and their manager; nothing is sent from here.
 * Numbers go in through SqlI and names through SqlT. Functions that return a list give statements
 * meant to be sent together as one batch, in the order given.
 */
#include "CorvaClient/office/accounts/depart_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

using namespace baseform;

namespace accounts {

QString DepartListSql() {
    // The left joins keep a department that has no manager account or no members; its Username or
    // users is then null. The member count is grouped in its own subquery so that the outer query
    // keeps one row per department.
    return QStringLiteral(
        "select UserDepart.DepartID,Departname,Username,cc.users  from UserDepart left join UserAccount on "
        "UserDepart.ManagerUserID=UserAccount.UserID left join (select Departid,count(*)users from User2Depart Group "
        "by Departid)cc on cc.departid=userdepart.departid");
}

QString DepartMembersSql(int departId) {
    // A membership whose account row is missing is still listed, with null names.
    return QStringLiteral(
               "select user2depart.Userid,Username,RealName from user2depart left join  UserAccount on "
               "user2depart.Userid=UserAccount.Userid  Where Departid=") +
           SqlI(departId);
}

QString DepartInsertSql(const QString& name) {
    return QStringLiteral("Insert into UserDepart(DepartName)values(") + SqlT(name) + QLatin1Char(')');
}

QString DepartRenameSql(int departId, const QString& name) {
    return QStringLiteral("Update UserDepart set DepartName=") + SqlT(name) + QStringLiteral(" where DepartID=") +
           SqlI(departId);
}

QStringList DepartDeleteStatements(int departId) {
    const QString id = SqlI(departId);
    // Rows that refer to the department go first and the department itself last.
    return {QStringLiteral("delete User2Depart where DepartID=") + id,
            QStringLiteral("delete userprivilege where DepartiD=") + id,
            QStringLiteral("delete UserGrid where DepartiD=") + id,
            QStringLiteral("delete HideColumn where DepartiD=") + id,
            QStringLiteral("delete  UserDepart where Departid=") + id};
}

QString AccountChooserSql() {
    return QStringLiteral("select userid,username from useraccount");
}

QString MemberAddSql(int departId, int userId) {
    const QString d = SqlI(departId);
    const QString u = SqlI(userId);
    // Test and insert use the same pair: for department 3 and user 7, a row (3,7) already there
    // means no second one.
    return QStringLiteral("IF NOT EXISTS(select 1 from user2depart where departid=") + d + QStringLiteral(" and userid=") +
           u + QStringLiteral(") Insert into user2depart(departid,userid)values(") + d + QLatin1Char(',') + u +
           QLatin1Char(')');
}

QStringList MemberRemoveStatements(int departId, int userId) {
    const QString d = SqlI(departId);
    const QString u = SqlI(userId);
    // The update also matches on the manager: with user 7 managing department 3, removing user 9
    // leaves the post alone, while removing user 7 sets it to 0.
    return {QStringLiteral("Delete User2Depart where Userid=") + u + QStringLiteral(" and DepartID=") + d,
            QStringLiteral("update Userdepart set manageruserid=0 where Departid=") + d +
                QStringLiteral(" and manageruserid=") + u};
}

QString ManagerSql(int departId, int userId) {
    return QStringLiteral("Update UserDepart set ManagerUserid=") + SqlI(userId) + QStringLiteral(" where DepartID=") +
           SqlI(departId);
}

}  // namespace accounts
