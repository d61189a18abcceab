#pragma once
// TDataModel: the service's own database connection, which runs the schema
// upgrade, and the statements of the login gate and the log-off.
#include "platform/tsql/engine.h"
#include "platform/tsql/instance.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace svc {
class ServiceLog;
struct ServiceSettings;
}  // namespace svc

class TDataModel {
public:
    TDataModel(tsql::Instance& instance, const svc::ServiceSettings& settings, svc::ServiceLog& log);

    // Connects to the database named by DBname and runs the upgrade script.
    // False (with the two dated-log lines) while the database is not there;
    // a failing upgrade batch throws.
    bool ConnecttoDBserver();
    bool Connected() const;

    // The account check of a login: a read, on the caller's session.
    bool CheckLogin(tsql::Session& s, const std::string& username, const std::string& password);
    // The record of an accepted login: online, time, address, count.
    void RecordLogin(tsql::Session& s, const std::string& username, const std::string& peerIp);
    void UserLogOff(tsql::Session& s, const std::string& username);

    // Runs `work` on the module's connection while no one else uses it.
    // Throws when the module is not connected.
    void Use(const std::function<void(tsql::Session&)>& work);

    // The connected database, for the pool's connections; null before.
    std::shared_ptr<tsql::Database> Database() const;

private:
    tsql::Instance& instance_;
    const svc::ServiceSettings& settings_;
    svc::ServiceLog& log_;
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<tsql::Database> db_;
    std::unique_ptr<tsql::Session> coner_;
};
