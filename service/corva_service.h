#pragma once
// TICCORVA: the data service as a whole: its start and stop sequences and
// the objects they create.
#include "service/mssql_mgr.h"
#include "service/service_log.h"
#include "service/settings.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TDataModel;
class TRmodbSvr;
class TSrvClient;

namespace svc {

struct HostOptions {
    // The folder of sys.ini, corvadata/, the backups, Files/ and the logs.
    std::filesystem::path folder;
    // The folder of the service's program files, which the self-update
    // replaces; empty: the same as `folder`.
    std::filesystem::path programFolder;
    // Overrides the ServerPort setting (tests use 0 for a free port).
    std::optional<int> port;
    // Idle limit and clock of the socket server (it looks for silent
    // connections at most every 5001 ms of that clock).
    std::chrono::milliseconds idleLimit{30000};
    std::function<std::chrono::steady_clock::time_point()> clock;
    // Runs the self-update check this long after the start; none: never.
    std::optional<std::chrono::milliseconds> updateCheckDelay = std::chrono::milliseconds(5000);
    // How the self-update asks the service to stop.
    std::function<void()> stopMe;
};

}  // namespace svc

class TICCORVA {
public:
    explicit TICCORVA(svc::HostOptions options);
    ~TICCORVA();

    // The start sequence. False when the service must not run: the database
    // could not be brought up or its upgrade failed, or the port could not
    // be opened.
    bool ServiceStart();
    // The stop sequence: requests in flight finish, then the stop backup is
    // written (only after a start that succeeded) and the engine stopped.
    void ServiceStop();
    // Asks the host to stop the service (used by the self-update).
    void StopMe();

    unsigned short Port() const;
    const svc::ServiceSettings& Settings() const { return settings_; }
    TRmodbSvr* Server() const { return server_.get(); }
    TDataModel* DataModel() const { return dataModel_.get(); }

private:
    std::filesystem::path StartBackupPending() const;

    std::vector<std::string> UpdaterArguments(const std::filesystem::path& programFolder) const;
    svc::HostOptions options_;
    svc::ServiceLog log_;
    svc::ServiceSettings settings_;
    std::unique_ptr<TMSSQLMgr> sqlMgr_;
    std::unique_ptr<TDataModel> dataModel_;
    std::unique_ptr<TRmodbSvr> server_;
    std::unique_ptr<TSrvClient> updater_;
    std::mutex stopMutex_;
    bool stopped_ = false;
    bool started_ = false;
};
