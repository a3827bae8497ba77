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
    // A full address on this server for the path.
    QUrl url(const QString &path = {}) const;
    // The paths asked for, in order.
    QStringList requested;

private:
    void serve();

    QTcpServer m_server;
    struct Published {
        QByteArray content;
        Serving serving;
        QUrl redirect;
    };
    QHash<QString, Published> m_files;
};

} // namespace kivotra::test
