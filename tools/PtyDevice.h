#pragma once

#include <QByteArray>
#include <QString>

namespace kivotra::tools {

// The device end of a pseudo-terminal pair: the program opens the other end,
// slavePath(), as if it were a serial port. The line is raw (no echo, no
// CR/LF translation) and the slave end is held open for the pair's lifetime,
// so the program may close and reopen it without losing what was written.
class PtyDevice {
public:
    PtyDevice(); // throws std::runtime_error when no pair can be made
    ~PtyDevice();
    PtyDevice(const PtyDevice &) = delete;
    PtyDevice &operator=(const PtyDevice &) = delete;

    QString slavePath() const { return m_path; }

    // Sends the bytes to the program, all of them; while the line is full,
    // the calling thread's events are processed.
    void send(const QByteArray &bytes);
    // Everything the program wrote since the last call; never waits.
    QByteArray received();
    // The line the program set up, as data bits, parity and stop bits ("8N1").
    QString lineMode() const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

} // namespace kivotra::tools
