#pragma once
// The one clock of waits and deadlines.

#include <chrono>

namespace briq {

// Milliseconds on a clock that never jumps.
std::chrono::milliseconds monotonicNow();

}  // namespace briq
