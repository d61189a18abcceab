#include "db_pool.h"

Tdbpool::Tdbpool(int id_, tsql::Database& db) : id(id_), FConner(db.OpenSession()) {}

Tdbpool& TDbPoolsMM::GetAnPools() {
    std::lock_guard<std::mutex> lock(Flock);
    for (auto& e : FLst) {
        if (!e->Isused) {
            e->Isused = true;
            return *e;
        }
    }
    auto db = source_();
    if (!db) throw tsql::Error("The service is not connected to its database.", 4060);
    FLst.push_back(std::make_unique<Tdbpool>(static_cast<int>(FLst.size()), *db));
    FLst.back()->Isused = true;
    return *FLst.back();
}

void TDbPoolsMM::Release(Tdbpool& entry) {
    std::lock_guard<std::mutex> lock(Flock);
    entry.Isused = false;
}

std::size_t TDbPoolsMM::Size() const {
    std::lock_guard<std::mutex> lock(Flock);
    return FLst.size();
}

std::size_t TDbPoolsMM::InUse() const {
    std::lock_guard<std::mutex> lock(Flock);
    std::size_t n = 0;
    for (const auto& e : FLst) n += e->Isused ? 1 : 0;
    return n;
}
