#pragma once
// TDbPoolsMM: database connections for the commands that clients send most
// (1, 2, 1010, 1011), so that the long queries of several clients run side
// by side. Entries are reused, never closed, and the pool never shrinks.
#include "engine.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Tdbpool {
public:
    Tdbpool(int id, tsql::Database& db);
    int id;
    bool Isused = false;
    int IcmdKind = 0;
    std::string IParam;
    std::unique_ptr<tsql::Session> FConner;
};

class TDbPoolsMM {
public:
    using DatabaseSource = std::function<std::shared_ptr<tsql::Database>()>;
    explicit TDbPoolsMM(DatabaseSource source) : source_(std::move(source)) {}
    // A free entry, marked in use; a new connected one when all are taken.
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
};
