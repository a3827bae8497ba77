#include "devices/CardWait.h"

#include "devices/DeviceHost.h"
#include "foundation/LongOperation.h"

#include <utility>

namespace kivotra {

CardWait::CardWait(const DeviceHost &host, std::chrono::milliseconds interval) : m_host(host)
{
    m_timer.setInterval(interval);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { look(); });
}

bool CardWait::holdWhileRunning(std::function<void()> lookUp)
{
    if (!LongOperationRunning()) {
        forget();
        return false;
    }
    m_lookUp = std::move(lookUp);
    m_timer.start();
    return true;
}

void CardWait::forget()
{
    m_timer.stop();
    m_lookUp = nullptr;
}

void CardWait::look()
{
    if (LongOperationRunning() || !m_host.IsActiveForm())
        return;
    m_timer.stop();
    // Cleared before the call: the look-up may hold its card again, or open
    // the sale window, whose event loop runs this timer's later ticks.
    std::exchange(m_lookUp, nullptr)();
}

} // namespace kivotra
