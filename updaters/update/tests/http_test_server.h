#pragma once
// A small HTTP server on loopback for the updater's tests: it answers GET
// requests from a table of paths, records what was asked, and can hold a
// transfer half way until the test lets it go on.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class HttpTestServer : public QObject {
public:
    HttpTestServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/client/").arg(server_.serverPort()); }

    // Files served under /client/; a path not in the table answers 404.
    QHash<QString, QByteArray> files;
    // Paths whose body stops half way until Release().
    QSet<QString> held;

    QStringList requests;  // paths as asked, in order
    QStringList userAgents;
    QStringList accepts;

    bool Holding() const { return !heldSockets_.isEmpty(); }

    // Sends the rest of every held body.
    void Release() {
        for (const auto& pending : heldSockets_)
            if (pending.socket) {
                pending.socket->write(pending.rest);
                pending.socket->disconnectFromHost();
            }
        heldSockets_.clear();
        held.clear();
    }

private:
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };

    static QByteArray Header(const QByteArray& request, const QByteArray& name) {
        for (const QByteArray& line : request.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ':')) return line.mid(name.size() + 1).trimmed();
        return {};
    }

    void OnReadyRead(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QByteArray request = buffer;
        buffers_.remove(socket);
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = words.size() > 1 ? QUrl::fromPercentEncoding(words[1]) : QString();
        requests.append(path);
        userAgents.append(QString::fromLatin1(Header(request, "User-Agent")));
        accepts.append(QString::fromLatin1(Header(request, "Accept")));

        const QString name = path.mid(QStringLiteral("/client/").size());
        if (!path.startsWith(QStringLiteral("/client/")) || !files.contains(name)) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const QByteArray body = files.value(name);
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n"
            "Content-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n");
        if (held.contains(name)) {
            socket->write(body.left(body.size() / 2));
            heldSockets_.append(Held{socket, body.mid(body.size() / 2)});
            return;
        }
        socket->write(body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<Held> heldSockets_;
};
