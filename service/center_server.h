#pragma once
// TCenterServer: the per-connection state machine and login gate over the
// socket server, with the hooks that the service's own server fills in.
#include "service/base_socket_server.h"
#include "service/delayed_tasks.h"
#include "service/login_throttle.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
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

    // Event loops that read the connections' frames and run their requests
    // (set before Listen): each request runs on the loop thread that read
    // it, so a short one is answered without a hand-off; while a long one
    // runs, its loop gets a helper thread for the other connections.
    void SetRequestLoops(unsigned loops) { requestLoops_ = loops == 0 ? 1 : loops; }

    // One step of a connection's state machine; the transport calls it on
    // the connection's loop callback whenever the bytes the connection
    // waits for are buffered (one connection's steps one at a time).
    void OnCaseData(TAsioClient* client, int32_t want);

protected:
    // `ansiText` is the login message's text as it came. Logins of
    // different connections may be checked at the same time.
    virtual bool OnCheckLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& ansiText);
    // The connection has ended. Called on a thread of the transport's loop
    // under its connection-list lock: nothing here may wait for the database.
    virtual void OnDisConn(const std::shared_ptr<svc::Connection>& conn);
    // Takes one request (command and fields) of a logged-in connection and
    // answers it, now or from another thread, with conn->FinishRequest.
    // Calls for different connections may run at the same time.
    virtual void OnDataCase(const std::shared_ptr<svc::Connection>& conn, std::string body);
    virtual void OnThreadError(const std::shared_ptr<svc::Connection>& conn, const std::exception& e);
    // A login attempt was slowed or refused unchecked after repeated
    // failures: a line for the log of logins.
    virtual void OnLoginThrottled(const std::string& /*line*/) {}
    // Work that a request started elsewhere must end before the server goes.
    virtual void WaitForRequestsInFlight() {}
    // Work that the ends of the connections started (their log-offs) must
    // end before the server goes.
    virtual void WaitForWorkOfClosedConnections() {}

private:
    void LoginStep(const std::shared_ptr<svc::Connection>& conn);
    void CheckLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& ansiText);
    void DecideLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& ansiText,
                     const svc::LoginThrottle::Ticket& ticket);
    void AnswerLogin(const std::shared_ptr<svc::Connection>& conn, bool accepted);
    void HeadStep(const std::shared_ptr<svc::Connection>& conn);
    void DispatchPacket(const std::shared_ptr<svc::Connection>& conn, std::string body);
    std::unique_ptr<TBaseSocketServer> OpenCore(unsigned short port, const svc::ServerTiming& timing);

    std::unique_ptr<TBaseSocketServer> socket_;
    std::atomic<bool> stopping_{false};
    unsigned requestLoops_ = 1;
    // Shared by each step in progress, so that a stop can wait for them.
    std::shared_mutex stepMutex_;
    svc::LoginThrottle loginThrottle_;
    // Slowed logins wait here for their turn, holding no loop.
    svc::DelayedTasks slowedLogins_;
};
