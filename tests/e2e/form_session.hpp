#pragma once
// The built program on a pseudo-terminal in a folder of its own with the shipped picture,
// driven question by question while the page it must show is kept alongside: each step
// waits until the terminal shows exactly that page.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "expected_page.hpp"
#include "form_texts.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {

struct SessionSetup {
    VtermEncoding encoding = VtermEncoding::utf8;
    int rows = 25;
    std::optional<Upload> upload;             // written as briq-req.ini when set
    std::optional<std::string> standardInput;  // when set, standard input is a file of these bytes
    bool standardOutputToFile = false;
    std::function<void(PtyOptions&)> adjust;  // anything else about the run
};

class FormSession {
public:
    explicit FormSession(const SessionSetup& setup = {});

    // Question q's erase and prompt go on the page and the cursor waits at its answer
    // place, underlined; then waits until the terminal shows that.
    ::testing::AssertionResult ask(int q);
    // Types each character alone at the end of the answer and waits for its echo.
    // `cp437` holds the characters' code page 437 bytes.
    ::testing::AssertionResult typeEach(std::string_view cp437);
    // Types them all in one go, as typed ahead, and waits once for the echo of the lot.
    ::testing::AssertionResult typeAtOnce(std::string_view cp437);
    void enter() { run.type("\r"); }

    // The sample answers from the first prompt to the closing wait, key by key.
    ::testing::AssertionResult answerAll(const Answers& answers);
    // After the last Enter: the cleared page with the five instruction lines, no cursor.
    ::testing::AssertionResult closingScreen(const Upload& upload);
    // A key at the closing wait: the credit line, then the end of the run.
    ::testing::AssertionResult creditLineAndExit(int& exitStatus);

    // Until the terminal shows `page`; the faults when it never does.
    ::testing::AssertionResult shown();

    // Where the cell `steps` to the right of (row, column) lies, going on at column 1 of
    // the next row after column 80.
    static std::pair<int, int> stepsRight(int row, int column, int steps);

    // What a key sends from the emulator's keyboard, to type together with other keys.
    std::string keyBytes(VtermKey key);
    // A character as the keyboard sends it in this run's encoding.
    std::string typedBytes(std::string_view cp437) const;

    std::string requestFile() const { return folder.read("BRIQREQ.REQ"); }
    bool requestFileExists() const { return folder.exists("BRIQREQ.REQ"); }
    std::string transcript() const { return folder.read(kTranscript); }

    static constexpr std::string_view kTranscript = "transcript.out";
    static constexpr std::string_view kAnswersFile = "answers.in";

    ScratchDirectory folder;
    VtermEncoding encoding;
    PtyRun run;
    ExpectedPage page;
    // Where the next typed character goes, and in which attribute.
    int row = 1;
    int column = 1;
    std::uint8_t attribute = kGrey;
};

}  // namespace briq::testing
