#include "network/LoginNetwork.h"

#include "foundation/Logging.h"
#include "network/NetworkAddress.h"
#include "network/OnlineUpgrade.h"
#include "network/Sntp.h"

#include <QThread>
#include <atomic>
#include <optional>

namespace kivotra {

namespace {
constexpr int TransferGraceMs = 1000;
} // namespace

// What the thread of the steps and the login share: the login may be gone
// before the thread ends, so neither owns the other.
struct LoginNetwork::Shared {
    std::atomic<bool> givenUp{false};
    std::optional<int> newerVersion; // written by the thread before it ends
};

LoginNetwork::LoginNetwork(QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    m_deadline.setInterval(DeadlineMs);
    connect(&m_deadline, &QTimer::timeout, this, &LoginNetwork::deadlinePassed);
}

LoginNetwork::~LoginNetwork()
{
    if (!m_shared)
        return;
    m_shared->givenUp = true;
    qCInfo(lcNetwork) << "the login closed before its network steps finished; the update check is tried again at"
                      << "the next start";
}

void LoginNetwork::start(const Plan &plan)
{
    if (plan.timeServer.isEmpty() && !plan.checkUpdate) {
        Q_EMIT finished();
        return;
    }
    auto shared = std::make_shared<Shared>();
    m_shared = shared;
    QThread *steps = QThread::create([plan, shared] {
        if (!HasNetworkAddress())
            return;
        // The time server's answer is bounded by its own short timeouts and
        // sets the clock the moment it arrives.
        SynchronizeClock(plan.timeServer, plan.timePort);
        // The check ends itself a little after the login has given up on it,
        // so neither the thread nor its connection outlives the login for long.
        if (plan.checkUpdate && !shared->givenUp)
            shared->newerVersion =
                NewerPublishedVersion(plan.updateEndpoint, plan.programFileName, DeadlineMs + TransferGraceMs);
    });
    // The thread is let go of when it ends, whoever is still there to hear it.
    connect(steps, &QThread::finished, steps, &QObject::deleteLater);
    connect(steps, &QThread::finished, this, &LoginNetwork::stepsDone);
    m_deadline.start();
    steps->start();
}

void LoginNetwork::stepsDone()
{
    if (!m_deadline.isActive())
        return; // given up already
    m_deadline.stop();
    const std::optional<int> newer = m_shared->newerVersion;
    m_shared.reset();
    if (newer)
        Q_EMIT newerVersion(*newer);
    Q_EMIT finished();
}

void LoginNetwork::deadlinePassed()
{
    m_shared->givenUp = true;
    m_shared.reset();
    qCWarning(lcNetwork).noquote() << "the network steps of the login (time server, update check) did not finish"
                                   << "within" << DeadlineMs << "ms: given up, the update check is tried again at"
                                   << "the next start";
    Q_EMIT finished();
}

} // namespace kivotra
