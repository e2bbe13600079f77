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
        const int number = static_cast<int>(first + i) + 1;
        if (!run.waitForCursor(question(number).row, question(number).column))
            return ::testing::AssertionFailure() << "question " << number << " never asked\n"
                                                 << run.dump();
        run.type(answers[i]);
        run.type("\r");
    }
    return ::testing::AssertionSuccess();
}

int pressKeyUntilGone(PtyRun& run) {
    for (int tries = 0; tries < 20 && run.running(); ++tries) {
        run.type("q");
        if (const int status = run.waitForExit(std::chrono::milliseconds(400)); status != -1)
            return status;
    }
    return run.running() ? -1 : run.waitForExit(std::chrono::milliseconds(0));
}

}  // namespace briq::testing
