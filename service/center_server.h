#pragma once
// TCenterServer: the per-connection state machine and login gate over the
// socket server, with the hooks that the service's own server fills in.
#include "base_socket_server.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class TCenterServer {
public:
    TCenterServer();
    virtual ~TCenterServer();

    // Opens the port (0: a free one, see Port()); OnCreate has run by then,
    // so no request meets a half-made server. Throws when the port cannot
    // be opened or the process has a transport core already.
    void Listen(unsigned short port, svc::ServerTiming timing = {});
    // Graceful end: no new logins or requests, those in flight finish,
    // then every connection is closed once its replies are out.
    void Shutdown();
    unsigned short Port() const;

    TBaseSocketServer* Socket() const { return socket_.get(); }

    // One step of a connection's state machine; the transport's worker calls
    // it whenever the bytes the connection waits for are buffered.
    void OnCaseData(TAsioClient* client, int32_t want);

protected:
    // `ansiText` is the login message's text as it came.
    virtual bool OnCheckLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& ansiText);
    // The connection has ended. Called on the transport's loop thread under
    // its connection-list lock: nothing here may wait for the database.
    virtual void OnDisConn(const std::shared_ptr<svc::Connection>& conn);
    // Takes one request (command and fields) of a logged-in connection and
    // answers it, now or from another thread, with conn->FinishRequest.
    virtual void OnDataCase(const std::shared_ptr<svc::Connection>& conn, std::string body);
    virtual void OnThreadError(const std::shared_ptr<svc::Connection>& conn, const std::exception& e);
    // Work that a request started elsewhere must end before the server goes.
    virtual void WaitForRequestsInFlight() {}
    // Work that the ends of the connections started (their log-offs) must
    // end before the server goes.
    virtual void WaitForWorkOfClosedConnections() {}

private:
    void LoginStep(const std::shared_ptr<svc::Connection>& conn);
    void CheckLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& ansiText);
    void HeadStep(const std::shared_ptr<svc::Connection>& conn);
    void DispatchPacket(const std::shared_ptr<svc::Connection>& conn, std::string body);
    std::unique_ptr<TBaseSocketServer> OpenCore(unsigned short port, const svc::ServerTiming& timing);

    std::unique_ptr<TBaseSocketServer> socket_;
    std::atomic<bool> stopping_{false};
    // Held for each step of the worker, so that a stop can wait for the
    // step in progress.
    std::mutex stepMutex_;
};
