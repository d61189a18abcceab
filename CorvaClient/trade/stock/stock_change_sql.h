#pragma once
// The statements that change stock rows: edit, merge, split, unify, batch
// replace, goods movement and clean. Each change of more than one statement
// is returned as the list that goes to the service as one batch.
#include "CorvaClient/foundation/models/stock_models.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace stock {

// ---- edit -----------------------------------------------------------------------------

struct StockEditField {
    const char* edit;  // object name of the dialog's edit
    const char* label;
    const char* column;  // column of Stock
    int maxLength;
    bool number;
    const char* logPiece;  // piece of the change text; empty: ",<label>"
};
const std::vector<StockEditField>& StockEditFields();

// Column -> text: a text column's value, a number column's value in its
// shortest decimal form (empty when missing).
using StockTexts = QHash<QString, QString>;

// The change text of the operation log ("将型号：X的,品牌从TI修改为ST").
QString StockEditChangeText(const StockTexts& before, const StockTexts& after);
// An update of the changed columns alone, so that a quantity an audit
// changed meanwhile is not written back; empty when nothing changed.
// A number column whose text is no number yields nothing and its label in
// *badField.
std::optional<QString> StockEditSql(int stockId, const StockTexts& before, const StockTexts& after,
                                    QString* badField = nullptr);

// ---- merge, split, unify -------------------------------------------------------------------

struct StockTake {
    int stockId = 0;
    double quantity = 0;  // taken from the row
};

// The guard that makes a batch stop when the row it lowered is gone.
QString RowGoneGuard();
QString LowerStockSql(int stockId, double quantity);
QStringList MergeStatements(const TModelsimpleIC& target, const QList<StockTake>& sources);
QStringList SplitStatements(const QList<TModelsimpleIC>& targets, const StockTake& source);
// Keys: column names in the order of the dialog's boxes.
QStringList UnifyStatements(const QStringList& keyColumns);

// ---- batch replace ---------------------------------------------------------------------------

// Operators of cbbequal by item index: 所有 > >= < <= = <> 包含 不包含.
QStringList ReplaceOperators();
QString ReplaceSql(const QString& table, const QString& column, const QString& source, const QString& target,
                   const QString& conditionColumn, int op, const QString& value);
// Columns of Stock a replace may rewrite or test.
bool IsStockColumn(const QString& field);

// ---- goods movement ----------------------------------------------------------------------------

struct MovementLine {
    int stockId = 0;  // the row it came from; 0 when typed by hand
    QString model, brand, package, dateCode, companyCode, fromLocation, targetLocation, remark;
    double quantity = 0;
    double unitPrice = 0;
};
struct MovementParty {
    QString name, linkman, tel, fax, address;
    QDate deliveryDate;
    int userId = 0;
    QString userName;
};
// Lowers one stock row (the named one, or the newest that matches), moves
// the goods with their cost price to the target location and records the
// movement with the rows it moved.
QStringList MovementStatements(const MovementLine& line, const MovementParty& party);
// Deletes the movement `id` and moves its goods back: the row they left gets
// them again, the row they went to loses them (and goes, when that leaves
// it empty). Refused with the reason when the goods have moved on from the
// target, a row is gone, or the movement does not name its rows.
QStringList MovementDeleteStatements(qint64 id);

// ---- clean ---------------------------------------------------------------------------------------

// Blank for the whole stock; else the rows updated from `from` to the end
// of `to`, of the given suppliers when any.
QString CleanCondition(bool all, const QDate& from, const QDate& to, const QStringList& codes);

}  // namespace stock
