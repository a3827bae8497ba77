/*
 * Runs several processes side by side from one local event loop: output is gathered line by line
 * per process, the last "ready" sends "go" to them all, and the loop ends when every process has
 * exited with 0, at the first failure or at the timeout. The handlers share the counts, buffers
 * and clock of RunCounters by reference, so they must not outlive the call. After the loop,
 * processes still running are killed and the remaining output is collected.
 */
#include "CounterProcesses.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <memory>
#include <vector>

namespace kivotra::tools {

CounterRun RunCounters(const QString &program, int counters, long count, const QString &mode, int timeoutMs)
{
    CounterRun run;
    run.lines.resize(counters);
    std::vector<std::unique_ptr<QProcess>> processes;
    std::vector<QByteArray> pending(counters);
    QEventLoop loop;
    QElapsedTimer clock;
    int ready = 0, finished = 0;

    auto fail = [&](const QString &why) {
        // The first reason stands: a later failure, handled before the loop has returned, does not
        // replace it.
        if (run.failure.isEmpty())
            run.failure = why;
        loop.quit();
    };
    for (int i = 0; i < counters; ++i) {
        auto &p = processes.emplace_back(std::make_unique<QProcess>());
        // The handlers capture this raw pointer, not p: a later emplace_back may move the vector's
        // elements and leave p dangling, while the QProcess itself stays where it is.
        QProcess *process = p.get();
        QObject::connect(process, &QProcess::readyReadStandardOutput, &loop, [&, process, i] {
            pending[i] += process->readAllStandardOutput();
            qsizetype end;
            // A read can end in mid-line; the part without a line end stays in pending[i] until
            // the next signal.
            while ((end = pending[i].indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(pending[i].left(end));
                pending[i].remove(0, end + 1);
                run.lines[i] << line;
                // All released at once: the operations overlap from the first.
                if (line == QLatin1String("ready") && ++ready == counters) {
                    clock.start();
                    for (auto &other : processes) {
                        other->write("go\n");
                        other->closeWriteChannel();
                    }
                }
            }
        });
        QObject::connect(process, &QProcess::finished, &loop,
                         [&, process, i](int code, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || code != 0)
                                 fail(QStringLiteral("counter %1 ended with %2: %3")
                                          .arg(i + 1)
                                          .arg(code)
                                          .arg(QString::fromLocal8Bit(process->readAllStandardError())));
                             else if (++finished == counters)
                                 loop.quit();
                         });
        QObject::connect(process, &QProcess::errorOccurred, &loop, [&, process, i](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                fail(QStringLiteral("counter %1 did not start: %2").arg(i + 1).arg(process->errorString()));
        });
        process->start(program, {QString::number(i + 1), QString::number(count), mode});
    }
    QTimer::singleShot(timeoutMs, &loop, [&] { fail(QStringLiteral("the counters did not end in time")); });
    loop.exec();
    // The clock starts only at the release, so a run that failed before it gives 0.
    run.elapsedMs = clock.isValid() ? clock.elapsed() : 0;
    for (int i = 0; i < counters; ++i) {
        QProcess &process = *processes[i];
        // Disconnected first, since the kill would otherwise reach the finished handler as a
        // failure of that counter.
        process.disconnect(&loop);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        // What arrived after the last signal; a last line without its end is
        // a line cut by the kill and left out.
        pending[i] += process.readAllStandardOutput();
        // "a\nb\nc" gives a, b and c, and c is dropped; "a\n" gives a and an empty piece. Even an
        // empty buffer gives one piece, so removeLast() has something to remove.
        QList<QByteArray> rest = pending[i].split('\n');
        rest.removeLast();
        for (const QByteArray &line : rest)
            run.lines[i] << QString::fromUtf8(line);
    }
    return run;
}

} // namespace kivotra::tools
