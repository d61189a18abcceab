#pragma once
// The rights of one department as statements: what the rights dialog reads
// to tick its lists, and the one batch that stores what it shows ticked.
// Rows of rights that the dialog lists no item for (a window this client
// does not have) are written back as they were, so an apply never loses
// them. Keys compare without regard to case.
#include <QList>
#include <QString>
#include <QStringList>

namespace accounts {

// One box of the data rights: its caption, the keys it writes to UserGrid
// (the last one ticks the box when stored) and its log label.
struct DataRight {
    QString box;
    QStringList keys;
    QString logLabel;
    QString tickKey() const { return keys.last(); }
};
const QList<DataRight>& DataRights();

QString StoredFunctionRightsSql(int departId);
QString StoredHiddenColumnsSql(int departId);
QString StoredDataRightsSql(int departId);

// A listed right: its key (action name or hidden-column key) and the text
// the log names it by.
struct RightItem {
    QString key;
    QString caption;
};

struct RightsChoice {
    int departId = 0;
    QList<RightItem> functions;  // ticked, in list order
    QList<RightItem> hidden;     // ticked, in list order
    QList<int> dataBoxes;        // ticked, indices into DataRights()
    // Stored rights that no item stands for, kept as they were.
    QList<RightItem> keptFunctions;
    QStringList keptHidden;
    QStringList keptData;
};

// The stored rows whose key is not among `listedKeys`.
QList<RightItem> Unlisted(const QList<RightItem>& stored, const QStringList& listedKeys);
QStringList Unlisted(const QStringList& stored, const QStringList& listedKeys);
// Every key the data boxes write.
QStringList DataRightKeys();

QStringList RightsApplyStatements(const RightsChoice& choice);
QString RightsLogTitle(const QString& departName);
QString RightsLogText(const RightsChoice& choice);

}  // namespace accounts
