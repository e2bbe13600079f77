// The idle limit of a door, through the built program with a limit of a fraction of a minute:
// wherever the run waits, no key for that long ends it as when the terminal goes away, the
// terminal is handed back and standard error says why; a wait for a terminal that takes no
// more output counts too.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>
#include <functional>
#include <string>

#include "drill_steps.hpp"
#include "form_texts.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kLimit = 1200ms;  // idleMinutes = 0.02
const std::string kNote = "briq-req: no key came for 0.02 minutes";

struct IdleCase {
    const char* name;
    std::function<void(PtyRun&)> reachTheWait;  // ends with the last key typed
    bool requestComplete;
};

void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.name; }

const IdleCase kCases[] = {
    {"mid_answer",
     [](PtyRun& run) {
         ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
         run.type("Mi");
         ASSERT_TRUE(run.waitForCursor(5, 17)) << run.dump();
     },
     false},
    {"at_the_closing_wait",
     [](PtyRun& run) {
         ASSERT_TRUE(answerQuestions(run, sampleAnswerLines()));
         ASSERT_TRUE(run.waitForText("logon as:BRiQAPP")) << run.dump();
     },
     true},
    {"at_the_pause_after_a_break",
     [](PtyRun& run) {
         ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
         run.type("\x03");
         ASSERT_TRUE(run.waitForText("Hit any key to return to system")) << run.dump();
     },
     false},
};

class IdleLimit : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleLimit, EndsTheRunAndSaysSo) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    folder.write("briq-req.ini", "idleMinutes = 0.02\n");
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    GetParam().reachTheWait(run);
    if (::testing::Test::HasFatalFailure()) return;
    const auto lastKey = Clock::now();

    const int status = run.waitForExit(kLimit + 2s);
    const auto waited = Clock::now() - lastKey;
    ASSERT_NE(status, -1) << "still running after the limit\n" << run.dump();
    // The count started when the last key reached the program, a little before its echo
    // reached us; a loaded machine stretches both sides.
    EXPECT_GE(waited, kLimit - 500ms);
    EXPECT_LE(waited, kLimit + 1000ms);
    EXPECT_EQ(run.terminal().bells(), 0) << "no bell for a limit of less than a minute";

    EXPECT_TRUE(terminalGivenBack(run));
    if (GetParam().requestComplete) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(folder.read("BRIQREQ.REQ"), requestBytes(sampleAnswers()));
        EXPECT_EQ(run.standardError(), kNote + "\n");
    } else {
        EXPECT_NE(status, 0);
        EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
        EXPECT_EQ(run.standardError(), kNote + "; no request was written\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, IdleLimit, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A caller whose link stalled: the terminal takes no more of the page (each resize paints it
// whole), and the run waits for its output, not for a key. That wait counts as well: the run
// ends at the limit as when the terminal goes away, and the line says the terminal stopped
// reading. Nothing here reads the terminal until the run is gone.
TEST(IdleLimitUnread, ATerminalThatTakesNoMoreEndsTheRunAtTheLimit) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    folder.write("briq-req.ini", "idleMinutes = 0.02\n");
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
    run.type("Mi");
    ASSERT_TRUE(run.waitForCursor(5, 17)) << run.dump();
    const auto lastKey = Clock::now();
    for (int i = 0; i < 100; ++i) {
        run.sendSignal(SIGWINCH);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(run.endsUnread(kLimit + 2s)) << "still running after the limit";
    const auto waited = Clock::now() - lastKey;
    std::cout << "  ended " << std::chrono::duration_cast<std::chrono::milliseconds>(waited - kLimit).count()
              << " ms after the limit\n";
    EXPECT_GE(waited, kLimit - 500ms);
    EXPECT_LE(waited, kLimit + 1000ms);
    EXPECT_NE(run.waitForExit(), 0);
    EXPECT_TRUE(run.terminalAfterRun().canonical);  // the settings back; the screen may not be
    EXPECT_EQ(run.standardError(),
              kNote + " and the terminal stopped reading; no request was written\n");
    EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
}

}  // namespace
}  // namespace briq::testing
