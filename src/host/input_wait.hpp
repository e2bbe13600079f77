#pragma once
// Waiting for input without spinning: poll() on the input and on the signals' wake-up pipe.

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include "console/key_event.hpp"

namespace briq {

struct InputReadiness {
    bool readable = false;   // the input has bytes, its end, or an error to read
    bool signalled = false;  // a signal arrived
};

// Waits until the input is readable, a signal arrives, or the timeout passes (none: forever).
// A negative `fd` waits for signals only. Only then need the signals be looked at, so a
// wait that ends with nothing signalled costs no more system calls.
InputReadiness waitForInput(int fd, std::optional<std::chrono::milliseconds> timeout);

// Acts on the signals noted: a break joins the keys, a resize calls `onResize`, a hangup or
// terminate throws RunInterrupted.
void actOnSignals(std::deque<KeyEvent>& keys, const std::function<void()>& onResize);

// Milliseconds on a clock that never jumps.
std::chrono::milliseconds monotonicNow();

}  // namespace briq
