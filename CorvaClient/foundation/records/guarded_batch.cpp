/*
 * Collects SQL statements into one batch with refusal checks in front and sends it, turning any
 * failure into a reason text. The Refuse functions build statements that raise an error with a
 * given reason. TrySend, Send and SendQuietly all go through Try and differ only in where the
 * reason goes: to the caller, to a dialog helper or to the daily log. ExecQuietly and LogQuietly
 * do the same for single statements outside a batch.
 */
#include "CorvaClient/foundation/records/guarded_batch.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "remotedata/files/daily_log.h"

namespace records {

namespace {

// Severity 16 is above 10, so SQL Server reports an error and not just a message.
QString Raise(const QString& reason) {
    return QStringLiteral("RAISERROR(") + baseform::SqlT(reason) + QStringLiteral(",16,1)");
}

}  // namespace

QString RefuseIfExists(const QString& query, const QString& reason) {
    return QStringLiteral("IF EXISTS(") + query + QStringLiteral(") ") + Raise(reason);
}

QString RefuseUnlessExists(const QString& query, const QString& reason) {
    return QStringLiteral("IF NOT EXISTS(") + query + QStringLiteral(") ") + Raise(reason);
}

// @@ROWCOUNT describes the statement run just before, so add this directly after the update or
// delete it checks; anything in between would change the count.
QString RefuseIfNoRow(const QString& reason) {
    return QStringLiteral("IF @@ROWCOUNT=0 ") + Raise(reason);
}

QString ConnectionLost() {
    return QStringLiteral("连接已断开");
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

// Sent in this order whatever the order of the calls: guards run before any change, and log
// entries come last.
QStringList GuardedBatch::Statements() const {
    return guards_ + statements_ + log_;
}

// A false result carries no text of its own and is reported as a lost connection; an exception
// supplies its message as the reason.
GuardedBatch::Outcome GuardedBatch::Try(Tbaseform& road) const {
    try {
        if (road.ExecBatchSql(Statements())) return {true, {}};
        return {false, ConnectionLost()};
    } catch (const std::exception& e) {
        return {false, QString::fromStdString(e.what())};
    }
}

bool GuardedBatch::TrySend(Tbaseform& road, QString* reason) const {
    const Outcome outcome = Try(road);
    if (reason) *reason = outcome.reason;
    return outcome.stored;
}

bool GuardedBatch::Send(Tbaseform& road, const QString& failed) const {
    const Outcome outcome = Try(road);
    // With a text in failed, the message reads failed, a full-width colon, then the reason; with
    // an empty one, the reason stands alone.
    if (!outcome.stored)
        modules::ReportFailure(&road,
                               failed.isEmpty() ? outcome.reason : failed + QStringLiteral("：") + outcome.reason);
    return outcome.stored;
}

bool GuardedBatch::SendQuietly(Tbaseform& road) const {
    const Outcome outcome = Try(road);
    if (!outcome.stored) WriteDailyLog(outcome.reason.toStdString());
    return outcome.stored;
}

// Standard exceptions end here as a log entry, so the caller's work goes on; the result still
// tells whether the statement ran.
bool ExecQuietly(Tbaseform& road, const QString& statement) {
    try {
        if (road.ExecAnSql(statement)) return true;
        WriteDailyLog(ConnectionLost().toStdString());
        return false;
    } catch (const std::exception& e) {
        WriteDailyLog(e.what());
        return false;
    }
}

void LogQuietly(Tbaseform& road, const QString& opName, const QString& oldData, const QString& newData, int opType) {
    ExecQuietly(road, OperationLogSql(opName, oldData, newData, opType));
}

}  // namespace records
