/*
 * Limits running copies by holding one of a fixed number of lock files in the temporary directory.
 * CheckInstances() tries each slot in turn and keeps the first lock it gets for the life of the
 * object.
 */
#include "controls/MaxInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace kivotra {

TMaxInstance::TMaxInstance(QObject *parent) : QObject(parent) {}

TMaxInstance::~TMaxInstance() = default; // the lock file is released with it

bool TMaxInstance::CheckInstances()
{
    // A repeated call gives up its own slot first, or it would find that slot taken.
    m_lock.reset();
    m_error = QLockFile::NoError;

    const QDeadlineTimer deadline(TimeOut);
    bool failed = false;
    do {
        for (int slot = 0; slot < qMax(1, MaxInstances); ++slot) {
            auto lock = std::make_unique<QLockFile>(
                QDir(QDir::tempPath()).filePath(QStringLiteral("%1.%2.lock").arg(SemName).arg(slot)));
            // A lock is stale only when its owner is gone, never by age.
            lock->setStaleLockTime(0);
            if (lock->tryLock(0)) {
                m_lock = std::move(lock);
                return true;
            }
            m_error = lock->error();
            failed = m_error != QLockFile::LockFailedError;
        }
        // All slots are held: try again until TimeOut passes, so a copy that is just closing can
        // free its slot.
        if (!failed)
            QThread::msleep(10);
    } while (!failed && !deadline.hasExpired());

    if (failed)
        Q_EMIT OnSemFailure();
    else
        Q_EMIT OnTooMany();
    // Queued because quit() has no effect before the event loop runs.
    if (AutoKill && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return false;
}

} // namespace kivotra
