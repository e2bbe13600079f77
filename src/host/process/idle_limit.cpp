#include "host/process/idle_limit.hpp"

#include <algorithm>
#include <cstdio>

#include "host/keys/input_wait.hpp"
#include "run/run_end.hpp"

namespace briq {

using std::chrono::milliseconds;

namespace {

constexpr milliseconds kBellBefore{60'000};
// Beyond any run a caller could sit through, and far inside the clock's range.
constexpr double kLongestMinutes = 1e7;

struct RunLimit {
    double minutes = 0;
    std::optional<IdleTimer> timer;
    bool expired = false;
};

RunLimit& runLimit() {
    static RunLimit limit;
    return limit;
}

}  // namespace

IdleTimer::IdleTimer(milliseconds limit, milliseconds now) : limit_(limit), start_(now) {}

void IdleTimer::inputCame(milliseconds now) {
    start_ = now;
    bellRung_ = false;
}

milliseconds IdleTimer::bellAt() const { return start_ + limit_ - kBellBefore; }

IdleTimer::Due IdleTimer::due(milliseconds now) {
    if (now >= start_ + limit_) return Due::expired;
    if (limit_ > kBellBefore && !bellRung_ && now >= bellAt()) {
        bellRung_ = true;
        return Due::bell;
    }
    return Due::nothing;
}

milliseconds IdleTimer::untilDue(milliseconds now) const {
    milliseconds next = start_ + limit_;
    if (limit_ > kBellBefore && !bellRung_) next = bellAt();
    return std::max(milliseconds{0}, next - now);
}

namespace idle_limit {

void set(double minutes) {
    const double bounded = std::min(minutes, kLongestMinutes);
    const milliseconds limit{static_cast<long long>(bounded * 60'000.0)};
    runLimit() = {minutes, IdleTimer(limit, monotonicNow()), false};
}

std::optional<milliseconds> capWait(std::optional<milliseconds> timeout) {
    const RunLimit& limit = runLimit();
    if (!limit.timer) return timeout;
    const milliseconds due = limit.timer->untilDue(monotonicNow());
    return timeout ? std::min(*timeout, due) : due;
}

bool afterWait(bool inputCame) {
    RunLimit& limit = runLimit();
    if (!limit.timer) return false;
    if (inputCame) {
        limit.timer->inputCame(monotonicNow());
        return false;
    }
    const IdleTimer::Due due = limit.timer->due(monotonicNow());
    if (due == IdleTimer::Due::expired) {
        limit.expired = true;
        limit.timer.reset();  // the end of the run waits for nobody
        throw RunInterrupted{RunInterrupted::Cause::idle};
    }
    return due == IdleTimer::Due::bell;
}

bool expired() { return runLimit().expired; }

std::string expiryNote() {
    const double minutes = runLimit().minutes;
    char number[32];
    std::snprintf(number, sizeof number, "%g", minutes);
    return std::string("no key came for ") + number + (minutes == 1 ? " minute" : " minutes");
}

}  // namespace idle_limit
}  // namespace briq
