/*
 * Builds the two guards that let an edit through only while the order's header is stored and not
 * audited.
 */
#include "CorvaClient/foundation/records/order_statements.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

namespace records {

QStringList OrderEditGuards(const QString& table, const QString& keyColumn, const QString& guid) {
    // Both guards extend this one query, so they test the same row; a null Audited passes as not
    // audited.
    const QString row = QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + keyColumn +
                        QLatin1Char('=') + corva::SqlT(guid);
    return {RefuseUnlessExists(row, QString::fromUtf8(kOrderDeletedReason)),
            RefuseIfExists(row + QStringLiteral(" AND isnull(Audited,0)<>0"), QString::fromUtf8(kOrderAuditedReason))};
}

}  // namespace records
