#pragma once

class QEventLoop;

namespace kivotra {

// Runs the loop until it quits, keeping every window painted and its timers
// running, while mouse and key input and window closes are dropped: nothing
// the operator does meanwhile is delivered later, so no click taken during a
// library call can start a second run or close a window that waits.
void WaitWithoutUserInput(QEventLoop &loop);

// A pause of the given length, waiting as above.
void PauseWithoutUserInput(int ms);

} // namespace kivotra
