// The built program started the ways its users start it: as a door on a pseudo-terminal
// that is not its controlling terminal, with keys from a pipe, with standard output closed,
// stopped and resumed as a shell job, with lines typed before it started, and killed by
// each signal that ends a process.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "drill_steps.hpp"
#include "form_session.hpp"
#include "form_texts.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

using std::chrono::milliseconds;

const Upload kUpload{"The Harbour Board", "555 9000", "BRiQAPP", "sesame"};

// From the first question to the end, every page exact, the request file byte for byte.
void finishTheForm(FormSession& session, int fromQuestion) {
    const Answers& answers = sampleAnswers();
    for (int q = fromQuestion; q <= 14; ++q) {
        ASSERT_TRUE(session.ask(q));
        ASSERT_TRUE(session.typeEach(answers[static_cast<std::size_t>(q - 1)]));
        session.enter();
    }
    ASSERT_TRUE(session.closingScreen(kUpload));
    int status = -1;
    ASSERT_TRUE(session.creditLineAndExit(status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(session.requestFile(), requestBytes(answers));
}

// Mid-answer at the first question, the form stopped as a shell job and continued, with
// `whileStopped` acting on the terminal in between (and `beforeStop` just before the stop):
// the page comes back and the run goes on exactly.
void stopMidAnswerAndGoOn(FormSession& session, const std::function<void()>& whileStopped,
                          const std::function<void()>& beforeStop = [] {}) {
    ASSERT_TRUE(session.ask(1));
    ASSERT_TRUE(session.typeEach("Mi"));
    beforeStop();
    session.run.sendSignal(SIGTSTP);
    ASSERT_TRUE(session.run.waitUntil([&] { return session.run.stopped(); })) << "never stopped";
    session.run.settle(milliseconds(50));
    whileStopped();
    session.run.sendSignal(SIGCONT);
    ASSERT_TRUE(session.shown()) << "not repainted after the stop";
    ASSERT_TRUE(session.typeEach("ra"));
    session.enter();
    finishTheForm(session, 2);
    EXPECT_TRUE(terminalGivenBack(session.run));
}

// A door: the pseudo-terminal is standard input and output, and the controlling terminal is
// none, or somebody else's, which must get nothing at all.
class DoorTerminal : public ::testing::TestWithParam<ControllingTerminal> {};

TEST_P(DoorTerminal, ThePageAndTheKeysAreTheCallersOnly) {
    const ControllingTerminal controlling = GetParam();
    FormSession session({.upload = kUpload,
                         .adjust = [controlling](PtyOptions& o) { o.controlling = controlling; }});
    finishTheForm(session, 1);
    EXPECT_TRUE(terminalGivenBack(session.run));
    EXPECT_EQ(session.run.otherTerminalReceived(), "");
}

INSTANTIATE_TEST_SUITE_P(Controlling, DoorTerminal,
                         ::testing::Values(ControllingTerminal::none, ControllingTerminal::another),
                         [](const auto& info) {
                             return info.param == ControllingTerminal::none ? "none" : "another";
                         });

// `sleep 4 | briq-req`: the terminal only shows the page, so it keeps its signal keys and
// Ctrl-C there is the break; it echoes nothing meanwhile.
TEST(KeysFromAPipe, TheTerminalKeepsItsSignalKeysAndDoesNotEcho) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path(), .standardInputPipe = true});
    ASSERT_TRUE(run.waitUntil([&] { return !run.terminalAfterRun().echo; })) << "still echoes";
    EXPECT_TRUE(run.terminalAfterRun().signals);
    run.type("\x03");
    ASSERT_TRUE(run.waitForText("*Break*")) << run.dump();
    run.sendSignal(SIGTERM);
    EXPECT_NE(run.waitForExit(), -1);
    EXPECT_TRUE(terminalGivenBack(run));
}

// `slow-producer | briq-req`: nothing has come through the pipe yet, and still the page and
// the first question are on the terminal at once; each later wait shows the page again.
TEST(KeysFromAPipe, ThePageIsShownBeforeTheFirstKeyComes) {
    FormSession session({.adjust = [](PtyOptions& o) { o.standardInputPipe = true; }});
    ASSERT_TRUE(session.ask(1));
    session.run.sendThroughPipe(sampleAnswers()[0] + "\r");
    ASSERT_TRUE(session.run.waitForCursor(question(2).row, question(2).column)) << session.run.dump();
    EXPECT_TRUE(session.run.waitForText(sampleAnswers()[0])) << session.run.dump();
    session.run.sendSignal(SIGTERM);
    EXPECT_EQ(session.run.waitForExit(), 128 + SIGTERM);
}

