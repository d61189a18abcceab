/*
 * Lends database sessions to threads and takes them back. GetAnPools tries the thread's remembered
 * entry without the lock, then scans the list under Flock, and opens a new session only when that
 * finds nothing free. An entry stays taken until it is passed to Release.
 */
#include "service/db_pool.h"

namespace {

std::atomic<std::uint64_t> g_poolSerial{0};

// The entry this thread took last, and of which pool.
struct LastEntry {
    std::uint64_t pool = 0;
    Tdbpool* entry = nullptr;
};
thread_local LastEntry t_last;

}  // namespace

Tdbpool::Tdbpool(int id_, tsql::Database& db) : id(id_), FConner(db.OpenSession()) {}

TDbPoolsMM::TDbPoolsMM(DatabaseSource source) : source_(std::move(source)), serial_(++g_poolSerial) {}

Tdbpool& TDbPoolsMM::GetAnPools() {
    // Entries live as long as the pool, so the remembered one is still ours.
    if (t_last.pool == serial_ && t_last.entry->TryTake()) return *t_last.entry;
    Tdbpool* taken = nullptr;
    {
        std::lock_guard<std::mutex> lock(Flock);
        for (auto& e : FLst) {
            if (e->TryTake()) {
                taken = e.get();
                break;
            }
        }
        if (!taken) {
            auto db = source_();
            if (!db) throw tsql::Error("The service is not connected to its database.", 4060);
            // The unique_ptr keeps an entry's address fixed when the vector grows; t_last and the
            // references handed out depend on that.
            FLst.push_back(std::make_unique<Tdbpool>(static_cast<int>(FLst.size()), *db));
            taken = FLst.back().get();
            taken->Isused = true;
        }
    }
    t_last = {serial_, taken};
    return *taken;
}

void TDbPoolsMM::Release(Tdbpool& entry) {
    // Pairs with the acquire in TryTake: the next holder sees what this one wrote to the entry.
    entry.Isused.store(false, std::memory_order_release);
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
