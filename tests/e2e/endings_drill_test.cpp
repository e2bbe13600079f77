// Every way the built program can end, produced for real on a pseudo-terminal: each must give
// the terminal back as it found it, once the program is gone, and leave the request file
// either complete or not there at all. The exit status is 0 exactly when it is complete.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drill_steps.hpp"
#include "form_texts.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

using std::chrono::milliseconds;

// Read by the drives only when a test runs, through reachClosingWait; the size of the request
// these lines produce is compared with kSampleRequestBytes at the end.
const std::vector<std::string> kSampleAnswers = sampleAnswerLines();

::testing::AssertionResult reachClosingWait(PtyRun& run) {
    // A failure while answering is handed up as it is, so that the ASSERT_TRUE in the drive shows
    // where the questions stopped.
    if (auto answered = answerQuestions(run, kSampleAnswers); !answered) return answered;
    if (!run.waitForText("logon as:")) return ::testing::AssertionFailure() << run.dump();
    // The text can be on the screen before the program has finished its output and begun to wait
    // for a key; the short quiet spell lets it get there before the drive types or signals.
    run.settle(milliseconds(50));
    return ::testing::AssertionSuccess();
}

// One row of the table. The last two members have defaults, so a row may stop after the error
// line; one that sets picture must spell out terminalStillThere before it.
struct Ending {
    const char* name;
    std::function<void(PtyRun&, ScratchDirectory&)> drive;  // from the start to the end of the run
    int exitStatus;
    bool requestComplete;     // otherwise no request file at all
    std::string errorLine;    // what standard error holds afterwards
    bool terminalStillThere = true;
    bool picture = true;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

// Both texts must stay above kEndings: its rows copy them while the file's globals are
// initialised, which happens in order of definition.
const std::string kNoRequestTerminated = "briq-req: the run was terminated; no request was written\n";
const std::string kNoRequestHungUp = "briq-req: the terminal hung up; no request was written\n";

// Each drive brings its run to the point where the program ends by itself. Checks that hold for
// every ending are left to the test body.
const Ending kEndings[] = {
    {"normal",
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(reachClosingWait(run));
         run.type(" ");
         ASSERT_TRUE(run.waitForText("Coded by: sKELDRA.BRiQ"));
     },
     0, true, ""},
    {"ctrl_c_ends_the_closing_wait",  // a character there, not a break
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(reachClosingWait(run));
         run.type("\x03");
         ASSERT_TRUE(run.waitForText("Coded by: sKELDRA.BRiQ")) << run.dump();
     },
     0, true, ""},
    {"ctrl_break_at_the_closing_wait_is_dropped",
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(reachClosingWait(run));
         run.sendSignal(SIGINT);
         // A run that wrongly took the signal as its end would need a moment to go; without this
         // pause, running() could still be true for it.
         run.settle(milliseconds(100));
         ASSERT_TRUE(run.running());
         run.type(" ");
         ASSERT_TRUE(run.waitForText("Coded by: sKELDRA.BRiQ")) << run.dump();
     },
     0, true, ""},
    {"missing_picture",
     [](PtyRun& run, ScratchDirectory&) { ASSERT_TRUE(run.waitForText("exiting")) << run.dump(); },
     1, false, "", true, false},
    {"break_while_typing",
     [](PtyRun& run, ScratchDirectory&) {
         // The cursor at row 5, column 15 shows that the first question is ready for input. What
         // is sent earlier would meet the program in another stage.
         ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
         run.type("Mi\x03");
         ASSERT_TRUE(run.waitForText("Mi*Break*")) << run.dump();
         ASSERT_TRUE(run.waitForText("Hit any key to return to system")) << run.dump();
         // The program still waits for a key here and would not exit without one.
         pressKeyUntilGone(run);
     },
     1, false, ""},
    {"break_from_outside",  // SIGINT is Ctrl-Break
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
         run.type("Mi");
         // Two characters typed from column 15 put the cursor at 17. A signal does not queue
         // behind typed input, so sending it earlier could overtake the letters, and "Mi*Break*"
         // would not appear.
         ASSERT_TRUE(run.waitForCursor(5, 17));
         run.sendSignal(SIGINT);
         ASSERT_TRUE(run.waitForText("Mi*Break*")) << run.dump();
         ASSERT_TRUE(run.waitForText("Hit any key to return to system")) << run.dump();
         pressKeyUntilGone(run);
     },
     1, false, ""},
    {"sigterm_while_typing",
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
         // The expected status follows the shell's convention for a death by signal: 128 + 15 =
         // 143.
         run.sendSignal(SIGTERM);
     },
     128 + SIGTERM, false, kNoRequestTerminated},
    {"sighup_while_typing",
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
         // No carriage return follows, so the signal arrives in the middle of an answer. With
         // SIGHUP being 1, the status is 129.
         run.type("half an answ");
         run.sendSignal(SIGHUP);
     },
     128 + SIGHUP, false, kNoRequestHungUp},
    {"sigterm_at_closing_wait",
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(reachClosingWait(run));
         // The request is complete by now, so the same signal that gives 143 during typing gives
         // status 0 here, and the error line leaves out the words about no request.
         run.sendSignal(SIGTERM);
     },
     0, true, "briq-req: the run was terminated\n"},
    {"sighup_at_closing_wait",
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(reachClosingWait(run));
         run.sendSignal(SIGHUP);
     },
     0, true, "briq-req: the terminal hung up\n"},
    {"sigterm_during_pause",
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
         run.type("\x03");
         ASSERT_TRUE(run.waitForText("Hit any key to return to system")) << run.dump();
         // The break has already settled the outcome: status 1 and not 143, and the signal adds no
         // line on standard error.
         run.sendSignal(SIGTERM);
     },
     1, false, ""},
    {"terminal_gone_during_pause",
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
         run.type("\x03");
         ASSERT_TRUE(run.waitForText("Hit any key to return to system")) << run.dump();
         // The last value of the row is terminalStillThere, false because the drive itself takes
         // the terminal away.
         run.hangUp();
     },
     1, false, "", false},
    {"terminal_gone_while_typing",
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
         run.type("Mi");
         run.hangUp();
     },
     1, false, "briq-req: the terminal went away; no request was written\n", false},
    {"terminal_gone_at_closing_wait",
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(reachClosingWait(run));
         // Losing the terminal does not undo a finished request: status 0, with a line that names
         // only the terminal.
         run.hangUp();
     },
     0, true, "briq-req: the terminal went away\n", false},
    {"folder_removed_at_closing_wait",  // the request was written where nobody finds it
     [](PtyRun& run, ScratchDirectory& folder) {
         ASSERT_TRUE(reachClosingWait(run));
         // Under POSIX an open file outlives its name, so writing to it can still succeed. The run
         // has to report failure because the name is gone, not because a write was refused.
         std::filesystem::remove_all(folder.path());
         run.type(" ");
         ASSERT_TRUE(run.waitForText("Path not found in line 100 of module BRIQ-REQ")) << run.dump();
         ASSERT_TRUE(run.waitForText("Hit any key to return to system")) << run.dump();
         pressKeyUntilGone(run);
     },
     1, false, ""},
};

