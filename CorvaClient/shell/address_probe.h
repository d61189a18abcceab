#pragma once
// Finding a data-service address that answers: a TCP connect with a time-out,
// and the address-lookup page asked for the installation's address. Each
// blocking step runs off the GUI thread while the GUI thread keeps
// processing messages, so the login dialog stays responsive.
#include <QByteArray>
#include <QString>

#include <functional>

namespace shell {

// True when a TCP connection to host:port opens within timeoutMs.
bool ProbeAddress(const QString& host, int port, int timeoutMs = 2000);

// The body of GET base + "tools/corvaclient/webip/client.asp?sn=" + sn,
// asked at base1 and, when that fails in any way, at base2. Throws
// std::runtime_error when both fail.
QString LookupAddress(const QString& base1, const QString& base2, const QString& sn);

// One GET in the calling thread, which it blocks; false on any failure (no
// connection, HTTP error status, no answer within timeoutMs).
bool HttpGet(const QString& url, int timeoutMs, QByteArray& body);

// Runs `work` on a thread of its own while this thread processes messages.
void RunWhilePumping(const std::function<void()>& work);

}  // namespace shell
