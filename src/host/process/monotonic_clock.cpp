/*
 * Truncates steady_clock's reading to whole milliseconds; only differences between readings mean
 * anything.
 */
#include "host/process/monotonic_clock.hpp"

namespace briq {

std::chrono::milliseconds monotonicNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace briq
