#pragma once
// A client of the data service for the tests: builds requests with the
// protocol's own writers and reads the replies byte by byte, so the tests
// see exactly what the service wrote.
#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace svctest {

class TestClient {
public:
    // `fromAddress`: the loopback address the connection comes from (any of
    // 127.0.0.0/8), so that a test can be clients on several machines.
    explicit TestClient(unsigned short port, const std::string& fromAddress = "");

    // Sends the login message and returns the answer (1001 or 1002).
    std::int32_t Login(const std::string& account, const std::string& password);
    void Send(const std::string& bytes);

    std::int32_t ReadInt32();
    std::string ReadBytes(std::size_t n);
    // A text element, back in UTF-8.
    std::string ReadText();
    // A zipped block, uncompressed.
    std::string ReadZipBlock();
    // Reads whatever arrives until `n` bytes are in, for exact comparisons.
    std::string ReadRaw(std::size_t n) { return ReadBytes(n); }

    // The status of a command that answers with a status or an error reply;
    // the error text, if any, goes to *error.
    std::int32_t Status(std::string* error = nullptr);

    // Request helpers (texts in UTF-8).
    std::int32_t Exec(const std::string& sql, std::string* error = nullptr);
    std::int32_t Batch(const std::vector<std::string>& statements, std::string* error = nullptr);
    std::int32_t NextId(const std::string& fieldAndTable, std::string* error = nullptr);
    // Command 2: the packet bytes, or nothing with *error set.
    std::optional<std::string> Query(const std::string& sql, std::string* error = nullptr);

    // True when the service has closed the connection (reads until EOF).
    bool ClosedByPeer();
    // True when bytes from the service wait unread (does not wait).
    bool HasUnread();

private:
    void ReadExactly(char* out, std::size_t n);
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
};

// A loopback port taken for a service program that a test starts: bound
// (with address reuse, not listening) for as long as the object lives, so no
// other test is handed it meanwhile, while the service can still listen on
// it.
class HeldPort {
public:
    HeldPort();
    unsigned short Port() const { return port_; }

private:
    asio::io_context io_;
    asio::ip::tcp::acceptor holder_;
    unsigned short port_ = 0;
};

// The login key under which the passwords of the tests travel.
inline constexpr const char* kLoginKey = "zk70926153";

}  // namespace svctest
