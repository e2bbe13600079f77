#pragma once
// Bells to the terminal at most ten a second, whatever the input: a flood of refused keys
// would otherwise send one per sync, more than a slow caller's link carries, and bells that
// close together sound as one anyway. The page still counts every bell it was given.

#include <chrono>

namespace briq {

class BellPace {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kGap{100};

    // Whether the bells rung since the last sync (`bells`) sound now: one bell when any were
    // rung and the last that sounded is at least kGap ago, else none. A bell held back is
    // dropped, not kept for later: the one that sounded moments before stands for it.
    bool sound(int bells, Clock::time_point now);

private:
    bool rungBefore_ = false;
    Clock::time_point last_{};
};

}  // namespace briq
