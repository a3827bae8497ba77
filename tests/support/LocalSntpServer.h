#pragma once

#include <QAtomicInt>
#include <QSemaphore>
#include <QThread>

namespace kivotra::test {

// A network time server on the loopback address, answering from its own
// thread so that a client blocking in the test's thread is served. Its clock
// runs `aheadMs` before this computer's; it holds each request `holdMs`
// between receiving and answering.
class LocalSntpServer : public QThread {
public:
    enum class Answer { Proper, OtherRequest, Unsynchronised, KissOfDeath, Silent };

    explicit LocalSntpServer(qint64 aheadMs, Answer answer = Answer::Proper, int holdMs = 0);
    ~LocalSntpServer() override;

    quint16 port() const { return m_port; }
    int requests() const { return m_requests.loadAcquire(); }

protected:
    void run() override;

private:
    qint64 m_ahead;
    Answer m_answer;
    int m_holdMs;
    quint16 m_port = 0;
    QSemaphore m_listening;
    QAtomicInt m_stop{0};
    QAtomicInt m_requests{0};
};

} // namespace kivotra::test
