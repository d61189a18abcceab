/*
 * Offers blocking network calls that keep the Qt event loop turning while they wait. Other events,
 * user input included, can therefore run before a call returns, and callers must tolerate
 * re-entry.
 */
#include "CorvaClient/shell/address_probe.h"

#include "remotedata/text/text_codec.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QThread>

#include <future>
#include <stdexcept>

namespace shell {
bool HttpGet(const QString& url, int timeoutMs, QByteArray& body) {
    if (url.isEmpty()) return false;
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError;
    // The body is written only on success, so a failed first attempt leaves the caller's buffer
    // untouched for the next one.
    if (ok) body = reply->readAll();
    delete reply;
    return ok;
}

void RunWhilePumping(const std::function<void()>& work) {
    auto done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    // Rethrows in the calling thread any exception that the work threw.
    done.get();
}

bool ProbeAddress(const QString& host, int port, int timeoutMs) {
    bool answers = false;
    RunWhilePumping([&] {
        // The socket is created inside the worker because a QTcpSocket must be used in the thread
        // it belongs to.
        QTcpSocket socket;
        socket.connectToHost(host, static_cast<quint16>(port), QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
        answers = socket.waitForConnected(timeoutMs);
        socket.abort();
    });
    return answers;
}

QString LookupAddress(const QString& base1, const QString& base2, const QString& sn) {
    const QString path = QStringLiteral("tools/corvaclient/webip/client.asp?sn=") + sn;
    QByteArray body;
    // The page answers within the network's own limits; 30 s stands for them.
    const int timeoutMs = 30000;
    // An empty base becomes an empty URL, which HttpGet rejects at once. The second base is tried
    // only after the first fails, so two slow failures can add their waits.
    if (!HttpGet(base1.isEmpty() ? QString() : base1 + path, timeoutMs, body) &&
        !HttpGet(base2.isEmpty() ? QString() : base2 + path, timeoutMs, body))
        throw std::runtime_error("the address lookup failed at both endpoints");
    return QString::fromStdString(rd::Utf8FromAnsi(body.toStdString()));
}

}  // namespace shell
