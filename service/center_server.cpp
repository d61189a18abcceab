#include "service/center_server.h"

#include "remotedata/protocol/protocol.h"
#include "service/reply.h"
#include "remotedata/text/text_codec.h"
#include "service/sql_text.h"
#include "remotedata/transport/wire.h"

#include <asio.hpp>

namespace {

// Frame bodies beyond this cannot be a request of this protocol (the largest
// is an upload of the file store's limit); they end the connection.
constexpr std::int64_t kMaxFrameBody = rd::kDefaultMaxFrameBody;
// How often a free port is looked for before the start gives up: another
// program may take the one found before the service opens it.
constexpr int kFreePortAttempts = 10;
// Replies a client may leave unread before its next request waits, and all
// clients together: no number of clients that do not read takes the
// service's memory, and one that reads again is served again.
constexpr std::int64_t kMaxUnsentPerConnection = std::int64_t{32} << 20;
constexpr std::int64_t kMaxUnsentOfAll = std::int64_t{128} << 20;
// How long a stop waits for the ends of the connections it closed.
constexpr auto kCloseWait = std::chrono::seconds(5);

unsigned short FreePort() {
    asio::io_context io;
    asio::ip::tcp::acceptor probe(io, asio::ip::tcp::endpoint(asio::ip::tcp::v4(), 0));
    return probe.local_endpoint().port();
}

}  // namespace

TCenterServer::TCenterServer() = default;

TCenterServer::~TCenterServer() {
    Shutdown();
}

std::unique_ptr<TBaseSocketServer> TCenterServer::OpenCore(unsigned short port, const svc::ServerTiming& timing) {
    auto core = std::make_unique<TBaseSocketServer>(timing);
    core->SetMaxUnitLength(kMaxFrameBody);
    core->SetUnsentLimits(kMaxUnsentPerConnection, kMaxUnsentOfAll);
    core->SetUnitsOnLoop(true);
    core->SetLoops(static_cast<int>(requestLoops_));
    core->FOnCaseData = [this](TAsioClient* client, int32_t want) { OnCaseData(client, want); };
    core->OnClosed = [this](const std::shared_ptr<svc::Connection>& conn) { OnDisConn(conn); };
    if (!core->Open(port)) return nullptr;
    return core;
}

void TCenterServer::Listen(unsigned short port, svc::ServerTiming timing) {
    const int attempts = port == 0 ? kFreePortAttempts : 1;
    for (int i = 0; i < attempts && !socket_; ++i) socket_ = OpenCore(port == 0 ? FreePort() : port, timing);
    if (!socket_) throw std::runtime_error("the port cannot be opened");
}

unsigned short TCenterServer::Port() const {
    return socket_ ? socket_->Port() : 0;
}

void TCenterServer::Shutdown() {
    if (!socket_ || stopping_.exchange(true)) return;
    // The step in progress ends; every later one sees the stop.
    { std::unique_lock step(stepMutex_); }
    // Slowed logins are not answered: their clients try the next service.
    slowedLogins_.RunAllNow();
    WaitForRequestsInFlight();
    socket_->CloseAll();
    // Their ends log the users off before the server goes.
    socket_->WaitAllClosed(kCloseWait);
    WaitForWorkOfClosedConnections();
    socket_.reset();
}

void TCenterServer::OnCaseData(TAsioClient* client, int32_t want) {
    auto core = dynamic_cast<TBaseSocketServer*>(client->Parent);
    auto conn = core ? core->Find(client) : nullptr;
    if (!conn) return;
    std::shared_lock step(stepMutex_);
    if (conn->Dead() || conn->Closing() || conn->RequestsEnded()) return;
    TAsioDataBuffer& buffer = *client->Socket;
    try {
        switch (client->ConnState) {
            case 0:
                LoginStep(conn);
                break;
            case 1:
                if (buffer.Fstate() == 1) {
                    HeadStep(conn);
                } else {
                    // The body is taken whole before the handler sees it: whatever
                    // the handler reads of it, the next head is at the frame
                    // boundary.
                    std::string body = buffer.ReadStr(want, false);
                    buffer.WantData = 8;
                    buffer.SetFstate(1);
                    DispatchPacket(conn, std::move(body));
                }
                break;
            default:
                break;  // refused: nothing the client still sends is read
        }
    } catch (const std::exception& e) {
        OnThreadError(conn, e);
    }
}

void TCenterServer::LoginStep(const std::shared_ptr<svc::Connection>& conn) {
    TAsioDataBuffer& buffer = *conn->Client().Socket;
    if (buffer.Fstate() == 1) {
        std::int32_t length = buffer.ReadInteger(false);
        try {
            length = rd::CheckLoginLength(length);
        } catch (const rd::WireError&) {
            // Not a login message of this protocol: answered as a refusal.
            CheckLogin(conn, std::string());
            return;
        }
        if (length == 0) {
            CheckLogin(conn, std::string());
            return;
        }
        buffer.WantData = length;
        buffer.SetFstate(3);
        return;
    }
    std::string text = buffer.ReadStr(buffer.WantData, false);
    buffer.WantData = 8;
    buffer.SetFstate(1);
    CheckLogin(conn, text);
}

