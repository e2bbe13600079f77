/*
 * Waits in poll() and keeps what came besides bytes until it is asked for. The result of
 * waitForInput goes to WaitEvents::note, which sets flags or throws; take() then hands out one
 * flag per call. Being flags, repeated resizes or breaks merge into one until taken.
 */
#include "host/keys/input_wait.hpp"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "host/process/idle_limit.hpp"
#include "host/process/signals.hpp"
#include "run/run_end.hpp"

namespace briq {

InputReadiness waitForInput(int fd, std::optional<std::chrono::milliseconds> timeout) {
    pollfd watched[2] = {{signals::wakeDescriptor(), POLLIN, 0}, {fd, POLLIN, 0}};
    const nfds_t count = fd >= 0 ? 2 : 1;
    timeout = idle_limit::capWait(timeout);
    // Clamped into poll()'s int: -5 ms becomes 0, not an endless wait.
    const int wait = timeout ? static_cast<int>(std::clamp<long long>(
                                   timeout->count(), 0, std::numeric_limits<int>::max()))
                             : -1;
    const int ready = ::poll(watched, count, wait);
    // Nothing came in time; or a signal interrupted poll itself, before its wake-up byte.
    InputReadiness readiness =
        ready == 0  ? InputReadiness{}
        : ready < 0 ? InputReadiness{false, errno == EINTR}
                    : InputReadiness{count == 2 && watched[1].revents != 0, watched[0].revents != 0};
    // Asked after timeouts too, so a wait that brought no input can still carry the bell.
    if (idle_limit::afterWait(readiness.readable)) readiness.idleBell = true;
    return readiness;
}

void WaitEvents::note(const InputReadiness& readiness) {
    if (readiness.idleBell) idleBell_ = true;
    if (!readiness.signalled) return;
    const signals::Noted noted = signals::take();
    // An ending is thrown before the flags are merged, so a break or resize noted with it is not
    // kept.
    if (noted.ending == SIGHUP) throw RunInterrupted{RunInterrupted::Cause::hangup, SIGHUP};
    if (noted.ending != 0) throw RunInterrupted{RunInterrupted::Cause::terminate, SIGTERM};
    breakKey_ = breakKey_ || noted.breakKey;
    resize_ = resize_ || noted.resize;
}

std::optional<KeyInput> WaitEvents::take() {
    // The exchange clears each flag as it is tested: with resize and break set, three calls give
    // the resize, the break, then nothing.
    if (std::exchange(resize_, false)) return KeyInput::resize();
    if (std::exchange(idleBell_, false)) return KeyInput::bell();
    if (std::exchange(breakKey_, false)) return KeyInput::of(KeyEvent::breakKey());
    return std::nullopt;
}

std::chrono::milliseconds monotonicNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace briq
