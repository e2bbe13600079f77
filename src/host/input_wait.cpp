#include "host/input_wait.hpp"

#include <poll.h>
#include <signal.h>

#include <cerrno>

#include "host/signals.hpp"
#include "run/run_end.hpp"

namespace briq {

InputReadiness waitForInput(int fd, std::optional<std::chrono::milliseconds> timeout) {
    pollfd watched[2] = {{signals::wakeDescriptor(), POLLIN, 0}, {fd, POLLIN, 0}};
    const nfds_t count = fd >= 0 ? 2 : 1;
    const int wait = timeout ? static_cast<int>(std::max<long long>(0, timeout->count())) : -1;
    const int ready = ::poll(watched, count, wait);
    if (ready == 0) return {};
    if (ready < 0) return {false, errno == EINTR};  // a signal came before its wake-up byte
    return {count == 2 && watched[1].revents != 0, watched[0].revents != 0};
}

void actOnSignals(std::deque<KeyEvent>& keys, const std::function<void()>& onResize) {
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