namespace {

// A connection whose login waits for its turn: nothing it sends is read.
constexpr std::int32_t kLoginWaiting = 3;

// The account a login text names, for counting its failures ("" when the
// text names none).
std::string LoginAccount(const std::string& ansiText) {
    try {
        return rd::Utf8FromAnsi(rd::ParseLoginText(ansiText).account);
    } catch (const std::exception&) {
        return {};
    }
}

std::string ThrottleLine(const char* what, const svc::LoginThrottle::Ticket& t) {
    return std::string(what) + "'" + svc::Bounded(t.account, 64) + "' from " + t.address + " after " +
           std::to_string(t.failures) + " failed logins";
}

}  // namespace

void TCenterServer::CheckLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& ansiText) {
    if (stopping_) {
        // Not a refusal of the account: the client's re-login must try the
        // service that comes next.
        conn->Close();
        return;
    }
    using Throttle = svc::LoginThrottle;
    const Throttle::Ticket ticket =
        loginThrottle_.Admit(LoginAccount(ansiText), conn->PeerIP(), Throttle::Clock::now());
    if (ticket.refusedUnchecked) {
        // Told with the address's next slowed login: a flood of these
        // would otherwise push the other logins out of the log.
        loginThrottle_.Finish(ticket, Throttle::Outcome::Abandoned, Throttle::Clock::now());
        AnswerLogin(conn, false);
        return;
    }
    if (ticket.delay.count() == 0) {
        DecideLogin(conn, ansiText, ticket);
        return;
    }
    // The wait holds neither this loop nor the connection's buffer: the
    // connection reads nothing until its turn, then goes on as usual.
    std::string line = ThrottleLine("LoginSlowed:", ticket) + ", " + std::to_string(ticket.delay.count()) + " ms";
    if (ticket.refusedBefore > 0)
        line += "; " + std::to_string(ticket.refusedBefore) + " more refused unchecked before it";
    OnLoginThrottled(line);
    TAsioClient& client = conn->Client();
    client.ConnState = kLoginWaiting;
    client.HoldReads();
    slowedLogins_.Post(ticket.checkAt, [this, conn, ansiText, ticket] {
        DecideLogin(conn, ansiText, ticket);
        conn->Client().ResumeReads();
    });
}

void TCenterServer::DecideLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& ansiText,
                                const svc::LoginThrottle::Ticket& ticket) {
    using Throttle = svc::LoginThrottle;
    if (stopping_ || conn->Dead() || conn->Closing()) {
        loginThrottle_.Finish(ticket, Throttle::Outcome::Abandoned, Throttle::Clock::now());
        conn->Close();
        return;
    }
    bool accepted = false;
    try {
        accepted = !ansiText.empty() && OnCheckLogin(conn, ansiText);
    } catch (const std::exception& e) {
        OnThreadError(conn, e);
    }
    loginThrottle_.Finish(ticket, accepted ? Throttle::Outcome::Accepted : Throttle::Outcome::Refused,
                          Throttle::Clock::now());
    AnswerLogin(conn, accepted);
}

void TCenterServer::AnswerLogin(const std::shared_ptr<svc::Connection>& conn, bool accepted) {
    svc::Reply r;
    r.Int32(accepted ? rd::kLoginAccepted : rd::kLoginRefused);
    TAsioClient& client = conn->Client();
    if (accepted) {
        // Logged in before the reply goes, so that a message sent to the
        // account from another connection meanwhile reaches it: as a push
        // held behind the reply like behind any open request.
        conn->BeginRequest();
        client.ConnState = 1;
        conn->FinishRequest(r.Take());
        // The end of the connection may have been reported while the login
        // was checked, before there was a user to log off.
        if (conn->Dead()) OnDisConn(conn);
        return;
    }
    conn->Write(r.Take());
    client.ConnState = 2;
    // The refusal goes out before the close; what the client sends after
    // its login message is never read.
    conn->Close();
    OnDisConn(conn);
}

void TCenterServer::HeadStep(const std::shared_ptr<svc::Connection>& conn) {
    // The request counts from its first byte on: a push that comes while
    // it is read waits for its reply like one that comes while it runs.
    conn->BeginRequest();
    TAsioDataBuffer& buffer = *conn->Client().Socket;
    buffer.ReadInteger(true);  // the first copy of the length is not looked at
    const std::int32_t length = buffer.ReadInteger(true);
    try {
        buffer.WantData = rd::CheckFrameLength(length, conn->Client().Parent->MaxUnitLength());
        buffer.SetFstate(3);
    } catch (const rd::WireError& e) {
        // A length no request can have: the stream cannot be cut any more,
        // so only this connection ends.
        OnThreadError(conn, e);
        conn->FinishRequest();
        conn->Close();
    }
}

void TCenterServer::DispatchPacket(const std::shared_ptr<svc::Connection>& conn, std::string body) {
    // A stopping server takes no new request; those in flight finish.
    if (stopping_) {
        conn->FinishRequest();
        return;
    }
    try {
        OnDataCase(conn, std::move(body));
    } catch (const std::exception& e) {
        OnThreadError(conn, e);
        conn->FinishRequest();
    }
}

bool TCenterServer::OnCheckLogin(const std::shared_ptr<svc::Connection>&, const std::string&) {
    return true;
}

void TCenterServer::OnDisConn(const std::shared_ptr<svc::Connection>& conn) {
    conn->Close();
}

void TCenterServer::OnDataCase(const std::shared_ptr<svc::Connection>& conn, std::string) {
    conn->FinishRequest();
}

void TCenterServer::OnThreadError(const std::shared_ptr<svc::Connection>&, const std::exception&) {}
