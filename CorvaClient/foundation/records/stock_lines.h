#pragma once
// Stock lines (Stock): the statement that stores one, and the one path that
// stores many in batches and tells exactly how many of them are in the
// database afterwards: every batch is stored whole or not at all, and the
// first refused batch stops the rest.
#include "CorvaClient/foundation/models/stock_models.h"

#include <QList>
#include <QString>

#include <functional>

class TClientDataSet;
class Tbaseform;

namespace records {

// A new row; optional texts only when they hold more than blanks.
QString StockInsertSql(const TModelsimpleIC& line);
// With `checkdump`, an addition to the matching stored row when there is one
// (looked up through `lookup`), else an insert.
QString StockSaveStatement(Tbaseform& road, const TModelsimpleIC& line, bool checkdump, TClientDataSet* lookup);
// Every row when `where` is blank, else the rows of the WHERE clause.
QString StockCleanSql(const QString& where);

struct StoreResult {
    int stored = 0;  // the first `stored` lines are in the database
    QString error;   // empty when all were stored
};

StoreResult StoreStockLines(Tbaseform& road, const QList<TModelsimpleIC>& lines, bool checkdump,
                            const std::function<void(int stored)>& progress = {});

}  // namespace records
