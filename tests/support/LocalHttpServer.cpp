/*
 * Serves registered files over HTTP on the loopback address and can also misbehave on purpose, by
 * hanging, cutting a body short or sending it slowly. For each connection the constructor's
 * handlers collect the request head, note the path in requested and pass it to answer(), which
 * chooses the behaviour from m_files. It all runs from socket signals, so the thread needs a
 * running event loop while a client waits.
 */
#include "support/LocalHttpServer.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace kivotra::test {

namespace {

// Without a Content-Length the body ends when the connection closes, so a client cannot know the
// size beforehand.
const QByteArray OpenEndedHead =
    "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";

} // namespace

LocalHttpServer::LocalHttpServer()
{
    // Port 0 lets the system pick a free one, which url() then reports.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("LocalHttpServer: cannot listen on loopback");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // peek() leaves the bytes in the socket, so a head that arrives in pieces is looked at
            // again from its start on the next signal.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // Wait for the whole request head before answering.
                if (!socket->peek(64 * 1024).contains("\r\n\r\n"))
                    return;
                const QByteArray head = socket->readAll();
                const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
                // path() drops the query, so a request for /a?b=1 is looked up and recorded as /a.
                const QString path =
                    requestLine.size() > 1 ? QUrl(QString::fromLatin1(requestLine[1])).path() : QString();
                requested << path;
                if (requestLine.value(0) == "GET")
                    answer(socket, path);
                else
                    answer(socket, QString());
            });
        }
    });
}

void LocalHttpServer::answer(QTcpSocket *socket, const QString &path)
{
    const auto file = m_files.constFind(path);
    const bool found = file != m_files.cend();
    // Neither an answer nor a close follows, so the client waits until it gives up by itself.
    if (found && file->hang)
        return;
    if (found && file->redirect.isValid()) {
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + file->redirect.toEncoded()
                      + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (found && file->streamSize >= 0) {
        streamBody(socket, file->streamSize);
        return;
    }
    if (found && file->trickleMs > 0) {
        trickleBody(socket, file->trickleMs);
        return;
    }
    const QByteArray body = found ? file->content : QByteArray("not found");
    const Serving serving = found ? file->serving : Serving::Whole;
    // Content-Length states the full size even when half the body is sent: of 10 bytes 5 arrive,
    // and the client can tell that the rest is missing.
    socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                  + QByteArray("Content-Type: application/octet-stream\r\n")
                  + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                  + (serving == Serving::Whole ? body : body.left(body.size() / 2)));
    if (serving == Serving::Stalled) {
        socket->flush();
        return; // the connection stays open and silent
    }
    socket->disconnectFromHost();
}

void LocalHttpServer::streamBody(QTcpSocket *socket, qint64 size)
{
    static const QByteArray chunk = [] {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        // i * 7 alone would repeat every 256 bytes. The second term shifts the pattern, so
        // misplaced pieces of a download are easier to notice.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        return bytes;
    }();
    constexpr qint64 Queued = 256 * 1024;
    // Shared because the pump is copied into the connection and goes on counting after this
    // function has returned.
    auto left = std::make_shared<qint64>(size);
    const auto pump = [socket, left] {
        // Refills only while less than 256 KiB is waiting, so even a very large body takes little
        // memory.
        while (*left > 0 && socket->bytesToWrite() < Queued) {
            const qint64 n = std::min<qint64>(*left, chunk.size());
            socket->write(chunk.constData(), n);
            *left -= n;
        }
        // bytesWritten still fires while the queue drains; the -1 keeps those later calls from
        // closing again.
        if (*left == 0) {
            *left = -1;
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    socket->write(OpenEndedHead);
    pump();
}

void LocalHttpServer::trickleBody(QTcpSocket *socket, int intervalMs)
{
    socket->write(OpenEndedHead);
    // As a child of the socket, the timer ends with it. The body has no end of its own, so the
    // client has to break off.
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
    timer->start(intervalMs);
}

// The path follows the port directly, so it must begin with a slash.
QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

} // namespace kivotra::test
