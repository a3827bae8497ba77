#include "calendar/DTCalc.h"

namespace kivotra {

namespace {

// The origin of the day count moments are measured in; an unset moment
// stands for it.
const QDateTime DayZero(QDate(1899, 12, 30), QTime(0, 0));

// Milliseconds on the wall clock, so a time-zone change between two moments
// does not bend the span.
qint64 wallClockMs(const QDateTime &moment)
{
    const QDateTime m = moment.isValid() ? moment : DayZero;
    return m.date().toJulianDay() * 86400000 + m.time().msecsSinceStartOfDay();
}

} // namespace

TDTCalc::TDTCalc(QObject *parent) : QObject(parent), m_start(DayZero), m_end(DayZero)
{}

void TDTCalc::setStartTime(const QDateTime &value)
{
    m_start = value;
    recompute();
}

void TDTCalc::setEndTime(const QDateTime &value)
{
    m_end = value;
    recompute();
}

void TDTCalc::recompute()
{
    m_spanMs = wallClockMs(m_end) - wallClockMs(m_start);
}

} // namespace kivotra
