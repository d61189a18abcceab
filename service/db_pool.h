#pragma once
// TDbPoolsMM: database connections for the commands that clients send most
// (1, 2, 1010, 1011), so that the long queries of several clients run side
// by side. Entries are reused, never closed, and the pool never shrinks.
#include "platform/tsql/engine.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Tdbpool {
public:
    Tdbpool(int id, tsql::Database& db);
    int id;
    // Taken by whoever turns it from false to true.
    std::atomic<bool> Isused{false};
    int IcmdKind = 0;
    std::string IParam;
    std::unique_ptr<tsql::Session> FConner;

    bool TryTake() {
        bool free = false;
        return Isused.compare_exchange_strong(free, true, std::memory_order_acquire);
    }
};

class TDbPoolsMM {
public:
    using DatabaseSource = std::function<std::shared_ptr<tsql::Database>()>;
    explicit TDbPoolsMM(DatabaseSource source);
    // A free entry, marked in use; a new connected one when all are taken.
    // The entry this thread used last comes first when it is free: its
    // session and its statements are warm, and taking it locks nothing.
    // Throws when a new entry cannot connect.
    Tdbpool& GetAnPools();
    void Release(Tdbpool& entry);
    std::size_t Size() const;
    // Entries running a command now.
    std::size_t InUse() const;

private:
    mutable std::mutex Flock;
    DatabaseSource source_;
    std::vector<std::unique_ptr<Tdbpool>> FLst;
    // Tells this pool from a later one at the same address, for the entry
    // each thread remembers.
    const std::uint64_t serial_;
};
