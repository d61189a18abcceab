#pragma once
// The statements of the department window: departments, their members and
// their manager.
#include <QString>
#include <QStringList>

namespace accounts {

QString DepartListSql();
QString DepartMembersSql(int departId);
QString DepartInsertSql(const QString& name);
QString DepartRenameSql(int departId, const QString& name);
// The department with its memberships and every right it was given, so
// that a department made later never finds them.
QStringList DepartDeleteStatements(int departId);
QString AccountChooserSql();
// Nothing when the account is a member already.
QString MemberAddSql(int departId, int userId);
// The membership, and the manager's post when he held it.
QStringList MemberRemoveStatements(int departId, int userId);
QString ManagerSql(int departId, int userId);

}  // namespace accounts
