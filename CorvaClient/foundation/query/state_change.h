#pragma once
// A change of a document's state (audit, refusal, finish) that applies
// only while the document is still in the state the user saw: the update
// names that state in its WHERE clause, and when no row matched, the batch
// stops with the reason the user reads. Two users auditing one order at
// once therefore cannot both apply it.
#include <QString>
#include <QStringList>

namespace querykit {

struct StateChange {
    QString table;        // "SalesOrder"
    QString keyColumn;    // "SalesOrderGUID"
    QString key;          // the document's key, as text
    QString assignments;  // "Audited=1,AuditName='admin',AuditTime=getdate()"
    QString condition;    // the state it must still be in: "Audited=0"
    QString refusal;      // the reason when it is not: "单据已被审核或删除"
};

// The operation-log row that goes in the same batch.
struct LogRow {
    QString title;
    QString oldData;
    QString newData;
    int type = 0;
};

// "Update <table> set <assignments> where <key>=<quoted key> and (<condition>)"
// followed by "IF @@ROWCOUNT=0 RAISERROR('<refusal>',16,1)".
QStringList StateChangeStatements(const StateChange& change);

}  // namespace querykit
