#pragma once
// Steps the drills share: answering questions at their places as a user would, and pressing
// a key until a pause lets the program go.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/pty_run.hpp"

namespace briq::testing {

// The sample answers, as a list to copy and change.
std::vector<std::string> sampleAnswerLines();

// Waits for the cursor at each question's answer place, then types the answer and Enter;
// answers[0] goes to question `first` + 1 (counted from 0, as the list is).
::testing::AssertionResult answerQuestions(PtyRun& run, const std::vector<std::string>& answers,
                                           std::size_t first = 0);

// The pause throws away keys typed during its first moment, so a key is pressed until one is
// taken; never once the program has gone, so that nothing is left unread. The exit status, or
// -1 when the program never went.
int pressKeyUntilGone(PtyRun& run);

// The terminal as the run must leave it: cooked mode with echo, signal keys and output
// processing, nothing left unread, the cursor shown in the emulator's start shape, autowrap
// on and the colours reset (checked by writing one character at the cursor). A terminal
// that hung up can only show what was never read.
::testing::AssertionResult terminalGivenBack(PtyRun& run, bool terminalStillThere = true);

}  // namespace briq::testing
