#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace kivotra {

// A simple network time client (SNTP over UDP): one request, one answer.

struct SntpAnswer {
    QDateTime sent;      // this computer's clock when the request left (UTC)
    qint64 offsetMs = 0; // how far this computer's clock is behind the server's
    qint64 delayMs = 0;  // round trip, less the server's own time

    // The time the clock is set to: the moment of the request, moved by the
    // offset and the network delay.
    QDateTime clockTime() const { return sent.addMSecs(offsetMs + delayMs); }
};

// Asks the server once. Nothing when the host cannot be found, no valid
// answer arrives within the receive timeout, or the answer is not one to
// trust (another request's, an unsynchronised server's).
std::optional<SntpAnswer> QuerySntp(const QString &host, quint16 port = 123, int receiveTimeoutMs = 500);

// At login: sets the computer's clock from the time server through the
// installed SystemClockSetter. Every failure is ignored.
void SynchronizeClock(const QString &host, quint16 port);

} // namespace kivotra
