#include "CorvaClient/foundation/records/guarded_batch.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "remotedata/files/daily_log.h"

namespace records {

namespace {

QString Raise(const QString& reason) {
    return QStringLiteral("RAISERROR(") + corva::SqlT(reason) + QStringLiteral(",16,1)");
}

}  // namespace

QString RefuseIfExists(const QString& query, const QString& reason) {
    return QStringLiteral("IF EXISTS(") + query + QStringLiteral(") ") + Raise(reason);
}

QString RefuseUnlessExists(const QString& query, const QString& reason) {
    return QStringLiteral("IF NOT EXISTS(") + query + QStringLiteral(") ") + Raise(reason);
}

QString RefuseIfNoRow(const QString& reason) {
    return QStringLiteral("IF @@ROWCOUNT=0 ") + Raise(reason);
}

GuardedBatch& GuardedBatch::Guard(const QString& statement) {
    guards_ << statement;
    return *this;
}

GuardedBatch& GuardedBatch::Add(const QString& statement) {
    statements_ << statement;
    return *this;
}

GuardedBatch& GuardedBatch::Add(const QStringList& statements) {
    statements_ << statements;
    return *this;
}

GuardedBatch& GuardedBatch::Log(const QString& opName, const QString& oldData, const QString& newData, int opType) {
    log_ << OperationLogSql(opName, oldData, newData, opType);
    return *this;
}

QStringList GuardedBatch::Statements() const {
    return guards_ + statements_ + log_;
}

GuardedBatch::Outcome GuardedBatch::Try(Tbaseform& road) const {
    try {
        if (road.ExecBatchSql(Statements())) return {true, {}};
        return {false, QStringLiteral("连接已断开")};
    } catch (const std::exception& e) {
        return {false, QString::fromStdString(e.what())};
    }
}

bool GuardedBatch::Send(Tbaseform& road, const QString& failed) const {
    const Outcome outcome = Try(road);
    if (!outcome.stored) shell::ReportFailure(&road, failed + QStringLiteral("：") + outcome.reason);
    return outcome.stored;
}

bool SendQuietly(Tbaseform& road, const QStringList& statements) {
    GuardedBatch batch;
    const GuardedBatch::Outcome outcome = batch.Add(statements).Try(road);
    if (!outcome.stored) WriteDailyLog(outcome.reason.toStdString());
    return outcome.stored;
}

bool ExecQuietly(Tbaseform& road, const QString& statement) {
    try {
        return road.ExecAnSql(statement);
    } catch (const std::exception& e) {
        WriteDailyLog(e.what());
        return false;
    }
}

}  // namespace records
