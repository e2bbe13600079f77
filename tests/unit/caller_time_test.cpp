#include "host/door/caller_time.hpp"

#include <gtest/gtest.h>

#include "run/run_end.hpp"

namespace briq {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// The bell a minute before the end, once, only when more than a minute was left; the end
// whether keys came or not.
TEST(CallerTime, BellsOnceAMinuteBeforeThenEndsTheRun) {
    CallerTime time(std::chrono::seconds(90), 1000ms);
    EXPECT_EQ(time.untilDue(1000ms), 30s);
    EXPECT_FALSE(time.afterWait(true, 30'999ms));
    EXPECT_TRUE(time.afterWait(true, 31'000ms));
    EXPECT_FALSE(time.afterWait(false, 31'500ms)) << "once";
    EXPECT_EQ(time.untilDue(31'000ms), 60s);
    EXPECT_FALSE(time.afterWait(true, 90'999ms));
    EXPECT_THROW(time.afterWait(true, 91'000ms), RunInterrupted);
    EXPECT_TRUE(time.expired());
    EXPECT_EQ(time.untilDue(91'000ms), std::nullopt) << "the ending waits for nobody";
}

TEST(CallerTime, AMinuteOrLessLeftHasNoBell) {
    for (const auto left : {std::chrono::seconds(60), std::chrono::seconds(5)}) {
        CallerTime time(left, 0ms);
        EXPECT_EQ(time.untilDue(0ms), milliseconds(left));
        EXPECT_FALSE(time.afterWait(false, milliseconds(left) - 1ms));
        EXPECT_THROW(time.afterWait(false, milliseconds(left)), RunInterrupted);
    }
}

}  // namespace
}  // namespace briq
