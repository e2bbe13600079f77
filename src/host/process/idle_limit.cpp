/*
 * Ends a run that gets no input for too long, by arithmetic on times passed in. IdleLimit owns an
 * optional IdleTimer: untilDue sizes the next wait, then afterWait restarts the count or acts on
 * what due reports. All times must come from one clock, since only their differences count.
 */
#include "host/process/idle_limit.hpp"

#include <algorithm>
#include <cstdio>

#include "run/run_end.hpp"

namespace briq {

using std::chrono::milliseconds;

namespace {

constexpr milliseconds kBellBefore{60'000};
// Beyond any run a caller could sit through, and far inside the clock's range.
constexpr double kLongestMinutes = 1e7;

}  // namespace

IdleTimer::IdleTimer(milliseconds limit, milliseconds now) : limit_(limit), start_(now) {}

void IdleTimer::inputCame(milliseconds now) {
    start_ = now;
    bellRung_ = false;
}

milliseconds IdleTimer::bellAt() const { return start_ + limit_ - kBellBefore; }

// Expiry is tested first, so a wait that overslept both moments ends without a bell. With a
// 600'000 ms limit started at 0, the bell is due at 540'000.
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

void IdleLimit::set(double minutes, milliseconds now) {
    const double bounded = std::min(minutes, kLongestMinutes);
    // Capped before the cast, because converting a double beyond long long's range is undefined.
    const milliseconds limit{static_cast<long long>(bounded * 60'000.0)};
    minutes_ = minutes;
    timer_.emplace(limit, now);
    expired_ = false;
}

std::optional<milliseconds> IdleLimit::untilDue(milliseconds now) const {
    if (!timer_) return std::nullopt;
    return timer_->untilDue(now);
}

bool IdleLimit::afterWait(bool inputCame, milliseconds now) {
    if (!timer_) return false;
    // Input outranks the time: a key seen after the limit still restarts the count.
    if (inputCame) {
        timer_->inputCame(now);
        return false;
    }
    const IdleTimer::Due due = timer_->due(now);
    if (due == IdleTimer::Due::expired) {
        expired_ = true;
        timer_.reset();  // the end of the run waits for nobody
        throw RunInterrupted{RunInterrupted::Cause::idle};
    }
    return due == IdleTimer::Due::bell;
}

std::string IdleLimit::expiryNote() const {
    char number[32];
    std::snprintf(number, sizeof number, "%g", minutes_);
    return std::string("no key came for ") + number + (minutes_ == 1 ? " minute" : " minutes");
}

}  // namespace briq
