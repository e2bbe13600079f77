/*
 * Blocks in one poll() on the signals' wake descriptor and the input, then turns noted signals
 * into keys, calls or exceptions. waitForInput only reports what woke it; actOnSignals does the
 * acting. The idle limit is given the timeout before the poll and told afterwards whether input
 * came.
 */
#include "host/input_wait.hpp"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "host/idle_limit.hpp"
#include "host/signals.hpp"
#include "run/run_end.hpp"

namespace briq {

InputReadiness waitForInput(int fd, std::optional<std::chrono::milliseconds> timeout) {
    pollfd watched[2] = {{signals::wakeDescriptor(), POLLIN, 0}, {fd, POLLIN, 0}};
    // The wake descriptor sits first, so a count of 1 leaves out a negative `fd`.
    const nfds_t count = fd >= 0 ? 2 : 1;
    timeout = idle_limit::capWait(timeout);
    // poll() takes a negative wait as forever: a timeout of -5 ms becomes 0 and returns at once,
    // and only a missing one gives -1.
    const int wait = timeout ? static_cast<int>(std::clamp<long long>(
                                   timeout->count(), 0, std::numeric_limits<int>::max()))
                             : -1;
    const int ready = ::poll(watched, count, wait);
    // Nothing came in time; or a signal interrupted poll itself, before its wake-up byte.
    const InputReadiness readiness =
        ready == 0  ? InputReadiness{}
        : ready < 0 ? InputReadiness{false, errno == EINTR}
                    : InputReadiness{count == 2 && watched[1].revents != 0, watched[0].revents != 0};
    idle_limit::afterWait(readiness.readable);
    return readiness;
}

void actOnSignals(std::deque<KeyEvent>& keys, const std::function<void()>& onResize) {
    // Several signals may be pending, so they are taken until none is left or one throws.
    for (;;) {
        switch (signals::take()) {
            case signals::Pending::none:
                return;
            case signals::Pending::breakKey:
                keys.push_back(KeyEvent::breakKey());
                break;
            case signals::Pending::resize:
                if (onResize) onResize();
                break;
            case signals::Pending::hangup:
                throw RunInterrupted{RunInterrupted::Cause::hangup, SIGHUP};
            case signals::Pending::terminate:
                throw RunInterrupted{RunInterrupted::Cause::terminate, SIGTERM};
        }
    }
}

std::chrono::milliseconds monotonicNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace briq
