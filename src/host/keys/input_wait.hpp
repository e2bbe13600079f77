#pragma once
// Waiting for input without spinning: poll() on the input and on the signals' wake-up pipe.

#include <chrono>
#include <optional>

#include "console/key_event.hpp"

namespace briq {

struct InputReadiness {
    bool readable = false;   // the input has bytes, its end, or an error to read
    bool signalled = false;  // a signal arrived
    bool idleBell = false;   // the idle limit's warning is due
};

// Waits until the input is readable, a signal arrives, or the timeout passes (none: forever).
// A negative `fd` waits for signals only. Only then need the signals be looked at, so a
// wait that ends with nothing signalled costs no more system calls.
InputReadiness waitForInput(int fd, std::optional<std::chrono::milliseconds> timeout);

// What waits brought besides input bytes, until the key source hands it out: before its
// keys, as they came in the same wake.
class WaitEvents {
public:
    // Takes in what the wait said: the idle bell, and the signals when one arrived (only then
    // is the wake-up pipe read). A hangup or terminate throws RunInterrupted.
    void note(const InputReadiness& readiness);
    bool any() const { return resize_ || idleBell_ || breakKey_; }
    // A resize first (the page is painted whole before anything else is shown), then the
    // bell, then the break.
    std::optional<KeyInput> take();
    // Type-ahead thrown away: the break with it; a resize and the bell are no keys.
    void discardBreak() { breakKey_ = false; }

private:
    bool resize_ = false;
    bool idleBell_ = false;
    bool breakKey_ = false;
};

// Milliseconds on a clock that never jumps.
std::chrono::milliseconds monotonicNow();

}  // namespace briq
