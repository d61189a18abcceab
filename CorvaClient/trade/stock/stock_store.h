#pragma once
// Stores many stock lines in batches and tells exactly how many of them are
// in the database afterwards: every batch is stored whole or not at all,
// and the first refused batch stops the rest.
#include "CorvaClient/foundation/models/models.h"

#include <QList>
#include <QString>

#include <functional>

class Tbaseform;

namespace stock {

struct StoreResult {
    int stored = 0;  // the first `stored` lines are in the database
    QString error;   // empty when all were stored
};

StoreResult StoreStockLines(Tbaseform& form, const QList<TModelsimpleIC>& lines, bool checkdump,
                            const std::function<void(int stored)>& progress = {});

}  // namespace stock
