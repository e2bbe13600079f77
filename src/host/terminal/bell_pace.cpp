/*
 * Measures the gap from the last bell that sounded, so held-back bells never extend it.
 */
#include "host/terminal/bell_pace.hpp"

namespace briq {

bool BellPace::sound(int bells, Clock::time_point now) {
    if (bells <= 0) return false;
    if (rungBefore_ && now - last_ < kGap) return false;
    rungBefore_ = true;
    last_ = now;
    return true;
}

}  // namespace briq
