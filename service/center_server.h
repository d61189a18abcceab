#pragma once
// TCenterServer: the per-connection state machine and login gate over the
// socket server, with the hooks that the service's own server fills in.
#include "base_socket_server.h"
#include "task_pool.h"

#include <memory>
#include <string>
#include <vector>

class TCenterServer {
public:
    TCenterServer();
    virtual ~TCenterServer();

    // Opens the port; OnCreate has run by then, so no request meets a
    // half-made server. Throws when the port cannot be opened.
    void Listen(unsigned short port, svc::ServerTiming timing = {});
    // Graceful end: no new connections or requests, those in flight finish,
    // then every connection is closed.
    void Shutdown();
    unsigned short Port() const;

    // Splits a login text into its pieces: at "|", CR and LF, outside quotes;
    // leading blanks and empty pieces dropped.
    static std::vector<std::string> SplitLoginText(const std::string& text);

    TBaseSocketServer* Socket() const { return socket_.get(); }

protected:
    virtual bool OnCheckLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& text);
    virtual void OnDisConn(const std::shared_ptr<svc::Connection>& conn);
    // Reads the command's fields and leaves its reply in `reply`. Returns
    // true when the reply is written later (FinishRequest) by another thread.
    virtual bool OnDataCase(const std::shared_ptr<svc::Connection>& conn, int command, std::string_view fields,
                            std::string& reply);
    virtual void OnThreadError(const std::shared_ptr<svc::Connection>& conn, const std::exception& e);
    // Work that a request started elsewhere must end before the server goes.
    virtual void WaitForRequestsInFlight() {}

    svc::TaskPool& Worker() { return worker_; }

private:
    void LoginStep(const std::shared_ptr<svc::Connection>& conn, const std::string& bytes);
    void DispatchPacket(const std::shared_ptr<svc::Connection>& conn, std::string body);

    svc::TaskPool worker_{1};
    std::unique_ptr<TBaseSocketServer> socket_;
    std::atomic<bool> stopping_{false};
};
