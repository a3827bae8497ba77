/*
 * Opens a pseudo-terminal pair and works its master end for a simulated device. send() pushes
 * bytes until all are written, received() drains what has come in, and lineMode() reads back the
 * settings the program made on the slave. The master is non-blocking, which both loops depend on.
 */
#include "PtyDevice.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace kivotra::tools {

PtyDevice::PtyDevice()
{
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B9600);
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    m_path = QString::fromLocal8Bit(name);
    // Without O_NONBLOCK, received() would hang on an empty line, and a full one would block
    // send() before it could let the program read.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyDevice::~PtyDevice()
{
    ::close(m_master);
    ::close(m_slave);
}

void PtyDevice::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            // A write may take only part of the bytes; the next round goes on from there.
            done += n;
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            throw std::runtime_error(std::string("pty write: ") + std::strerror(errno));
        } else if (n < 0 && errno == EAGAIN) {
            // The line is full. In a test the program reads on this very
            // thread: let it.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            // Waits at most 10 ms for room, so events are processed again soon and the loop does
            // not spin.
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }
}

QByteArray PtyDevice::received()
{
    QByteArray all;
    char chunk[512];
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        // An empty line shows as -1 with EAGAIN, the usual way out of this loop.
        if (n <= 0)
            break;
        all.append(chunk, n);
    }
    return all;
}

QString PtyDevice::lineMode() const
{
    termios t{};
    if (tcgetattr(m_slave, &t) != 0)
        return {};
    // CSIZE is a field of several bits, so it is masked and compared as a whole. Seven bits, even
    // parity and one stop bit give "7E1".
    const int bits = (t.c_cflag & CSIZE) == CS7 ? 7
        : (t.c_cflag & CSIZE) == CS6            ? 6
        : (t.c_cflag & CSIZE) == CS5            ? 5
                                                : 8;
    const char parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
    return QStringLiteral("%1%2%3").arg(bits).arg(QLatin1Char(parity)).arg(t.c_cflag & CSTOPB ? 2 : 1);
}

} // namespace kivotra::tools
