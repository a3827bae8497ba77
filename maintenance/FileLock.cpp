/*
 * Takes a non-blocking exclusive flock in the constructor and drops it by closing the descriptor;
 * after a failure m_fd stays -1.
 */
#include "maintenance/FileLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kivotra {

FileLock::FileLock(const QString &path)
{
    // Read-only opening works for folders too, and O_CLOEXEC keeps an exec'd child from holding
    // the lock on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace kivotra
