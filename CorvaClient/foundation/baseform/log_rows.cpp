/*
 * Composes the insert statements for the operation log and the stock search history, and sends
 * nothing itself. Both take the user from the login state. Each fills its placeholders in a single
 * arg() call, so a "%1" inside a user's text is not taken for the place of another value.
 */
#include "CorvaClient/foundation/baseform/log_rows.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/machine_text.h"

#include <QDateTime>

namespace corva {

QString LogStatement(const QString& title, const QString& oldData, const QString& newData, int type) {
    return QStringLiteral(
               "Insert into OperationLog(LogGuid,Userid,Username,OperateName,OldData,NewData,"
               "OperateType,RequestIp)Values(%1,%2,%3,%4,%5,%6,%7,%8)")
        .arg(SqlT(NewGuidText()), SqlI(CurrentUserId), SqlT(CurrentUserName), SqlT(title), SqlT(oldData),
             SqlT(newData), SqlI(type), SqlT(FromUtf8(GetComputerNameText())));
}

QString QryhistoryStatement(const QString& keyword) {
    return QStringLiteral(
               "Insert into StockHistory(QryKeyWord,Createtime,AddUserID,AddUserName)"
               "values(%1,%2,%3,%4)")
        .arg(SqlT(keyword), SqlDT(QDateTime::currentDateTime()), SqlI(CurrentUserId), SqlT(CurrentUserName));
}

}  // namespace corva
