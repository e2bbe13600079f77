#pragma once
// What waits brought besides input bytes, until the key source hands it out: before its
// keys, as they came in the same wake.

#include <optional>

#include "console/key_event.hpp"
#include "host/process/terminal_owner.hpp"

namespace briq {

class WaitEvents {
public:
    // Takes in what the wait said: the bell, and the signals noted. A hangup or terminate
    // throws RunInterrupted.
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

}  // namespace briq
