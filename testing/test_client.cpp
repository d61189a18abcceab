/*
 * Speaks the service's wire protocol over one blocking socket. The rd writers frame each request,
 * and the reply is then taken apart piece by piece, with every piece coming through ReadExactly.
 * Nothing here looks for the start of a reply, so a test has to read each one to its end;
 * otherwise the next status is read from leftover bytes.
 */
#include "testing/test_client.h"

#include "remotedata/protocol/compressed_stream.h"
#include "remotedata/crypto/des.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/transport/wire.h"

#include <stdexcept>
#include <sys/socket.h>

namespace svctest {

TestClient::TestClient(unsigned short port, const std::string& fromAddress) : socket_(io_) {
    if (!fromAddress.empty()) {
        // The local address must be bound before connecting, and binding needs an open socket.
        // Port 0 lets the system choose the local port.
        socket_.open(asio::ip::tcp::v4());
        socket_.bind({asio::ip::make_address(fromAddress), 0});
    }
    socket_.connect({asio::ip::make_address("127.0.0.1"), port});
    // A reply that never comes fails the test instead of hanging it. The wait
    // is generous: a long statement on a loaded machine may take many seconds.
    timeval tv{120, 0};
    ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

void TestClient::Send(const std::string& bytes) {
    asio::write(socket_, asio::buffer(bytes));
}

void TestClient::ReadExactly(char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        // One recv may bring only part of the data: 4 wanted bytes can come as 1 and then 3. Zero
        // means the service closed the connection, and a negative result includes the receive
        // timeout; both end in the exception.
        ssize_t r = ::recv(socket_.native_handle(), out + got, n - got, 0);
        if (r <= 0)
            throw std::runtime_error("the service sent " + std::to_string(got) + " of " + std::to_string(n) +
                                     " expected bytes");
        got += static_cast<std::size_t>(r);
    }
}

std::int32_t TestClient::ReadInt32() {
    char b[4];
    ReadExactly(b, 4);
    return rd::GetInt32BE(b);
}

std::string TestClient::ReadBytes(std::size_t n) {
    std::string s(n, '\0');
    if (n) ReadExactly(s.data(), n);
    return s;
}

std::string TestClient::ReadText() {
    // The length counts the ANSI bytes on the wire, so the conversion comes after the read; the
    // UTF-8 text may be longer.
    return rd::Utf8FromAnsi(ReadBytes(static_cast<std::size_t>(ReadInt32())));
}

std::string TestClient::ReadZipBlock() {
    return rd::DecompressBytes(ReadBytes(static_cast<std::size_t>(ReadInt32())));
}

std::int32_t TestClient::Login(const std::string& account, const std::string& password) {
    Send(rd::LoginMessage(rd::AnsiFromUtf8(account), DesEncryptToHex(password, kLoginKey)));
    return ReadInt32();
}

std::int32_t TestClient::Status(std::string* error) {
    std::int32_t s = ReadInt32();
    if (s == -1) {
        // The error text is read even when the caller does not want it, since it would otherwise
        // stay in the stream ahead of the next reply.
        std::string text = ReadText();
        if (error) *error = text;
    }
    return s;
}

std::int32_t TestClient::Exec(const std::string& sql, std::string* error) {
    Send(rd::TextFrame(1, rd::AnsiFromUtf8(sql)));
    return Status(error);
}

std::int32_t TestClient::Batch(const std::vector<std::string>& statements, std::string* error) {
    std::vector<std::string> ansi;
    for (const auto& s : statements) ansi.push_back(rd::AnsiFromUtf8(s));
    Send(rd::BatchExecFrame(ansi));
    return Status(error);
}

std::int32_t TestClient::NextId(const std::string& fieldAndTable, std::string* error) {
    Send(rd::TextFrame(7, rd::AnsiFromUtf8(fieldAndTable)));
    std::int32_t s = Status(error);
    // An id follows only status 1; after another status, reading on would wait for bytes that
    // belong to no reply.
    return s == 1 ? ReadInt32() : -1;
}

std::optional<std::string> TestClient::Query(const std::string& sql, std::string* error) {
    Send(rd::TextFrame(2, rd::AnsiFromUtf8(sql)));
    if (Status(error) != 1) return std::nullopt;
    return ReadZipBlock();
}

bool TestClient::ClosedByPeer() {
    char b[256];
    for (;;) {
        ssize_t r = ::recv(socket_.native_handle(), b, sizeof b, 0);
        if (r == 0) return true;
        // Bytes that still arrive are thrown away. A reset counts as closed, while a timeout on an
        // open connection gives false.
        if (r < 0) return errno == ECONNRESET;
    }
}

bool TestClient::HasUnread() {
    char b;
    // Peeking leaves the byte for the next read. A closed connection gives 0 and so counts as
    // nothing unread.
    return ::recv(socket_.native_handle(), &b, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

HeldPort::HeldPort() : holder_(io_) {
    holder_.open(asio::ip::tcp::v4());
    // Address reuse has to be set before the bind to have effect on it.
    holder_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    // Port 0 asks the system for a free port, and the number it chose is read back from the
    // socket.
    holder_.bind({asio::ip::tcp::v4(), 0});
    port_ = holder_.local_endpoint().port();
}

}  // namespace svctest
