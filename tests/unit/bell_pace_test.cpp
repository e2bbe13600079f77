// Bells to the terminal at most ten a second: a bell sounds when none did for 100 ms, the
// bells of one sync sound once, and those held back are not sounded later.

#include <gtest/gtest.h>

#include "host/terminal/bell_pace.hpp"

namespace briq {
namespace {

using std::chrono::milliseconds;

TEST(BellPace, AtMostOneBellPerTenthOfASecond) {
    struct Step {
        int atMs;
        int bells;
        bool sounds;
    };
    const Step steps[] = {
        {0, 0, false},    // a sync without bells
        {5, 3, true},     // the first bells, rung together: one sound
        {50, 1, false},   // too soon after it
        {104, 1, false},  // still under 100 ms after the one that sounded
        {105, 0, false},  // the one held back is not sounded now
        {105, 1, true},   // 100 ms on
        {400, 1, true},
        {401, 2, false},
    };
    BellPace pace;
    const auto start = BellPace::Clock::time_point{} + std::chrono::hours(1);
    for (const Step& step : steps)
        EXPECT_EQ(pace.sound(step.bells, start + milliseconds(step.atMs)), step.sounds)
            << "at " << step.atMs << " ms";
}

TEST(BellPace, AFloodOfSyncsSoundsTenTimesASecond) {
    BellPace pace;
    const auto start = BellPace::Clock::time_point{} + std::chrono::hours(1);
    int sounded = 0;
    for (int ms = 0; ms < 1000; ++ms) sounded += pace.sound(1, start + milliseconds(ms)) ? 1 : 0;
    EXPECT_EQ(sounded, 10);
}

}  // namespace
}  // namespace briq
