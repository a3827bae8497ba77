#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace kivotra::test {

// A small HTTP/1.1 server on the loopback address for tests: GET of a
// published path gives its content, any other path 404. Serves from the
// thread that created it while that thread's event loop runs.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    LocalHttpServer();

    void publish(const QString &path, const QByteArray &content) { m_files.insert(path, content); }
    // A full address on this server for the path.
    QUrl url(const QString &path = {}) const;
    // The paths asked for, in order.
    QStringList requested;

private:
    void serve();

    QTcpServer m_server;
    QHash<QString, QByteArray> m_files;
};

} // namespace kivotra::test
