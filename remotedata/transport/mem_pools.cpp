/*
 * Lends items by a linear search under one lock; the pool owns each item through a unique_ptr, so
 * its address holds while FObjs grows.
 */
#include "remotedata/transport/mem_pools.h"

TPoolItem* TMemPools::GetBuff(const std::string& Ikind) {
    std::lock_guard lock(Flock);
    for (auto& item : FObjs) {
        if (!item->FisUse && item->Fkind == Ikind) {
            item->FisUse = true;
            item->FMem.clear();
            return item.get();
        }
    }
    auto item = std::make_unique<TPoolItem>();
    item->Fkind = Ikind;
    item->FisUse = true;
    FObjs.push_back(std::move(item));
    return FObjs.back().get();
}

void TMemPools::BackBuff(TPoolItem* Iobj) {
    if (!Iobj) return;
    std::lock_guard lock(Flock);
    // The bytes stay in FMem until GetBuff reuses the item.
    Iobj->FisUse = false;
}
