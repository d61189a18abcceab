/*
 * Builds guard statements as SQL text around one RAISERROR form; the caller decides where in its
 * batch each one stands.
 */
#include "CorvaClient/office/money/guard_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

namespace money {

QString RaiseSql(const QString& reason) {
    return QStringLiteral("RAISERROR(%1,16,1)").arg(corva::SqlT(reason));
}

QString RaiseUnlessTouched(const QString& reason) {
    // Every statement sets @@ROWCOUNT anew, so this must directly follow the one it checks.
    return QStringLiteral("IF @@ROWCOUNT=0 ") + RaiseSql(reason);
}

QString RaiseIfExists(const QString& query, const QString& reason) {
    return QStringLiteral("IF EXISTS(%1) ").arg(query) + RaiseSql(reason);
}

}  // namespace money
