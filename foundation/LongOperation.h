#pragma once

#include <exception>
#include <functional>

namespace kivotra {

// How far a long operation has got: done of total steps. Called by the
// operation as it goes; it may throw OperationCancelled, which the
// operation lets pass so that its transaction rolls back.
using ProgressReport = std::function<void(int done, int total)>;

// The operator stopped a cancellable operation; nothing of it was stored.
class OperationCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "operation cancelled"; }
};

// A whole-table run (phone clean-up, yearly run, balance recomputation,
// backup, restore, repair, bulk SMS). work is one business operation: it
// stores everything in one transaction or, when it throws, nothing.
struct LongOperation {
    // Stopping half-way leaves the store as it was before the run.
    bool cancellable = false;
    std::function<void(const ProgressReport &report)> work;
};

enum class OperationOutcome { Done, Cancelled };

// Runs the operation. observe(done, total) sees every report and returns
// false to stop a cancellable operation (it is not asked again afterwards).
// Errors of the work (StoreError and others) pass through.
OperationOutcome RunOperation(const LongOperation &operation, const std::function<bool(int, int)> &observe);

// True while an operation runs. Serial devices then open no window: a swipe
// or a call arriving mid-run is dropped, not held for later (a sale window
// popping up minutes after the card left the counter would sell to nobody).
// A card in a terminal stays at the counter: it waits in the terminal and
// gets its sale once the run is over.
bool LongOperationRunning();

} // namespace kivotra
