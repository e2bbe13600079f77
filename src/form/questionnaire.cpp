/*
 * Runs the questionnaire as data: askQuestions walks a table of steps from first to last and
 * carries each out on the screen, the error trap or the keyboard. Colour and cursor position carry
 * over from one step to the next, so what a step shows depends on those before it. Typed answers
 * go through member pointers into one RequestAnswers, which the caller gets only after the last
 * step.
 */
#include "form/questionnaire.hpp"

#include <array>
#include <string_view>

#include "console/keyboard.hpp"
#include "console/text_screen.hpp"
#include "run/error_trap.hpp"

namespace briq {

namespace {

struct Prompt {
    // Counted from the prompt place, so 16 blanks from column 3 put the text at column 19.
    int leadingBlanks;
    std::string_view text;
};

// Prompt n sits at index n - 1. Ten prompts serve fourteen answers, because prompt 10 stays up for
// all five comment lines.
constexpr std::array<Prompt, 10> kPrompts{{
    {16, "Choose the artist you wish to draw your Ad"},
    {13, "What is the bbs number you would like on the pic "},
    {28, "What is the bbs name  "},
    {25, "What is the bbs Affiliations "},
    {32, "Affilz extended 1    "},
    {32, "Affilz extended 2 "},
    {32, "Affilz extended 3  "},
    {28, "What is the Sysops Handle"},
    {24, "What is the bbs co-Sysops handle(s)"},
    {4, "Enter any comments to the artist. or extra knowledge they sould know"},
}};

// One step of the questionnaire. The order of the colour changes among the other steps
// decides the colours seen, and differs between questions, so the steps are data.
struct Step {
    enum class Kind { bright, grey, locate, blanks, prompt, trapEndOfRun, read };
    Kind kind;
    int row = 0;     // locate
    int column = 0;  // locate
    int count = 0;   // blanks
    int prompt = 0;  // prompt: its number, 1 to 10
    std::string RequestAnswers::*field = nullptr;  // read
};

using K = Step::Kind;
using R = RequestAnswers;

constexpr Step locate(ScreenPlace place) {
    return {.kind = K::locate, .row = place.row, .column = place.column};
}
constexpr Step blanks(int count) { return {.kind = K::blanks, .count = count}; }
constexpr Step prompt(int number) { return {.kind = K::prompt, .prompt = number}; }
constexpr Step read(std::string R::*field) { return {.kind = K::read, .field = field}; }
constexpr Step kBright{K::bright};
constexpr Step kGrey{K::grey};
constexpr Step kTrapEndOfRun{K::trapEndOfRun};
constexpr Step kPromptLine = locate(kPromptPlace);
constexpr Step kErasePrompt = blanks(kPromptErase);
// The place of answer `number`, 1 to 14.
constexpr Step answer(int number) { return locate(kAnswerPlaces[number - 1]); }

// Printing moves the cursor, hence the second kPromptLine after each erase. An erase must cover
// the prompt before it: prompt 1 is 16 + 42 = 58 characters, prompt 9 is 24 + 35 = 59 under 63
// blanks. Question 4 has no kBright, so its prompt keeps the grey left by question 3; question 10
// has no kGrey, so the comments are typed in bright.
constexpr Step kSteps[] = {
    kPromptLine, kTrapEndOfRun, prompt(1), kGrey, answer(1), read(&R::artist),
    kBright, kPromptLine, blanks(58), kPromptLine, prompt(2), answer(2), kGrey,
    read(&R::bbsNumber),
    kPromptLine, kErasePrompt, kPromptLine, kBright, prompt(3), answer(3), kGrey,
    read(&R::bbsName),
    kPromptLine, kErasePrompt, kPromptLine, prompt(4), answer(4), kGrey,
    read(&R::affiliations),
    kBright, kPromptLine, kErasePrompt, kPromptLine, prompt(5), answer(5), kGrey,
    read(&R::ext1),
    kBright, kPromptLine, kErasePrompt, kPromptLine, prompt(6), answer(6), kGrey,
    read(&R::ext2),
    kBright, kPromptLine, kErasePrompt, kPromptLine, prompt(7), answer(7), kGrey,
    read(&R::ext3),
    kBright, kPromptLine, kErasePrompt, kPromptLine, prompt(8), answer(8), kGrey,
    read(&R::sysops),
    kBright, kPromptLine, kErasePrompt, kPromptLine, prompt(9), answer(9), kGrey,
    read(&R::coSysops),
    kBright, kPromptLine, blanks(63), kPromptLine, prompt(10), answer(10),
    read(&R::comment1),
    answer(11), read(&R::comment2),
    answer(12), read(&R::comment3),
    answer(13), read(&R::comment4),
    answer(14), read(&R::comment5),
};

}  // namespace

// Takes 1 to 10. A 0 becomes a huge index after the cast, and at() throws std::out_of_range
// instead of reading outside the table.
std::string promptText(int number) {
    const Prompt& p = kPrompts.at(static_cast<std::size_t>(number - 1));
    return std::string(static_cast<std::size_t>(p.leadingBlanks), ' ') + std::string(p.text);
}

RequestAnswers askQuestions(TextScreen& screen, Keyboard& keyboard, ErrorTrap& trap) {
    trap.enterStage(stage::questionsToCredit);
    RequestAnswers answers;
    for (const Step& step : kSteps) {
        switch (step.kind) {
            case K::bright:
                screen.setColour(15, 0);
                break;
            case K::grey:
                screen.setColour(7, 0);
                break;
            case K::locate:
                screen.locate(step.row, step.column);
                break;
            case K::blanks:
                screen.printLine(std::string(static_cast<std::size_t>(step.count), ' '));
                break;
            case K::prompt:
                screen.printLine(promptText(step.prompt));
                break;
            case K::trapEndOfRun:
                trap.setTrap(TrapTarget::endOfRun);
                break;
            case K::read:
                // The field is set only by read(); steps of other kinds leave it null and must not
                // reach this line.
                answers.*step.field = keyboard.readAnswer();
                break;
        }
    }
    screen.clear();
    return answers;
}

}  // namespace briq
