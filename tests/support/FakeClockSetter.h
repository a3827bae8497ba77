#pragma once

#include "foundation/Clock.h"

#include <QList>
#include <QMutex>

namespace kivotra::test {

// Records the times the program would set the computer's clock to; the
// machine's clock is never touched. Installed for the object's lifetime.
class FakeClockSetter final : public SystemClockSetter {
public:
    FakeClockSetter() { SystemClockSetter::install(this); }
    ~FakeClockSetter() override { SystemClockSetter::install(nullptr); }

    bool setSystemTime(const QDateTime &utc) override
    {
        QMutexLocker lock(&m_mutex);
        m_set.append(utc);
        return true;
    }
    QList<QDateTime> set() const
    {
        QMutexLocker lock(&m_mutex);
        return m_set;
    }

private:
    mutable QMutex m_mutex;
    QList<QDateTime> m_set;
};

} // namespace kivotra::test
