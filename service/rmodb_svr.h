#pragma once
// TRmodbSvr: the service's server: login gate, command dispatcher, id
// generator, message relay and file commands.
#include "center_server.h"
#include "db_pool.h"
#include "file_store.h"
#include "reply.h"
#include "task_pool.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class TDataModel;
namespace svc {
class ServiceLog;
}

struct Tider {
    std::string Tablename;  // lower case
    std::string Field;      // the field named when the table entered the cache
    int Id = 0;             // the last id handed out
};

class TRmodbSvr : public TCenterServer {
public:
    TRmodbSvr(TDataModel& dataModel, svc::ServiceLog& log, std::filesystem::path programFolder,
              unsigned poolThreads = 0);
    ~TRmodbSvr() override;

    // Relay (pushes to other clients).
    std::shared_ptr<svc::Connection> FindAsioClient(const std::string& username) const;
    bool SendMsg(const std::string& username, const std::string& value);
    void TransMsg(const std::string& value);
    void BroadCast(const std::string& value);

    TDbPoolsMM& DBPoolsMM() { return *pools_; }

protected:
    bool OnCheckLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& text) override;
    void OnDisConn(const std::shared_ptr<svc::Connection>& conn) override;
    bool OnDataCase(const std::shared_ptr<svc::Connection>& conn, int command, std::string_view fields,
                    std::string& reply) override;
    void OnThreadError(const std::shared_ptr<svc::Connection>& conn, const std::exception& e) override;
    void WaitForRequestsInFlight() override;

private:
    bool StartPooled(const std::shared_ptr<svc::Connection>& conn, int command, const std::string& sql,
                     std::string& reply);
    void RunPooledCommand(const std::shared_ptr<svc::Connection>& conn, Tdbpool& entry);
    svc::Reply BlobUpdate(std::string_view fields);
    svc::Reply NextId(const std::string& text);
    svc::Reply BatchExec(std::string_view fields);
    svc::Reply Failure(const std::string& message);

    TDataModel& data_;
    svc::ServiceLog& log_;
    svc::FileStore files_;
    std::unique_ptr<TDbPoolsMM> pools_;
    std::mutex Flock;
    std::map<std::string, Tider> Fidlst;
    std::mutex inflightMutex_;
    std::condition_variable inflightDone_;
    int inflight_ = 0;
    std::unique_ptr<svc::TaskPool> asyncPool_;
};
