#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace kivotra {

// The network steps of the login: whether the computer has a network
// address, the clock set from the time server, the look for a newer program
// version. They run on a thread of their own under one deadline for them
// all, so the login shows and takes its user whatever the network does (no
// answer, a byte now and then, redirects without end, a body without end).
// What has not finished by the deadline is given up, logged, and tried again
// at the next start.
class LoginNetwork : public QObject {
    Q_OBJECT
public:
    static constexpr int DeadlineMs = 5000;

    struct Plan {
        QString timeServer; // empty: the clock is left as it is
        quint16 timePort = 123;
        bool checkUpdate = false; // the operator agreed to update checks
        QString updateEndpoint;
        QString programFileName;
    };

    explicit LoginNetwork(QObject *parent = nullptr);
    ~LoginNetwork() override;

    // Starts the steps of the plan; finished() at once when there are none.
    void start(const Plan &plan);
    bool isRunning() const { return m_deadline.isActive(); }
    // The deadline of the steps, running while they do.
    const QTimer &deadline() const { return m_deadline; }

Q_SIGNALS:
    // A newer version is published; only within the deadline.
    void newerVersion(int version);
    // Every step is done, or given up at the deadline.
    void finished();

private:
    struct Shared;
    void stepsDone();
    void deadlinePassed();

    QTimer m_deadline;
    std::shared_ptr<Shared> m_shared;
};

} // namespace kivotra
