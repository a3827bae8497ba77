/*
 * Keeps two process-wide overrides, a fixed moment for reading the time and a replaceable setter
 * for changing the machine's clock.
 */
#include "foundation/Clock.h"

#include <ctime>

namespace kivotra {

namespace {
std::optional<QDateTime> fixedMoment;

class RealClockSetter final : public SystemClockSetter {
public:
    bool setSystemTime(const QDateTime &utc) override
    {
        const qint64 ms = utc.toMSecsSinceEpoch();
        timespec ts{};
        ts.tv_sec = static_cast<time_t>(ms / 1000);
        // The milliseconds left over after the whole seconds become nanoseconds: 1500 ms is 1 s
        // and 500000000 ns.
        ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
        return clock_settime(CLOCK_REALTIME, &ts) == 0;
    }
};

RealClockSetter realSetter;
SystemClockSetter *installedSetter = &realSetter;
} // namespace

QDateTime Clock::now()
{
    return fixedMoment ? *fixedMoment : QDateTime::currentDateTime();
}

void Clock::setFixed(std::optional<QDateTime> moment)
{
    fixedMoment = std::move(moment);
}

SystemClockSetter &SystemClockSetter::current()
{
    return *installedSetter;
}

void SystemClockSetter::install(SystemClockSetter *setter)
{
    // The pointer is kept without taking ownership, so an installed setter must outlive its use
    // here.
    installedSetter = setter ? setter : &realSetter;
}

} // namespace kivotra
