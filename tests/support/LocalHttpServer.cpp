/*
 * Each connection gets one response, looked up in m_files by path, and is then closed unless the
 * file is stalled. The constructor does the wiring: a new connection gets a read handler, which
 * waits for a full request head, notes the path and answers with a redirect, the content or a 404.
 */
#include "support/LocalHttpServer.h"

#include <QTcpSocket>

namespace kivotra::test {

LocalHttpServer::LocalHttpServer()
{
    // Port 0 lets the system pick a free port, which url() reads back from the server.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("LocalHttpServer: cannot listen on loopback");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // Wait for the whole request head before answering.
                if (!socket->peek(64 * 1024).contains("\r\n\r\n"))
                    return;
                const QByteArray head = socket->readAll();
                const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
                const QString path =
                    requestLine.size() > 1 ? QUrl(QString::fromLatin1(requestLine[1])).path() : QString();
                // The path has lost its query by now, so /a?b=1 is recorded and looked up as /a.
                // Recording comes before the lookup, so requests answered with 404 are listed too.
                requested << path;
                const auto file = m_files.constFind(path);
                const bool found = requestLine.value(0) == "GET" && file != m_files.cend();
                if (found && file->redirect.isValid()) {
                    socket->write("HTTP/1.1 302 Found\r\nLocation: " + file->redirect.toEncoded()
                                  + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                    return;
                }
                const QByteArray body = found ? file->content : QByteArray("not found");
                const Serving serving = found ? file->serving : Serving::Whole;
                // The announced length is that of the full body: a truncated file of 10 bytes
                // announces 10 and sends 5, which lets the client notice the missing half.
                socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                              + QByteArray("Content-Type: application/octet-stream\r\n") + "Content-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                              + (serving == Serving::Whole ? body : body.left(body.size() / 2)));
                if (serving == Serving::Stalled) {
                    socket->flush();
                    return; // the connection stays open and silent
                }
                socket->disconnectFromHost();
            });
        }
    });
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

} // namespace kivotra::test
