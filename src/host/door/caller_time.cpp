/*
 * Keeps a door caller's time as fixed moments: the constructor sets the end and perhaps a bell,
 * untilDue tells how long to wait for the next, and afterWait acts on it.
 */
#include "host/door/caller_time.hpp"

#include <algorithm>

#include "run/run_end.hpp"

namespace briq {

namespace {
constexpr std::chrono::milliseconds kBellBefore{60'000};
}  // namespace

CallerTime::CallerTime(std::chrono::seconds left, milliseconds now) : end_(now + left) {
    // With 90 seconds left the bell is due after 30; with exactly 60 there is none.
    if (left > kBellBefore) bellAt_ = end_ - kBellBefore;
}

std::optional<CallerTime::milliseconds> CallerTime::untilDue(milliseconds now) const {
    if (expired_) return std::nullopt;  // the end of the run waits for nobody
    const milliseconds next = bellAt_ ? *bellAt_ : end_;
    return std::max(milliseconds{0}, next - now);
}

bool CallerTime::afterWait(bool, milliseconds now) {
    if (expired_) return false;
    // Tested before the bell, so a wait that overran both moments ends the run without ringing.
    if (now >= end_) {
        expired_ = true;
        throw RunInterrupted{RunInterrupted::Cause::callerTime};
    }
    if (!bellAt_ || now < *bellAt_) return false;
    bellAt_.reset();
    return true;
}

}  // namespace briq
