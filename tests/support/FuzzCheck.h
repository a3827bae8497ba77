#pragma once

#include <cstdlib>

namespace kivotra::test {

// A fuzz target's assertion: a failed one ends the run, which libFuzzer
// reports with the input that led there.
inline void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace kivotra::test
