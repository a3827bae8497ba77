#pragma once

#include <QDate>
#include <QDateTime>
#include <optional>

namespace kivotra {

// The one source of "today" and "now", so greetings, yearly runs, attendance,
// backups and sale dates can be pinned in tests.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }

    // Freeze the clock at a moment (tests); std::nullopt returns to the system clock.
    static void setFixed(std::optional<QDateTime> moment);
};

// Sets the machine's clock. The program adjusts it after a time-server query;
// tests install a fake so the machine's clock is never touched.
class SystemClockSetter {
public:
    virtual ~SystemClockSetter() = default;
    virtual bool setSystemTime(const QDateTime &utc) = 0;

    static SystemClockSetter &current();
    static void install(SystemClockSetter *setter); // nullptr restores the real one
};

} // namespace kivotra
