/*
 * Keeps and searches an in-memory copy of the stock rows. The result of StockCacheSql goes through
 * FillStockCache into StockCacheTable, and PickFromStockCache copies matching rows from there into
 * a dataset of the caller. Fields are found by name, so the column order of the query does not
 * matter.
 */
#include "CorvaClient/foundation/baseform/stock_cache.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/dataset/client_data_set.h"

#include <algorithm>
#include <vector>

namespace baseform {

namespace {

// Field names compare without regard to case; -1 when there is none.
int FieldIndex(const TClientDataSet& ds, const std::string& name) {
    const TField* f = ds.FindField(name);
    for (int i = 0; f && i < ds.FieldCount(); ++i)
        if (&ds.Fields(i) == f) return i;
    return -1;
}

QString CellText(const TClientDataSet& ds, int row, int field) {
    return field < 0 ? QString() : QString::fromStdString(ds.CellEditText(row, field));
}

bool Contains(const QString& text, const QString& part) {
    return part.trimmed().isEmpty() || text.contains(part.trimmed(), Qt::CaseInsensitive);
}

}  // namespace

bool StockCacheReady() {
    // The pointer is tested before it is used, so this may be asked before a cache is attached.
    return CachStock && StockCacheTable && StockCacheTable->Active() && StockCacheTable->RecordCount() > 0;
}

QString StockCacheSql() {
    return QStringLiteral(
        "select  pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,PUnit,Weight,storelocation,"
        "packaging, marking,CompanyCode,pmemo,Description,Description2,Description3  from stock ");
}

void FillStockCache(const TClientDataSet& rows) {
    if (!StockCacheTable) return;
    // The source's field of each cache field, found once.
    std::vector<int> source;
    for (int f = 0; f < StockCacheTable->FieldCount(); ++f)
        source.push_back(FieldIndex(rows, StockCacheTable->Fields(f).FieldName()));
    StockCacheTable->DisableControls();
    StockCacheTable->EmptyDataSet();
    for (int r = 0; r < rows.RecordCount(); ++r) {
        StockCacheTable->Append();
        // A cache field that the source lacks has index -1 and is left unset.
        for (int f = 0; f < StockCacheTable->FieldCount(); ++f)
            if (source[f] >= 0) StockCacheTable->Fields(f).SetValue(rows.CellValue(r, source[f]));
        StockCacheTable->Post();
    }
    StockCacheTable->EnableControls();
}

void PickFromStockCache(const StockCacheFilter& filter, int limit, TClientDataSet& target) {
    target.Close();
    target.ClearFieldDefs();
    // Without a cache the target stays closed and has no fields.
    if (!StockCacheTable) return;
    for (const rd::FieldDef& def : StockCacheTable->FieldDefs()) {
        rd::FieldDef copy = def;
        // Lifted so that a cached row with an empty cell can be appended.
        copy.required = false;
        target.AddFieldDef(copy);
    }
    target.CreateDataSet();
    const TClientDataSet& cache = *StockCacheTable;
    const int model = FieldIndex(cache, "pmodel");
    const int package = FieldIndex(cache, "ppackage");
    const int brand = FieldIndex(cache, "Pproductor");
    const int date = FieldIndex(cache, "pproductdate");
    std::vector<int> rows;
    for (int r = 0; r < cache.RecordCount(); ++r)
        if (CellText(cache, r, model).startsWith(filter.key, Qt::CaseInsensitive) &&
            Contains(CellText(cache, r, package), filter.package) &&
            Contains(CellText(cache, r, brand), filter.brand) && Contains(CellText(cache, r, date), filter.date))
            rows.push_back(r);
    // Stable, so rows of the same model keep their order in the cache.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return CellText(cache, a, model).compare(CellText(cache, b, model), Qt::CaseInsensitive) < 0;
    });
    // Cutting after the sort keeps the first models in order; cutting while collecting would keep
    // whichever rows came first in the cache.
    if (static_cast<int>(rows.size()) > limit) rows.resize(limit);
    for (int r : rows) {
        std::vector<rd::Variant> values;
        // The target's fields were copied in the cache's order, so values fit by position.
        for (int f = 0; f < cache.FieldCount(); ++f) values.push_back(cache.CellValue(r, f));
        target.AppendRecord(values);
    }
}

}  // namespace baseform