class EndingsDrill : public ::testing::TestWithParam<Ending> {};

// Sets up a folder, lets the row's drive end the run, then checks status, terminal, standard error
// and request file against the row.
TEST_P(EndingsDrill, HandsTheTerminalBackAndLeavesAWholeRequestOrNone) {
    const Ending& ending = GetParam();
    ScratchDirectory folder;
    if (ending.picture)
        std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    // Declared after the folder and so destroyed before it, on an early return too.
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    ending.drive(run, folder);
    // A failed ASSERT inside the drive returns from the drive alone. Going on would wait for the
    // exit of a program that may still sit at a question.
    if (::testing::Test::HasFatalFailure()) return;

    // Waiting comes first: the checks below look at what the finished program left, and it may
    // still be writing until then.
    EXPECT_EQ(run.waitForExit(), ending.exitStatus) << run.dump();
    EXPECT_TRUE(terminalGivenBack(run, ending.terminalStillThere));
    EXPECT_EQ(run.standardError(), ending.errorLine);
    if (ending.requestComplete) {
        EXPECT_EQ(folder.read("BRIQREQ.REQ").size(), kSampleRequestBytes);
    } else {
        // Not even an empty file may remain, so existence is checked and not the size.
        EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
    }
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Endings, EndingsDrill, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briq::testing
