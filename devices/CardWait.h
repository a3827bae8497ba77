#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

namespace kivotra {

class DeviceHost;

// A card a terminal reports while a long operation runs (a backup, a restore,
// a yearly run) waits in the terminal: the run holds the store in its
// transaction and opens no window over itself. The card's look-up is kept and
// tried again every interval until the run is over and the operator is back
// at the main window (the run's closing message, the window that ran it,
// closed); it then looks the card up on the store as the run left it.
class CardWait {
public:
    explicit CardWait(const DeviceHost &host, std::chrono::milliseconds interval = std::chrono::seconds(1));

    // With a long operation running, keeps lookUp (in place of a card kept
    // before) and returns true. With none running, drops a card kept before
    // and returns false: the caller looks its card up at once.
    bool holdWhileRunning(std::function<void()> lookUp);
    // The card kept left the terminal: it is never looked up.
    void forget();
    bool holding() const { return bool(m_lookUp); }

private:
    void look();

    const DeviceHost &m_host;
    QTimer m_timer;
    std::function<void()> m_lookUp;
};

} // namespace kivotra
