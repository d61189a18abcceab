/*
 * Turns a state change into two statements, a guarded update and the check that it matched a row,
 * which must be sent together and in this order.
 */
#include "CorvaClient/foundation/query/state_change.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

namespace querykit {

QStringList StateChangeStatements(const StateChange& change) {
    // Only the key and the refusal are quoted: {X'} becomes '{X''}'. The other parts go in as
    // ready SQL. Without the brackets, an "or" in the condition would let the update reach rows
    // with another key.
    return {QStringLiteral("Update ") + change.table + QStringLiteral(" set ") + change.assignments +
                QStringLiteral(" where ") + change.keyColumn + QLatin1Char('=') + baseform::SqlT(change.key) +
                QStringLiteral(" and (") + change.condition + QLatin1Char(')'),
            QStringLiteral("IF @@ROWCOUNT=0 RAISERROR(") + baseform::SqlT(change.refusal) + QStringLiteral(",16,1)")};
}

}  // namespace querykit
