#pragma once
// TMSSQLMgr: the service's private database instance: the database files of
// the data folder, attached at start, backed up at start and stop. A fresh
// data folder gets its database created with the base schema and the
// administrator account.
#include "platform/tsql/instance.h"

#include <filesystem>
#include <memory>
#include <string>

namespace svc {
class ServiceLog;
struct ServiceSettings;
}  // namespace svc

class TMSSQLMgr {
public:
    TMSSQLMgr(std::filesystem::path programFolder, svc::ServiceLog& log);
    ~TMSSQLMgr();

    bool Start(const svc::ServiceSettings& settings);
    bool Stop();
    // Attaches every database file of the data folder; a failure of one is
    // logged and the others go on.
    void AttachAll();
    // Creates the database `dbname` when the data folder holds none of that
    // name: base schema, then the account "admin".
    bool CreateWhenMissing(const svc::ServiceSettings& settings);
    bool BackData(const std::string& dbname, const std::filesystem::path& backpath);

    tsql::Instance& Instance() { return instance_; }
    std::filesystem::path DataFolder() const { return folder_ / "corvadata"; }

private:
    std::filesystem::path folder_;
    svc::ServiceLog& log_;
    tsql::Instance instance_;
};
