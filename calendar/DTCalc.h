#pragma once

#include <QDateTime>
#include <QObject>

namespace kivotra {

// Span between two moments in whole seconds, minutes and days, each truncated
// toward zero and negative when EndTime is before StartTime. Moments are read
// as wall-clock times; setting either one recomputes all three results.
class TDTCalc : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime StartTime READ StartTime WRITE setStartTime)
    Q_PROPERTY(QDateTime EndTime READ EndTime WRITE setEndTime)
    Q_PROPERTY(qint64 TotalSeconds READ TotalSeconds)
    Q_PROPERTY(qint64 TotalMinutes READ TotalMinutes)
    Q_PROPERTY(qint64 TotalDays READ TotalDays)

public:
    explicit TDTCalc(QObject *parent = nullptr);

    QDateTime StartTime() const { return m_start; }
    QDateTime EndTime() const { return m_end; }
    void setStartTime(const QDateTime &value);
    void setEndTime(const QDateTime &value);

    qint64 TotalSeconds() const { return m_spanMs / 1000; }
    qint64 TotalMinutes() const { return m_spanMs / 60000; }
    qint64 TotalDays() const { return m_spanMs / 86400000; }

private:
    void recompute();

    QDateTime m_start;
    QDateTime m_end;
    qint64 m_spanMs = 0;
};

} // namespace kivotra