// `briq-req >&-`: descriptor 1 is taken by /dev/null before anything is opened, so the
// transcript of a redirected output never reaches the terminal, where the page is.
TEST(StandardOutputClosed, NoTranscriptReachesTheTerminal) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path(), .standardOutputClosed = true});
    ASSERT_TRUE(answerQuestions(run, {"Mira"}));
    ASSERT_TRUE(run.waitForCursor(question(2).row, question(2).column)) << run.dump();
    run.sendSignal(SIGTERM);
    EXPECT_NE(run.waitForExit(), -1);
    EXPECT_EQ(run.received().find("Choose"), std::string::npos);
    EXPECT_EQ(run.received().find("bbs number"), std::string::npos);
    EXPECT_TRUE(terminalGivenBack(run));
}

// Ctrl-Z (SIGTSTP) in the middle of an answer, as a shell job: stopped with the terminal
// handed back; `fg` (SIGCONT): the terminal taken again and the page painted whole, and the
// form goes on from the same place.
TEST(StopAndContinue, MidAnswerTheFormGoesOnWhereItWas) {
    FormSession session({.upload = kUpload, .adjust = [](PtyOptions& o) { o.asShellJob = true; }});
    stopMidAnswerAndGoOn(session, [&] {
        EXPECT_TRUE(terminalGivenBack(session.run));  // also writes an X the repaint must cover
        session.run.terminal().feed("\x1b[2J");        // and the shell's own output, say
    });
}

// A shell that waits only for a wrapper script of the job (`sh -c briq-req` as BBS software
// starts doors) takes the terminal back once the wrapper stops, maybe before the program has
// handed it back: the hand-back still completes, and `fg` brings the form back.
TEST(StopAndContinue, AfterTheShellTookTheTerminalFirst) {
    FormSession session({.upload = kUpload, .adjust = [](PtyOptions& o) { o.asShellJob = true; }});
    stopMidAnswerAndGoOn(
        session,
        [&] {
            EXPECT_TRUE(terminalGivenBack(session.run));
            session.run.shellTakesTerminal(false);
            session.run.settle(milliseconds(20));
        },
        [&] {
            session.run.shellTakesTerminal(true);
            session.run.settle(milliseconds(20));
        });
}

// A window too small for the page shows one centred line instead, and nothing of the page;
// once it is big enough the page is painted whole and the form goes on where it was.
TEST(SmallWindow, ShowsTheNoticeUntilTheFormFitsAgain) {
    FormSession session({.rows = 20, .upload = kUpload, .adjust = [](PtyOptions& o) { o.columns = 60; }});
    PtyRun& run = session.run;
    const std::string notice = "The form needs 80x25; this window is 60x20";
    ASSERT_TRUE(run.waitForText(notice)) << run.dump();
    run.settle();
    const std::string centred = std::string((60 - notice.size()) / 2, ' ') + notice;
    for (int row = 1; row <= 20; ++row)
        EXPECT_EQ(rowUtf8(run.terminal(), row), row == 10 ? centred : "") << run.dump();
    EXPECT_FALSE(run.terminal().cursorVisible());

    run.resize(25, 80);
    ASSERT_TRUE(session.ask(1));
    ASSERT_TRUE(session.typeEach("Mi"));
    run.resize(20, 60);
    ASSERT_TRUE(run.waitForText(notice)) << run.dump();
    run.resize(24, 80);  // a row fewer than the page: only the key line's row is missing
    ASSERT_TRUE(session.shown()) << "not repainted whole at 80x24";
    ASSERT_TRUE(session.typeEach("ra"));
    session.enter();
    finishTheForm(session, 2);
}

// What a program before it may leave the terminal in (a killed progress bar keeps its
// scrolling region; another program its insert or origin mode): the form is exact all the
// same, from the start, and again after a stop during which the shell's side left them.
struct LeftMode {
    const char* name;
    const char* sequence;  // fed to the terminal, as that program sent it
};
void PrintTo(const LeftMode& m, std::ostream* out) { *out << m.name; }

class ModesLeftBehind : public ::testing::TestWithParam<LeftMode> {};

TEST_P(ModesLeftBehind, TheFormIsExactAtTheStartAndAfterAStop) {
    FormSession session({.upload = kUpload, .adjust = [](PtyOptions& o) { o.asShellJob = true; }});
    session.run.terminal().feed(GetParam().sequence);  // before any of the program's output
    stopMidAnswerAndGoOn(session, [&] { session.run.terminal().feed(GetParam().sequence); });
}

