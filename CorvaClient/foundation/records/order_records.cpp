/*
 * The parts of the order routines that do not depend on the order's type: the delete by key, the
 * guards of an edit and the running of a read.
 */
#include "CorvaClient/foundation/records/order_records.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

namespace records {

QString DeleteWhereKey(const char* table, const char* keyColumn, const QString& guid) {
    return QStringLiteral("Delete %1 Where %2=").arg(QLatin1String(table), QLatin1String(keyColumn)) +
           baseform::SqlT(guid);
}

QStringList OrderEditGuards(const char* headTable, const char* keyColumn, const QString& guid) {
    const QString row =
        QStringLiteral("SELECT 1 FROM %1 WHERE %2=").arg(QLatin1String(headTable), QLatin1String(keyColumn)) +
        baseform::SqlT(guid);
    // Existence is tested first, so a deleted order is refused with its own reason. A null Audited
    // counts as not audited.
    return {RefuseUnlessExists(row, QString::fromUtf8(kOrderDeletedReason)),
            RefuseIfExists(row + QStringLiteral(" AND isnull(Audited,0)<>0"), QString::fromUtf8(kOrderAuditedReason))};
}

void ReadInto(Tbaseform& road, const QString& sql, TClientDataSet& rows) {
    road.QuerySql(sql, &rows);
}

}  // namespace records
