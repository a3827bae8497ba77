#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QThread>
#include <atomic>

namespace kivotra::test {

// A TCP proxy on loopback between a client under test and its server,
// running in a thread of its own (the client's calls block the test's
// thread). It can hold every chunk back for a while in each direction, as a
// distant link does, and can cut a connection at the moment the client sends
// a given text (a COMMIT): before passing it on, or after passing it on and
// before the server's answer comes back.
class TcpProxy {
public:
    TcpProxy(const QHostAddress &targetHost, quint16 targetPort, int delayMsEachWay = 0);
    ~TcpProxy();
    TcpProxy(const TcpProxy &) = delete;
    TcpProxy &operator=(const TcpProxy &) = delete;

    quint16 port() const { return m_port; }

    enum class Cut {
        Never,
        BeforeDelivery, // the server never sees the text
        AfterDelivery,  // the server gets it; its answer never arrives
    };
    // Arms a cut for the next time the text passes from a client (once).
    void cutAt(const QByteArray &text, Cut how);
    // Whether the armed cut has happened.
    bool cutDone() const { return m_cutDone; }

    // Chunks passed from clients to the server so far: each is at least one
    // request the client waited for, on a link where it waits for answers.
    int clientChunks() const { return m_clientChunks; }
    void resetCounts() { m_clientChunks = 0; }

private:
    friend class TcpProxyWorker;
    QThread m_thread;
    QObject *m_worker = nullptr;
    quint16 m_port = 0;
    std::atomic<bool> m_cutDone = false;
    std::atomic<int> m_clientChunks = 0;
    std::atomic<int> m_cut = 0;
    QByteArray m_cutText; // set before the cut is armed
};

} // namespace kivotra::test
