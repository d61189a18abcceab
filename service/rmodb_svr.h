#pragma once
// TRmodbSvr: the service's server: login gate, command dispatcher, id
// generator, message relay and file commands.
//
// Threads: the transport's loop threads read the frames, check logins (a
// read on a session of its own) and run each request on the thread that
// read it, on a pool entry of its own: the requests of one connection one
// after the other, those of different connections side by side, so that a
// long statement of one client holds up no other. The login record and the
// log-off are written by one thread of their own, in the order they
// happened.
#include "service/buffer_pool.h"
#include "service/center_server.h"
#include "service/db_pool.h"
#include "service/file_store.h"
#include "service/idle_trimmer.h"
#include "remotedata/protocol/protocol.h"
#include "service/reply.h"
#include "service/task_pool.h"

#include <atomic>
#include <functional>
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
              unsigned requestLoops = 0);
    ~TRmodbSvr() override;

    // Relay (pushes to other clients).
    std::shared_ptr<svc::Connection> FindAsioClient(const std::string& username) const;
    bool SendMsg(const std::string& username, const std::string& value);
    void TransMsg(const std::string& value);
    void BroadCast(const std::string& value);

    TDbPoolsMM& DBPoolsMM() { return *pools_; }

protected:
    bool OnCheckLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& ansiText) override;
    void OnDisConn(const std::shared_ptr<svc::Connection>& conn) override;
    void OnDataCase(const std::shared_ptr<svc::Connection>& conn, std::string body) override;
    void OnThreadError(const std::shared_ptr<svc::Connection>& conn, const std::exception& e) override;
    void OnLoginThrottled(const std::string& line) override;
    void WaitForRequestsInFlight() override;
    void WaitForWorkOfClosedConnections() override;

private:
    struct Request {
        svc::Connection& conn;
        rd::Command command;
        std::string_view fields;
        // The only field of a text command, in UTF-8.
        std::string Text() const;
    };
    // What a command's client reads when the command fails.
    enum class FailureReply { None, ErrorText, StatusZero };
    struct CommandHandler {
        rd::Command command;
        svc::Reply (TRmodbSvr::*run)(const Request&);
        FailureReply onFailure;
    };
    // The dispatcher: null for a command that gets no reply (the keep-alive
    // and unknown ones).
    static const CommandHandler* HandlerOf(std::int32_t command);

    void RunRequest(svc::Connection& conn, const std::string& body);
    svc::Reply FailureOf(const CommandHandler& handler, const std::exception& e);
    // Runs `work` on a free pool entry; a transaction the work left open is
    // rolled back and reported, so no client keeps the write lock.
    void OnPoolEntry(const std::function<void(tsql::Session&)>& work);
    // Queues database work of the logins and log-offs behind the earlier.
    void PostAccountWork(std::function<void(tsql::Session&)> work);

    svc::Reply CloseConnection(const Request& r);
    svc::Reply ExecSql(const Request& r);
    svc::Reply OpenDataSet(const Request& r);
    svc::Reply BlobUpdate(const Request& r);
    svc::Reply NextId(const Request& r);
    svc::Reply BatchExec(const Request& r);
    svc::Reply ExecProc(const Request& r);
    svc::Reply NotHandled(const Request& r);
    svc::Reply RelayText(const Request& r);
    svc::Reply RelayFileOffer(const Request& r);
    svc::Reply Broadcast(const Request& r);
    svc::Reply UploadFile(const Request& r);
    svc::Reply DownloadFile(const Request& r);
    svc::Reply UpdateFile(const Request& r);
    svc::Reply UpdateInfo(const Request& r);
    svc::Reply Failure(const std::string& message);

    TDataModel& data_;
    svc::ServiceLog& log_;
    svc::FileStore files_;
    std::unique_ptr<TDbPoolsMM> pools_;
    std::mutex Flock;
    std::map<std::string, Tider> Fidlst;
    std::atomic<int> inflight_{0};
    // The account check of a login, one at a time.
    std::mutex gateMutex_;
    std::unique_ptr<tsql::Session> gate_;
    // Used by the account thread alone.
    std::unique_ptr<tsql::Session> accountSession_;
    std::unique_ptr<svc::TaskPool> accountWork_;
    // The packets and replies of large results, shared by the pool threads:
    // two large queries at a time find warm memory; a buffer above 64 MiB
    // (a rare giant) is not kept.
    svc::BufferPool largeBuffers_{4, std::size_t{1} << 20, std::size_t{64} << 20};
    // Declared last: it stops before what it trims goes.
    std::unique_ptr<svc::IdleTrimmer> trimmer_;
};
