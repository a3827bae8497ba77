#include "app/MaxInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivotra {

namespace {

// Opens the lock file, making it when it is missing. A lock needs no write
// access, and a file another user made in a sticky folder cannot be opened
// with O_CREAT there (protected_regular), so an existing one is opened plainly.
int openLockFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        const int made = ::open(name.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (made >= 0) {
            ::fchmod(made, 0666); // whatever the umask: every user's copy uses it
            return made;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

} // namespace

TMaxInstance::TMaxInstance(QObject *parent) : QObject(parent)
{}

TMaxInstance::~TMaxInstance()
{
    release();
}

QString TMaxInstance::DefaultLockFolder()
{
    const QString configured = qEnvironmentVariable("KIVOTRA_LOCK_DIR");
    if (!configured.isEmpty())
        return configured;
    const QFileInfo shared(QStringLiteral("/run/lock"));
    return shared.isDir() && shared.isWritable() ? shared.filePath() : QDir::tempPath();
}

void TMaxInstance::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // the kernel drops the lock; the file stays
    m_fd = -1;
}

bool TMaxInstance::CheckInstances()
{
    release();
    m_error = 0;

    const QDeadlineTimer deadline(TimeOut);
    bool failed = false;
    do {
        for (int slot = 0; slot < qMax(1, MaxInstances) && !failed; ++slot) {
            const int fd =
                openLockFile(QDir(LockFolder).filePath(QStringLiteral("%1.%2.lock").arg(SemName).arg(slot)));
            if (fd < 0) {
                m_error = errno;
                failed = true;
                break;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                m_fd = fd;
                return true;
            }
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK) {
                m_error = error;
                failed = true;
            }
        }
        if (!failed)
            QThread::msleep(10);
    } while (!failed && !deadline.hasExpired());

    if (failed)
        Q_EMIT OnSemFailure();
    else
        Q_EMIT OnTooMany();
    if (AutoKill && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return false;
}

} // namespace kivotra
