/*
 * Builds the T-SQL of the account window as text and runs none of it. Functions returning a list
 * give a batch that must be executed in order, with its guard, where there is one, in front of the
 * changes. A guard is a query wrapped by RefuseIfExists, so the test runs against the rows in the
 * database and not against what the window loaded earlier. Functions returning a single string
 * give one statement without a guard. AccountChangeSql is such a piece, and
 * AccountChangeStatements puts the guards before it.
 */
#include "CorvaClient/office/accounts/account_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

using namespace baseform;

namespace accounts {

namespace {

// Refuses the batch with `reason` when the query finds a row.
QString RefuseIfExists(const QString& query, const QString& reason) {
    // Severity 16 makes the server report an error with `reason` as its text. RAISERROR reads that
    // text as a format string, so a percent sign in a reason would be interpreted.
    return QStringLiteral("IF EXISTS(") + query + QStringLiteral(") RAISERROR(") + SqlT(reason) +
           QStringLiteral(",16,1)");
}

QString NameTakenGuard(const QString& name, int exceptUserId) {
    QString query = QStringLiteral("select 1 from UserAccount where Username=") + SqlT(name);
    // The account's own row must not count as a clash. Where the database ignores case, renaming
    // "li" to "Li" would otherwise be refused; a new account passes 0 and is compared with all
    // rows.
    if (exceptUserId > 0) query += QStringLiteral(" and UserID<>") + SqlI(exceptUserId);
    return RefuseIfExists(query, QString::fromUtf8(kAccountTaken));
}

// Refuses to take the administrator's right or access from the account
// when it is an administrator and no other active one would be left.
QString LastAdministratorGuard(int userId) {
    const QString id = SqlI(userId);
    // An empty AccountStatus counts as active. With administrators 3 and 5, a change to 3 is
    // refused while 5 is disabled and goes through while 5 is active or has no status.
    return RefuseIfExists(QStringLiteral("select 1 from UserAccount where UserType=1 and UserID=") + id +
                              QStringLiteral(" and not exists(select 1 from UserAccount where UserType=1 and "
                                             "isnull(AccountStatus,1)<>2 and UserID<>") +
                              id + QLatin1Char(')'),
                          QString::fromUtf8(kLastAdministrator));
}

}  // namespace

QString AccountListSql() {
    return QStringLiteral(
        "select UserID,Username,Realname,Tel,LastLoginTime,LastLoginIP,UserType,AccountStatus,ValidationType  From "
        "UserAccount ");
}

// The first problem found is the one reported. On a change, two empty passwords pass all the
// tests, while two equal passwords of blanks are stopped by the last one.
QString AccountInputProblem(bool isNew, const QString& name, const QString& password, const QString& confirm) {
    if (name.trimmed().isEmpty()) return QStringLiteral("请输入帐号");
    if (password != confirm) return QStringLiteral("两次密码必须相同");
    if (isNew && password.isEmpty()) return QStringLiteral("密码必须输入");
    if (!password.isEmpty() && password.trimmed().isEmpty()) return QStringLiteral("密码不能全是空格");
    return {};
}

QStringList AccountAddStatements(const Account& account, const QString& passwordHex) {
    // AccountStatus is not set here and so takes the column's default. Any user type other than 1
    // is stored as 0.
    return {NameTakenGuard(account.name, 0),
            QStringLiteral("Insert into Useraccount(Username,UserPwd,RealName,Tel,Usertype)values(%1,%2,%3,%4,%5)")
                .arg(SqlT(account.name), SqlT(passwordHex), SqlT(account.realName), SqlT(account.tel),
                     SqlI(account.userType == 1 ? 1 : 0))};
}

// Differences are taken against `loaded`, whose userId also picks the row; the userId in `edited`
// is not used.
QString AccountChangeSql(const Account& loaded, const Account& edited, const QString& passwordHex) {
    QString sql = QStringLiteral("Update Useraccount set ");
    const auto part = [&sql](const char* column, const QString& value) {
        sql += QLatin1Char(' ') + QLatin1String(column) + QLatin1Char('=') + SqlT(value) + QLatin1Char(',');
    };
    if (edited.name != loaded.name) part("Username", edited.name);
    if (edited.realName != loaded.realName) part("Realname", edited.realName);
    if (edited.tel != loaded.tel) part("Tel", edited.tel);
    if (!passwordHex.isEmpty()) part("UserPwd", passwordHex);
    // Writing UserType in each case keeps the SET list from being empty, so there is a comma for
    // chop to remove. A changed phone alone gives "Tel=..., UserType=0" before the WHERE.
    sql += edited.userType == 1 ? QStringLiteral(" UserType=1,") : QStringLiteral(" UserType=0,");
    sql.chop(1);
    return sql + QStringLiteral(" where userid=") + SqlI(loaded.userId);
}

QStringList AccountChangeStatements(const Account& loaded, const Account& edited, const QString& passwordHex) {
    QStringList batch;
    if (edited.name != loaded.name) batch << NameTakenGuard(edited.name, loaded.userId);
    // Added even when the loaded account was no administrator: the guard looks at the stored
    // UserType, which another user may have raised since, and finds nothing for an ordinary
    // account.
    if (edited.userType != 1) batch << LastAdministratorGuard(loaded.userId);
    return batch << AccountChangeSql(loaded, edited, passwordHex);
}

QStringList AccountDeleteStatements(int userId) {
    const QString id = SqlI(userId);
    // The guard comes first, then the memberships go and departments managed by this account get
    // manager 0. The account row is deleted last, once those references are gone.
    return {RefuseIfExists(QStringLiteral("select 1 from UserAccount where UserType=1 and UserID=") + id,
                           QString::fromUtf8(kAdministratorKept)),
            QStringLiteral("delete User2Depart where UserID=") + id,
            QStringLiteral("update UserDepart set ManagerUserID=0 where ManagerUserID=") + id,
            QStringLiteral("delete from UserAccount where UserID=") + id};
}

QStringList AccountStatusStatements(const Account& account, int status) {
    QStringList batch;
    // Enabling cannot cost the last administrator, so only disabling carries the guard.
    if (status == 2) batch << LastAdministratorGuard(account.userId);
    return batch << QStringLiteral("Update UserAccount set AccountStatus=") + SqlI(status) +
                        QStringLiteral(" where UserID=") + SqlI(account.userId);
}

int ToggledValidation(int validationType) {
    return validationType == 2 ? 1 : 2;
}

QString AccountBindSql(const Account& account) {
    // The new value is worked out from the account as loaded, so sending the same Account twice
    // writes the same value and does not switch back.
    return QStringLiteral("Update UserAccount set ValidationType=") + SqlI(ToggledValidation(account.validationType)) +
           QStringLiteral(" where UserID=") + SqlI(account.userId);
}

QString SearchHistorySql(const QDate& from, const QDate& to, const QString& user) {
    QString sql = QStringLiteral("select CreateTime,QryKeyWord,AddUserName from stockHistory Where ") +
                  SqlDayRange(QStringLiteral("CreateTime"), from, to);
    // The user is matched by name against AddUserName, the column QueryHistorySql fills from
    // CurrentUserName.
    if (!user.isEmpty()) sql += QStringLiteral("and(Addusername=") + SqlT(user) + QStringLiteral(") order by createtime");
    return sql;
}

}  // namespace accounts
