#pragma once
// The statements that move one stock row, shared by every posting: a change
// relative to the stored row, guarded so that a row deleted since it was
// matched stops the batch, and the insert of a row that no level matched.
#include "CorvaClient/trade/posting/posting_types.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace posting {

// Guards that stop a batch with their reason when the statement before them
// changed no row.
QString GuardNoRow(const QString& reason);
// A reason inside RAISERROR: quotes doubled, "%" kept literally.
QString RaiserrorText(const QString& reason);
extern const char* const kStockGone;       // "库存已被删除"
extern const char* const kAlreadyAudited;  // "单据已审核或已被删除"
// A delete that finds the document no longer in the state it was read in.
extern const char* const kChangedMeanwhile;  // "单据已被他人审核或删除，请重新查询"
// A posting that finds the document's lines or amounts changed since read.
extern const char* const kEditedMeanwhile;  // "单据已被他人修改，请重新查询"

// Refuses the batch with kEditedMeanwhile unless the document `guid` (its
// lines in `lineTable`, keyed by `keyColumn`, each by `idColumn`) still holds
// exactly the lines read, with the quantities read: a posting moves the
// stock of the lines it read, never of lines another user replaced or
// changed meanwhile.
QString LinesUnchangedGuard(const char* lineTable, const char* keyColumn, const char* idColumn, const QString& guid,
                            const QList<StockLine>& lines);
// The same for columns of the document's head (`table`, key `keyColumn`):
// each pair is a column and the value read.
QString HeadUnchangedGuard(const char* table, const char* keyColumn, const QString& guid,
                           const QList<QPair<const char*, double>>& values);

// "Update Stock set Pquantity=Pquantity+q,Weight=Weight+w<more> where Stockid=id"
// followed by its guard.
QStringList MoveStock(qint64 stockId, double quantity, double weight, const QString& more = {});

// A column of a new stock row: always written, or only when its source text
// is not empty.
struct NewStockColumn {
    QString name;
    QString value;  // as it goes into the statement
    bool always = false;
};
QString InsertStock(const QString& guid, const QString& model, const QList<NewStockColumn>& columns);
// Optional text column and a number column.
NewStockColumn TextColumn(const char* name, const QString& text);
NewStockColumn NumberColumn(const char* name, double value);

// Every line's goods put into stock (sign 1) or taken out (sign -1) as a
// return moves them: on the matched row, or on a new row carrying the
// line's part, cost and price when no level matched. Lines and matches pair
// up by position.
QStringList PutBack(const QList<StockLine>& lines, const QList<Hit>& hits, int sign, const Poster& poster);

// "<model> <brand> <package> <date code>" of the detail texts.
QString PartText(const StockLine& line);
// The same with every part quoted.
QString QuotedPartText(const StockLine& line);

}  // namespace posting