INSTANTIATE_TEST_SUITE_P(Modes, ModesLeftBehind,
                         ::testing::Values(LeftMode{"ScrollingRegion", "\x1b[5;20r"},
                                           LeftMode{"OriginModeInARegion", "\x1b[3;22r\x1b[?6h"},
                                           LeftMode{"InsertMode", "\x1b[4h"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines typed before the program took the terminal over went through its normal mode (each
// Enter became a line feed): they are still the first answers, one line each.
TEST(TypedBeforeTheStart, LinesBecomeTheFirstAnswers) {
    const Answers& answers = sampleAnswers();
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path(),
                                 .typedBeforeStart = answers[0] + "\r" + answers[1] + "\r"});
    ASSERT_TRUE(answerQuestions(run, {answers.begin() + 2, answers.end()}, 2));
    ASSERT_TRUE(run.waitForText("logon as:")) << run.dump();
    run.settle(milliseconds(50));
    EXPECT_EQ(pressKeyUntilGone(run), 0);
    EXPECT_EQ(folder.read("BRIQREQ.REQ"), requestBytes(answers));
    EXPECT_TRUE(terminalGivenBack(run));
}

// The form sleeps in its read while it waits for a key; a signal must still be acted on at
// once, and keys still come after it: a resize paints the page whole, then typing goes on.
TEST(SignalWhileWaitingForAKey, IsActedOnAtOnceAndTypingGoesOn) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    ASSERT_TRUE(run.waitForCursor(question(1).row, question(1).column)) << run.dump();
    for (int round = 1; round <= 3; ++round) {
        run.settle(milliseconds(100));
        const std::size_t before = run.received().size();
        run.sendSignal(SIGWINCH);
        EXPECT_TRUE(run.waitUntil(
            [&] { return run.received().find("\x1b[2J", before) != std::string::npos; },
            milliseconds(1000)))
            << "round " << round;
        run.type("x");
        EXPECT_TRUE(run.waitForCursor(question(1).row, question(1).column + round)) << run.dump();
    }
}

// A caller who stops reading: the terminal takes no more of the page (each resize paints it
// whole), and SIGTERM must still end the run at once, the terminal's settings given back;
// also where standard error, with the line about the ending, is that terminal.
class TerminalTakesNoMore : public ::testing::TestWithParam<bool> {};

TEST_P(TerminalTakesNoMore, SigtermStillEndsTheRunWithinASecond) {
    const bool errorToTerminal = GetParam();
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY,
               {.directory = folder.path(), .standardErrorToTerminal = errorToTerminal});
    ASSERT_TRUE(run.waitForCursor(question(1).row, question(1).column)) << run.dump();
    for (int i = 0; i < 100; ++i) {
        run.sendSignal(SIGWINCH);
        std::this_thread::sleep_for(milliseconds(2));
    }
    run.sendSignal(SIGTERM);
    EXPECT_TRUE(run.endsUnread(milliseconds(1000)));
    EXPECT_EQ(run.waitForExit(), 128 + SIGTERM);
    EXPECT_TRUE(run.terminalAfterRun().canonical);
    if (!errorToTerminal) {
        EXPECT_EQ(run.standardError(), "briq-req: the run was terminated; no request was written\n");
    }
}

INSTANTIATE_TEST_SUITE_P(StandardError, TerminalTakesNoMore, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "on_the_terminal" : "apart"; });

// Every signal whose default action ends the process: the terminal handed back, one line on
// standard error, and the signal's own ending, so that the exit status names it.
struct FatalCase {
    int number;
    const char* name;
};

void PrintTo(const FatalCase& fatal, std::ostream* out) { *out << fatal.name; }

class FatalSignal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalSignal, HandsTheTerminalBackThenEndsAsTheSignalSays) {
    const FatalCase& fatal = GetParam();
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    ASSERT_TRUE(run.waitForCursor(question(1).row, question(1).column)) << run.dump();
    run.type("Mi");
    ASSERT_TRUE(run.waitForCursor(question(1).row, question(1).column + 2)) << run.dump();
    run.sendSignal(fatal.number);
    EXPECT_EQ(run.waitForExit(), 128 + fatal.number);
    EXPECT_TRUE(terminalGivenBack(run));
    EXPECT_EQ(run.standardError(),
              std::string("briq-req: ended by ") + fatal.name + "; no request was written\n");
    EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FatalSignal,
    ::testing::Values(FatalCase{SIGQUIT, "SIGQUIT"}, FatalCase{SIGUSR1, "SIGUSR1"},
                      FatalCase{SIGUSR2, "SIGUSR2"}, FatalCase{SIGALRM, "SIGALRM"},
                      FatalCase{SIGXCPU, "SIGXCPU"}, FatalCase{SIGVTALRM, "SIGVTALRM"},
                      FatalCase{SIGPROF, "SIGPROF"}, FatalCase{SIGPWR, "SIGPWR"},
                      FatalCase{SIGSYS, "SIGSYS"}, FatalCase{SIGIO, "SIGIO"},
                      FatalCase{SIGSEGV, "SIGSEGV"},
                      FatalCase{SIGBUS, "SIGBUS"}, FatalCase{SIGFPE, "SIGFPE"},
                      FatalCase{SIGILL, "SIGILL"}, FatalCase{SIGABRT, "SIGABRT"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that grows past its limit is a failed write the form reports, not a killed run.
TEST(IgnoredSignal, SigxfszLeavesTheRunGoing) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    ASSERT_TRUE(run.waitForCursor(question(1).row, question(1).column)) << run.dump();
    run.sendSignal(SIGXFSZ);
    run.settle(milliseconds(100));
    EXPECT_TRUE(run.running());
}

}  // namespace
}  // namespace briq::testing
