#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kivotra::tools {

// What a run of several kivotra_counter processes printed.
struct CounterRun {
    QList<QStringList> lines; // each counter's stdout lines, "ready" and "done" included
    QString failure;          // empty when every counter started, opened the store and ended with 0
    qint64 elapsedMs = 0;     // from the moment all were released to the end of the last one
};

// Starts `counters` kivotra_counter processes (seeds 1..counters) against the
// store the environment's data alias names, releases them together once every
// one has opened it, and waits until all have ended or `timeoutMs` passed
// (then they are killed and it is a failure). Needs a Qt application object.
CounterRun RunCounters(const QString &program, int counters, long count, const QString &mode,
                       int timeoutMs = 120000);

} // namespace kivotra::tools
