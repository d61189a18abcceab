#include "center_server.h"

#include "reply.h"
#include "text_codec.h"
#include "wire.h"

#include <thread>

TCenterServer::TCenterServer() = default;

TCenterServer::~TCenterServer() { Shutdown(); }

void TCenterServer::Listen(unsigned short port, svc::ServerTiming timing) {
    svc::ConnectionEvents events;
    events.login = [this](const std::shared_ptr<svc::Connection>& c, std::string bytes) {
        worker_.Post([this, c, b = std::move(bytes)] { LoginStep(c, b); });
    };
    events.frame = [this](const std::shared_ptr<svc::Connection>& c, std::string body) {
        worker_.Post([this, c, b = std::move(body)]() mutable { DispatchPacket(c, std::move(b)); });
    };
    events.closed = [this](const std::shared_ptr<svc::Connection>& c) {
        worker_.Post([this, c] { OnDisConn(c); });
    };
    events.refused = [this](const std::shared_ptr<svc::Connection>& c, const std::string& why) {
        OnThreadError(c, std::runtime_error(why));
        c->Close();
    };
    socket_ = std::make_unique<TBaseSocketServer>(port, events, std::move(timing));
}

unsigned short TCenterServer::Port() const { return socket_ ? socket_->Port() : 0; }

void TCenterServer::Shutdown() {
    if (!socket_ || stopping_.exchange(true)) return;
    socket_->StopListening();
    worker_.Drain();
    WaitForRequestsInFlight();
    socket_->CloseAll();
    worker_.Drain();
    socket_.reset();
    worker_.Drain();
}

std::vector<std::string> TCenterServer::SplitLoginText(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    char quote = 0;
    auto flush = [&] {
        auto b = piece.find_first_not_of(' ');
        if (b != std::string::npos) pieces.push_back(piece.substr(b));
        piece.clear();
    };
    for (char ch : text) {
        if (quote) {
            if (ch == quote) quote = 0;
            piece += ch;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
            piece += ch;
        } else if (ch == '|' || ch == '\r' || ch == '\n') {
            flush();
        } else {
            piece += ch;
        }
    }
    flush();
    return pieces;
}

void TCenterServer::LoginStep(const std::shared_ptr<svc::Connection>& conn, const std::string& bytes) {
    if (conn->Dead() || conn->ConnState != 0) return;
    bool accepted = false;
    try {
        accepted = !stopping_ && OnCheckLogin(conn, rd::Utf8FromAnsi(bytes));
    } catch (const std::exception& e) {
        OnThreadError(conn, e);
    }
    svc::Reply r;
    r.Int32(accepted ? 1001 : 1002);
    conn->Write(r.Take());
    if (accepted) {
        conn->ConnState = 1;
        return;
    }
    conn->ConnState = 2;
    // The refusal goes out before the close; what the client sends after
    // its login message is never read.
    conn->Close();
    OnDisConn(conn);
}

void TCenterServer::DispatchPacket(const std::shared_ptr<svc::Connection>& conn, std::string body) {
    // A stopping server takes no new request; those in flight finish.
    if (conn->Dead() || conn->ConnState != 1 || stopping_) return;
    conn->BeginRequest();
    std::string reply;
    bool later = false;
    try {
        // The connection cut the frame whole: whatever a handler does with
        // its body, the next frame head is where the connection reads next.
        int command = rd::GetInt32BE(body.data());
        if (command != -1) later = OnDataCase(conn, command, std::string_view(body).substr(4), reply);
    } catch (const std::exception& e) {
        OnThreadError(conn, e);
    }
    if (!later) conn->FinishRequest(std::move(reply));
}

bool TCenterServer::OnCheckLogin(const std::shared_ptr<svc::Connection>&, const std::string&) { return true; }

void TCenterServer::OnDisConn(const std::shared_ptr<svc::Connection>& conn) { conn->Close(); }

bool TCenterServer::OnDataCase(const std::shared_ptr<svc::Connection>&, int, std::string_view, std::string&) {
    return false;
}

void TCenterServer::OnThreadError(const std::shared_ptr<svc::Connection>&, const std::exception&) {}
