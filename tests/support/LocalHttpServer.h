#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace kivotra::test {

// A small HTTP/1.1 server on the loopback address for tests: GET of a
// published path gives its content, any other path 404. Serves from the
// thread that created it while that thread's event loop runs.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    LocalHttpServer();

    // How a published file is served: whole; with its full length announced
    // but the connection closed after half of it; or half of it and then
    // silence on an open connection.
    enum class Serving { Whole, Truncated, Stalled };
    void publish(const QString &path, const QByteArray &content, Serving serving = Serving::Whole)
    {
        m_files.insert(path, {content, serving, {}});
    }
    // GET of path answers "302 Found" pointing at target.
    void redirect(const QString &path, const QUrl &target) { m_files.insert(path, {{}, Serving::Whole, target}); }
    // GET of path answers with `size` bytes and no announced length, written
    // only as fast as the client takes them, so the server's own memory stays
    // flat however large the body.
    void stream(const QString &path, qint64 size) { m_files.insert(path, {{}, Serving::Whole, {}, size}); }
    // GET of path answers with a head and then one byte every intervalMs, without end.
    void trickle(const QString &path, int intervalMs)
    {
        m_files.insert(path, {{}, Serving::Whole, {}, -1, intervalMs});
    }
    // GET of path is never answered; the connection stays open.
    void hang(const QString &path) { m_files.insert(path, {{}, Serving::Stalled, {}, -1, -1, true}); }
    // A full address on this server for the path.
    QUrl url(const QString &path = {}) const;
    // The paths asked for, in order.
    QStringList requested;

private:
    struct Published {
        QByteArray content;
        Serving serving;
        QUrl redirect;
        qint64 streamSize = -1;
        int trickleMs = -1;
        bool hang = false;
    };
    void answer(QTcpSocket *socket, const QString &path);
    static void streamBody(QTcpSocket *socket, qint64 size);
    static void trickleBody(QTcpSocket *socket, int intervalMs);

    QTcpServer m_server;
    QHash<QString, Published> m_files;
};

} // namespace kivotra::test
