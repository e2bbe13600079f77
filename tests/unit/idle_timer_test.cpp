/*
 * Steps idle timers through tables of made-up times, so nothing waits for a real clock. Each case
 * gets its own timer, started at 0, and its moments run in rising order because the timer carries
 * its state from one to the next. A bell is expected 60 seconds before the end, and none when the
 * limit is a minute or less.
 */
#include "host/process/idle_limit.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace briq {
namespace {

using std::chrono::milliseconds;
using Due = IdleTimer::Due;

struct Moment {
    long long at;  // milliseconds since the start
    Due due;
    // Counts to the bell while one is still to come, then to the end: input at 50'000 under a
    // limit of 90'000 leaves 30'000 to the new bell.
    long long untilDue;
    bool inputFirst = false;  // input came at `at`, before asking
};

struct TimerCase {
    const char* name;
    long long limit;
    std::vector<Moment> moments;
};

TEST(IdleTimer, BellOnceAMinuteBeforeAndTheEnd) {
    const TimerCase cases[] = {
        {"half a minute: no bell, the end",
         30'000,
         {{0, Due::nothing, 30'000}, {29'999, Due::nothing, 1}, {30'000, Due::expired, 0}}},
        {"exactly a minute: no bell",
         60'000,
         {{0, Due::nothing, 60'000}, {60'000, Due::expired, 0}}},
        {"ninety seconds: the bell at thirty, once",
         90'000,
         {{0, Due::nothing, 30'000},
          {29'999, Due::nothing, 1},
          {30'000, Due::bell, 60'000},
          {30'001, Due::nothing, 59'999},
          {89'999, Due::nothing, 1},
          {90'000, Due::expired, 0}}},
        {"input after the bell starts the count and the bell again",
         90'000,
         {{30'000, Due::bell, 60'000},
          {50'000, Due::nothing, 30'000, true},
          {80'000, Due::bell, 60'000},
          {139'999, Due::nothing, 1},
          {140'000, Due::expired, 0}}},
    };
    for (const TimerCase& c : cases) {
        IdleTimer timer(milliseconds(c.limit), milliseconds(0));
        for (const Moment& m : c.moments) {
            if (m.inputFirst) timer.inputCame(milliseconds(m.at));
            // Asked before untilDue, as the table expects: at the bell's own moment untilDue is
            // already 60'000, the time left to the end.
            EXPECT_EQ(timer.due(milliseconds(m.at)), m.due) << c.name << " at " << m.at;
            EXPECT_EQ(timer.untilDue(milliseconds(m.at)).count(), m.untilDue)
                << c.name << " at " << m.at;
        }
    }
}

}  // namespace
}  // namespace briq
