/*
 * Merges what successive waits report into three pending flags, which are handed out one input per
 * call; repeats of a kind before it is taken become one input.
 */
#include "host/keys/wait_events.hpp"

#include <signal.h>

#include <utility>

#include "run/run_end.hpp"

namespace briq {

void WaitEvents::note(const InputReadiness& readiness) {
    if (readiness.bellDue) idleBell_ = true;
    if (!readiness.signalled) return;
    const signals::Noted& noted = readiness.noted;
    // An ending leaves by exception before the break and resize are merged. Whatever ending is not
    // SIGHUP is passed on as SIGTERM.
    if (noted.ending == SIGHUP) throw RunInterrupted{RunInterrupted::Cause::hangup, SIGHUP};
    if (noted.ending != 0) throw RunInterrupted{RunInterrupted::Cause::terminate, SIGTERM};
    breakKey_ = breakKey_ || noted.breakKey;
    resize_ = resize_ || noted.resize;
}

std::optional<KeyInput> WaitEvents::take() {
    if (std::exchange(resize_, false)) return KeyInput::resize();
    if (std::exchange(idleBell_, false)) return KeyInput::bell();
    if (std::exchange(breakKey_, false)) return KeyInput::of(KeyEvent::breakKey());
    return std::nullopt;
}

}  // namespace briq
