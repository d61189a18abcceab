#pragma once
// The statements of the account window: an account's state in, the exact
// T-SQL out. Every change that depends on what other rows hold (a free
// name, another administrator) tests it inside its batch, so that two
// administrators at once cannot both pass.
#include <QDate>
#include <QString>
#include <QStringList>

namespace accounts {

inline constexpr const char* kAccountTaken = "账号已经存在";
inline constexpr const char* kLastAdministrator = "至少要保留一个可用的管理员帐号";
inline constexpr const char* kAdministratorKept = "管理员帐号不能删除";

struct Account {
    int userId = 0;
    QString name;
    QString realName;
    QString tel;
    int userType = 0;        // 1 administrator
    int status = 1;          // AccountStatus: 1 active, 2 disabled
    int validationType = 0;  // 2 bound to its computer; 1 or empty free
};

QString AccountListSql();

// What the edit dialog refuses, or empty. The account must not be blank,
// the two passwords must be equal as typed, a new account needs a
// password, and a password of blanks only is never taken (on a change an
// empty one keeps the stored password).
QString AccountInputProblem(bool isNew, const QString& name, const QString& password, const QString& confirm);

// `passwordHex`: the encrypted password.
QStringList AccountAddStatements(const Account& account, const QString& passwordHex);
// The columns that changed, and UserType always; `passwordHex` empty keeps
// the stored password.
QString AccountChangeSql(const Account& loaded, const Account& edited, const QString& passwordHex);
QStringList AccountChangeStatements(const Account& loaded, const Account& edited, const QString& passwordHex);
// The account and its department memberships; an administrator is kept.
QStringList AccountDeleteStatements(int userId);
// Disable (2) or enable (1): only AccountStatus is written.
QStringList AccountStatusStatements(const Account& account, int status);
// Bound (2) becomes free (1), anything else bound: only ValidationType.
int ToggledValidation(int validationType);
QString AccountBindSql(const Account& account);

// The stock searches of the days from..to, of one operator unless `user`
// is empty.
QString SearchHistorySql(const QDate& from, const QDate& to, const QString& user);

}  // namespace accounts
