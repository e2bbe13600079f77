// The time a door's caller has left, from DOOR.SYS's seconds: it ends the run wherever the
// run waits, keys or no keys, as the idle limit does; with an idle limit as well, whichever
// comes first.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "drill_steps.hpp"
#include "form_texts.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// DOOR.SYS with `seconds` left this call and ANSI graphics.
std::string doorSys(int seconds) {
    std::string text;
    for (int n = 1; n <= 31; ++n) {
        std::string line = "0";
        if (n == 1) line = "COM0:";
        if (n == 4) line = "2";
        if (n == 10) line = "Ann Example";
        if (n == 18) line = std::to_string(seconds);
        if (n == 20) line = "GR";
        text += line + "\r\n";
    }
    return text;
}

const std::string kTimeNote = "briq-req: the caller's time ran out";

struct TimeCase {
    const char* name;
    int seconds;
    const char* settings;
    bool answerAll;  // to the closing wait: the request is complete
    bool keepTyping; // keys keep coming at the first question
    std::chrono::milliseconds ends;  // from the start
    std::string note;
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.name; }

const TimeCase kCases[] = {
    {"typing_mid_answer", 2, "", false, true, 2s, kTimeNote + "; no request was written"},
    {"at_the_closing_wait", 2, "", true, false, 2s, kTimeNote},
    {"before_a_longer_idle_limit", 2, "idleMinutes = 10\n", false, true, 2s,
     kTimeNote + "; no request was written"},
    {"after_a_shorter_idle_limit", 30, "idleMinutes = 0.02\n", false, false, 1200ms,
     "briq-req: no key came for 0.02 minutes; no request was written"},
};

class CallerTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(CallerTime, EndsTheRunAndSaysSo) {
    const TimeCase& c = GetParam();
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    folder.write("briq-req.ini", c.settings);
    folder.write("DOOR.SYS", doorSys(c.seconds));
    const auto start = Clock::now();
    PtyRun run(BRIQ_REQ_BINARY, {.arguments = {"DOOR.SYS"}, .directory = folder.path()});
    if (c.answerAll) {
        ASSERT_TRUE(answerQuestions(run, sampleAnswerLines())) << run.dump();
        ASSERT_TRUE(run.waitForText("logon as:BRiQAPP")) << run.dump();
    } else {
        ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
    }
    // Keys keep coming until just before the end: the caller's time ends the run all the same.
    for (int typed = 0; c.keepTyping && Clock::now() - start < c.ends - 300ms; ++typed) {
        run.type(typed % 2 == 0 ? "M" : "\x08");
        run.settle(100ms);
    }
    const int status = run.waitForExit(c.ends + 3s);
    const auto took = Clock::now() - start;
    ASSERT_NE(status, -1) << "still running\n" << run.dump();
    EXPECT_GE(took, c.ends - 300ms);
    EXPECT_LE(took, c.ends + 1500ms);
    EXPECT_EQ(run.terminal().bells(), 0) << "no bell when a minute or less was left";
    EXPECT_EQ(run.standardError(), c.note + "\n");
    EXPECT_TRUE(terminalGivenBack(run));
    if (c.answerAll) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(folder.read("BRIQREQ.REQ"), requestBytes(sampleAnswers()));
    } else {
        EXPECT_NE(status, 0);
        EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, CallerTime, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briq::testing
