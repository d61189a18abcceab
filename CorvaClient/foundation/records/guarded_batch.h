#pragma once
// One user action, one batch (command 110): the guards that may refuse it,
// the statements of the change and the row of the operation log, stored
// all together or not at all. A guard tests the state the change depends
// on inside the batch, so that two users at once cannot both pass it, and
// says why it refused; the reason reaches the user through the one failure
// report.
#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

#include <QString>
#include <QStringList>

class Tbaseform;

namespace records {

// Refuses the batch with `reason` when the query finds a row.
QString RefuseIfExists(const QString& query, const QString& reason);
// Refuses the batch with `reason` when the query finds no row.
QString RefuseUnlessExists(const QString& query, const QString& reason);
// After a guarded UPDATE or DELETE: refuses the batch when it touched no row.
QString RefuseIfNoRow(const QString& reason);

// What a write says when its batch did not reach the service.
QString ConnectionLost();

// Every write of the client goes this one road.
class GuardedBatch {
public:
    GuardedBatch() = default;
    explicit GuardedBatch(const QStringList& statements) : statements_(statements) {}
    GuardedBatch& Guard(const QString& statement);
    GuardedBatch& Add(const QString& statement);
    GuardedBatch& Add(const QStringList& statements);
    GuardedBatch& Log(const QString& opName, const QString& oldData, const QString& newData, int opType);
    template <class TOld, class TNew>
    GuardedBatch& Log(const QString& opName, const TOld* oldRecord, const TNew* newRecord, int opType) {
        return Log(opName, LogText(oldRecord), LogText(newRecord), opType);
    }

    // Guards first, then the statements, the log row last.
    QStringList Statements() const;
    bool IsEmpty() const { return statements_.isEmpty(); }

    struct Outcome {
        bool stored = false;
        QString reason;  // the service's words when it refused
    };
    // Sends the batch and says how it went; nothing is shown.
    Outcome Try(Tbaseform& road) const;
    // The same as a yes or no, the reason left in `reason` (when given).
    bool TrySend(Tbaseform& road, QString* reason) const;
    // Sends the batch; a refusal is reported as "failed：reason" (the
    // reason alone without `failed`).
    bool Send(Tbaseform& road, const QString& failed = {}) const;
    // Sends the batch; a refusal goes to the daily log only (false then),
    // for callers that tell the user themselves or writes the user did not ask for.
    bool SendQuietly(Tbaseform& road) const;

private:
    QStringList guards_;
    QStringList statements_;
    QStringList log_;
};

// One statement whose refusal goes to the daily log only (false then).
bool ExecQuietly(Tbaseform& road, const QString& statement);
// A row of the operation log on its own, for what has happened already
// (a search, an export): a row that cannot be written goes to the daily log
// and takes nothing from the user.
void LogQuietly(Tbaseform& road, const QString& opName, const QString& oldData, const QString& newData, int opType);

}  // namespace records
