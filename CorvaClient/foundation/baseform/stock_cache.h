#pragma once
// The session's copy of the stock table (`StockCacheTable`), kept while the
// option `CachStock` is on: the stock query refills it from its full query,
// the sales order fills it when it finds it empty, and the sales order's pick
// list reads it instead of asking the data service on every key.
#include <QString>

class TClientDataSet;

namespace baseform {

// The cache is on and holds rows.
bool StockCacheReady();

// The statement that fills the cache.
QString StockCacheSql();

// Replaces the cache's rows by those of `rows`, each field copied from the
// field of the same name.
void FillStockCache(const TClientDataSet& rows);

// What the pick list asks of the cache: the model begins with `key`, and
// each condition that is not blank is contained in its field (all compared
// without regard to case, as the database compares them).
struct StockCacheFilter {
    QString key;
    QString package;
    QString brand;
    QString date;
};

// `target` made anew with the cache's fields and its matching rows sorted by
// model, at most `limit` of them.
void PickFromStockCache(const StockCacheFilter& filter, int limit, TClientDataSet& target);

}  // namespace baseform
