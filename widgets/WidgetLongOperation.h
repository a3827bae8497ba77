#pragma once

#include "foundation/LongOperation.h"

class QAbstractButton;
class QProgressBar;

namespace kivotra {

enum class LongRunResult { Done, Cancelled, Failed };

// Runs a long operation on the window thread. The progress shows on bar
// (shown at the first report; hiding it afterwards is the caller's), the
// windows keep painting and timers and serial lines keep being served, but
// the operator's input to every window is dropped, as under a modal box, and
// so are window-manager requests to close a window; a message box opened
// inside the run takes its input, the run waiting until it is closed. When
// the operation is cancellable, cancel (its caption "취소" for the run, then
// restored) and the Esc key stop it; without a button only Esc does. A store
// failure is shown as an error box and gives Failed; nothing of the run is
// stored then, nor after a cancel.
LongRunResult RunLongOperation(const LongOperation &operation, QProgressBar &bar,
                               QAbstractButton *cancel = nullptr);

} // namespace kivotra
