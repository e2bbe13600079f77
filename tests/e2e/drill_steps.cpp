/*
 * Plays the user at the program's terminal and then judges the state the terminal is left in. A
 * drill usually answers the questions, presses a key to end the closing pause and checks the
 * terminal last, since that check writes to the emulator's screen. Faults come back as assertion
 * results carrying a screen dump, so the calling test decides whether to stop.
 */
#include "drill_steps.hpp"

#include <chrono>

#include "form_texts.hpp"

namespace briq::testing {

std::vector<std::string> sampleAnswerLines() {
    const Answers& answers = sampleAnswers();
    return {answers.begin(), answers.end()};
}

::testing::AssertionResult answerQuestions(PtyRun& run, const std::vector<std::string>& answers,
                                           std::size_t first) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // With `first` 4, answers[0] goes to question 5.
        const int number = static_cast<int>(first + i) + 1;
        if (!run.waitForCursor(question(number).row, question(number).column))
            return ::testing::AssertionFailure() << "question " << number << " never asked\n"
                                                 << run.dump();
        run.type(answers[i]);
        run.type("\r");
    }
    return ::testing::AssertionSuccess();
}

// Up to 20 presses, each followed by a wait of 400 ms, give the program about 8 seconds. The last
// line collects the status of a program that ended just after a wait ran out.
int pressKeyUntilGone(PtyRun& run) {
    for (int tries = 0; tries < 20 && run.running(); ++tries) {
        run.type("q");
        if (const int status = run.waitForExit(std::chrono::milliseconds(400)); status != -1)
            return status;
    }
    return run.running() ? -1 : run.waitForExit(std::chrono::milliseconds(0));
}

namespace {

// What the emulator shows before anything is sent: the cursor shape the run must give back.
struct StartShape {
    VtermCursorShape shape;
    bool blinking;
};
// Asks an emulator that was fed nothing, so the expected shape follows the emulator's defaults
// instead of being fixed here.
StartShape terminalsOwnShape() {
    VtermScreen fresh(25, 80);
    return {fresh.cursorShape(), fresh.cursorBlinking()};
}

}  // namespace

::testing::AssertionResult terminalGivenBack(PtyRun& run, bool terminalStillThere) {
    std::string faults;
    const TerminalAfterRun after = run.terminalAfterRun();
    if (!terminalStillThere) {
        if (after.unreadInput != 0) return ::testing::AssertionFailure() << "input unread";
        return ::testing::AssertionSuccess();
    }
    // Faults are gathered, not returned one by one, so a single failure names them all.
    if (!after.canonical) faults += " not canonical;";
    if (!after.echo) faults += " no echo;";
    if (!after.signals) faults += " no signal keys;";
    if (!after.outputCrlf) faults += " no output processing;";
    if (after.unreadInput != 0) faults += " " + std::to_string(after.unreadInput) + " bytes unread;";
    VtermScreen& terminal = run.terminal();
    const StartShape start = terminalsOwnShape();
    if (!terminal.cursorVisible()) faults += " cursor hidden;";
    if (terminal.cursorShape() != start.shape || terminal.cursorBlinking() != start.blinking)
        faults += " cursor not in its start shape;";
    if (!terminal.autowrap()) faults += " autowrap off;";
    // Whatever the shell writes next must come out in the terminal's own colours.
    const int row = terminal.cursorRow();
    const int column = terminal.cursorColumn();
    // This goes to the emulator only, not to the program. It moves the cursor and changes the
    // screen, so the position is read beforehand and the other checks come first.
    terminal.feed("X");
    const VtermCell written = terminal.cell(row, column);
    if (!written.defaultForeground || !written.defaultBackground || written.bold ||
        written.blink || written.reverse || written.underline)
        faults += " colours not reset;";
    if (faults.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults << "\n" << run.dump();
}

}  // namespace briq::testing
