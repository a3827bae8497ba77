#include "support/TcpProxy.h"

#include <QMetaObject>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <stdexcept>

namespace kivotra::test {

class TcpProxyWorker : public QObject {
public:
    TcpProxyWorker(TcpProxy &proxy, QHostAddress host, quint16 port, int delayMs)
        : m_proxy(proxy), m_host(std::move(host)), m_port(port), m_delayMs(delayMs)
    {}

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server->nextPendingConnection())
                join(client);
        });
        return m_server->serverPort();
    }

private:
    void join(QTcpSocket *client)
    {
        auto *server = new QTcpSocket(this);
        client->setParent(this);
        server->connectToHost(m_host, m_port);
        const QPointer<QTcpSocket> c(client), s(server);
        auto pass = [this](const QPointer<QTcpSocket> &to, const QByteArray &bytes) {
            const auto write = [to, bytes] {
                if (to && to->state() == QAbstractSocket::ConnectedState)
                    to->write(bytes);
            };
            if (m_delayMs > 0)
                QTimer::singleShot(m_delayMs, this, write);
            else
                write();
        };
        // Bytes from the client wait until the server side is connected.
        auto pending = std::make_shared<QByteArray>();
        connect(server, &QTcpSocket::connected, this, [s, pending] {
            s->write(*pending);
            pending->clear();
        });
        connect(client, &QTcpSocket::readyRead, this, [this, c, s, pass, pending] {
            const QByteArray bytes = c->readAll();
            ++m_proxy.m_clientChunks;
            const auto cut = static_cast<TcpProxy::Cut>(m_proxy.m_cut.load());
            if (cut != TcpProxy::Cut::Never && bytes.contains(m_proxy.m_cutText)) {
                m_proxy.m_cut = int(TcpProxy::Cut::Never);
                if (cut == TcpProxy::Cut::AfterDelivery && s) {
                    s->write(bytes);
                    s->flush();
                    // The server's answer stays unread; the client loses its link.
                    disconnect(s, nullptr, this, nullptr);
                } else if (s) {
                    s->abort();
                }
                c->abort();
                m_proxy.m_cutDone = true;
                return;
            }
            if (s->state() == QAbstractSocket::ConnectedState)
                pass(s, bytes);
            else
                pending->append(bytes);
        });
        connect(server, &QTcpSocket::readyRead, this, [c, s, pass] { pass(c, s->readAll()); });
        const auto close = [c, s] {
            if (c)
                c->disconnectFromHost();
            if (s)
                s->disconnectFromHost();
        };
        connect(client, &QTcpSocket::disconnected, this, close);
        connect(server, &QTcpSocket::disconnected, this, close);
    }

    TcpProxy &m_proxy;
    QHostAddress m_host;
    quint16 m_port;
    int m_delayMs;
    QTcpServer *m_server = nullptr;
};

TcpProxy::TcpProxy(const QHostAddress &targetHost, quint16 targetPort, int delayMsEachWay)
{
    auto *worker = new TcpProxyWorker(*this, targetHost, targetPort, delayMsEachWay);
    worker->moveToThread(&m_thread);
    m_worker = worker;
    QObject::connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(
        worker, [this, worker] { m_port = worker->listen(); }, Qt::BlockingQueuedConnection);
    if (m_port == 0)
        throw std::runtime_error("the proxy cannot listen on loopback");
}

TcpProxy::~TcpProxy()
{
    m_thread.quit();
    m_thread.wait();
}

void TcpProxy::cutAt(const QByteArray &text, Cut how)
{
    m_cutDone = false;
    m_cutText = text;
    m_cut = int(how);
}

} // namespace kivotra::test
