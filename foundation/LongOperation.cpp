/*
 * Wraps a unit of work with a progress callback, turns cancellation into a return value and counts
 * active runs in a file-wide counter.
 */
#include "foundation/LongOperation.h"

namespace kivotra {

namespace {

// A count rather than a flag, so a nested run that ends leaves the outer one still reported.
int running = 0;

struct RunningScope {
    RunningScope() { ++running; }
    ~RunningScope() { --running; }
};

} // namespace

OperationOutcome RunOperation(const LongOperation &operation, const std::function<bool(int, int)> &observe)
{
    RunningScope scope;
    bool stopped = false;
    const ProgressReport report = [&](int done, int total) {
        // Work that swallowed the first cancellation is thrown out again at its next report.
        if (stopped)
            throw OperationCancelled();
        if (observe && !observe(done, total) && operation.cancellable) {
            stopped = true;
            throw OperationCancelled();
        }
    };
    try {
        operation.work(report);
    } catch (const OperationCancelled &) {
        return OperationOutcome::Cancelled;
    }
    return OperationOutcome::Done;
}

bool LongOperationRunning()
{
    return running > 0;
}

} // namespace kivotra
