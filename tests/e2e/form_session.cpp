/*
 * Drives the built program on a pseudo-terminal and compares its screen with a page built up
 * alongside. The checked steps share one pattern: send keys or expect a prompt, make the same
 * change to `page`, then let shown() wait for the two to match. ask() sets the row, column and
 * attribute that the typing methods write with and advance, so it has to come before them for each
 * question. answerAll() chains these steps, closingScreen() picks up after its last Enter, and
 * creditLineAndExit() comes last because it waits for the process to end.
 */
#include "form_session.hpp"

#include <filesystem>
#include <tuple>

#include "console/cp437.hpp"
#include "host/terminal/terminal_glyphs.hpp"

namespace briq::testing {

namespace {

PtyOptions preparedRun(const ScratchDirectory& folder, const SessionSetup& setup) {
    // copy_file without options throws when the target exists, so each run needs a fresh folder.
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    if (setup.upload) folder.write("briq-req.ini", settingsFile(*setup.upload));
    PtyOptions options{.directory = folder.path(), .rows = setup.rows, .encoding = setup.encoding};
    if (setup.standardInput) {
        folder.write(FormSession::kAnswersFile, *setup.standardInput);
        options.standardInputFile = folder.file(FormSession::kAnswersFile);
    }
    if (setup.standardOutputToFile) options.standardOutputFile = folder.file(FormSession::kTranscript);
    // Runs last, so a test can override any option set above.
    if (setup.adjust) setup.adjust(options);
    return options;
}

}  // namespace

// Members are initialised in the order the class declares them: `folder` exists before
// preparedRun() fills it, and the files are in place before `run` starts the program.
FormSession::FormSession(const SessionSetup& setup)
    : encoding(setup.encoding),
      run(BRIQ_REQ_BINARY, preparedRun(folder, setup)),
      page(ExpectedPage::withPicture(BRIQ_SHIPPED_PICTURE)) {
    // Nothing has been fed to the emulator yet: the program's output is read only on waits.
    usePcPalette(run.terminal(), encoding);
}

::testing::AssertionResult FormSession::shown() {
    if (run.waitUntil([&] { return bool(showsPage(run.terminal(), page, encoding)); }))
        return ::testing::AssertionSuccess();
    // The wait only yields a bool, so the comparison is made once more to return its list of
    // faults.
    return showsPage(run.terminal(), page, encoding);
}

::testing::AssertionResult FormSession::ask(int q) {
    const Question& asked = question(q);
    // The erase goes on the page before the prompt, which then overwrites part of it. Cells beyond
    // the prompt's end keep the erase's attribute, which can differ: question 3 erases in 7 and
    // prints in 15.
    if (asked.eraseLength > 0)
        page.write(kPromptRow, kPromptColumn, std::string(static_cast<std::size_t>(asked.eraseLength), ' '),
                   asked.eraseAttribute);
    if (asked.prompt > 0)
        page.write(kPromptRow, kPromptColumn, promptText(asked.prompt), asked.promptAttribute);
    row = asked.row;
    column = asked.column;
    attribute = asked.answerAttribute;
    page.cursorAt(row, column, CursorLook::underline);
    if (auto result = shown(); !result) return result << "\nwhile waiting for question " << q;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FormSession::typeEach(std::string_view cp437) {
    for (char c : cp437) {
        // One character per write, so a wrong echo is reported at the character that caused it. An
        // empty answer skips the loop and checks nothing.
        run.type(typedBytes(std::string_view(&c, 1)));
        page.write(row, column, std::string_view(&c, 1), attribute);
        if (++column > ExpectedPage::kColumns) {
            // The cursor never rests past column 80: it waits on the next row's first cell,
            // which is blanked for the character to come.
            ++row;
            column = 1;
            page.write(row, column, " ", attribute);
        }
        page.cursorAt(row, column, page.cursor());
        if (auto result = shown(); !result) return result << "\nafter typing " << c;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FormSession::typeAtOnce(std::string_view cp437) {
    run.type(typedBytes(cp437));
    page.write(row, column, cp437, attribute);
    std::tie(row, column) = stepsRight(row, column, static_cast<int>(cp437.size()));
    // Column 1 after typing means the text ended exactly at column 80, so the next row's first
    // cell is blanked as in typeEach(). Row starts passed on the way need no blank, since the text
    // itself fills them.
    if (column == 1) page.write(row, column, " ", attribute);
    page.cursorAt(row, column, page.cursor());
    if (auto result = shown(); !result) return result << "\nafter typing " << cp437;
    return ::testing::AssertionSuccess();
}

std::pair<int, int> FormSession::stepsRight(int row, int column, int steps) {
    // Counts cells from 0 across the whole page, then splits the sum back into a 1-based row and
    // column. From (16, 3), 78 steps give 15 * 80 + 2 + 78 = 1280, which is (17, 1).
    const int cell = (row - 1) * ExpectedPage::kColumns + (column - 1) + steps;
    return {cell / ExpectedPage::kColumns + 1, cell % ExpectedPage::kColumns + 1};
}

::testing::AssertionResult FormSession::answerAll(const Answers& answers) {
    for (int q = 1; q <= 14; ++q) {
        if (auto asked = ask(q); !asked) return asked;
        if (auto typed = typeEach(answers[static_cast<std::size_t>(q - 1)]); !typed) return typed;
        // Enter is not followed by a check here; the next ask(), or closingScreen() after question
        // 14, waits for its effect.
        enter();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FormSession::closingScreen(const Upload& upload) {
    page.clear(kWhite);
    int at = 1;
    for (const std::string& line : instructionLines(upload)) {
        page.write(at, 1, line, kWhite);
        // Rounds up to whole rows: 80 characters take one row, 92 take (92 + 79) / 80 = 2. An
        // empty line would give 0, so max keeps it at one row.
        at += std::max<int>(1, (static_cast<int>(line.size()) + 79) / 80);
    }
    if (auto result = shown(); !result) return result << "\nat the closing screen";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FormSession::creditLineAndExit(int& exitStatus) {
    run.type(" ");
    // The status is stored before the screen is compared, so the caller has it even when that
    // comparison fails.
    exitStatus = run.waitForExit();
    page.clear(kWhite);
    page.write(1, 1, kCreditLine, kWhite);
    // Handed back: the cursor is shown again after the credit line's line end.
    page.cursorAt(2, 1, CursorLook::terminalsOwn);
    if (auto result = shown(); !result) return result << "\nafter the run";
    return ::testing::AssertionSuccess();
}

// The emulator turns the key into bytes, which are only returned; the caller passes them to
// run.type().
std::string FormSession::keyBytes(VtermKey key) {
    run.terminal().typeKey(key);
    return run.terminal().takeOutput();
}

std::string FormSession::typedBytes(std::string_view cp437) const {
    if (encoding == VtermEncoding::cp437) return std::string(cp437);
    std::string out;
    for (char c : cp437) {
        // Where char is signed, 0xE1 would be -31 and pass the test for below 0x80, hence the
        // cast. Bytes below 0x80 keep their value as the code point and bypass the glyph table.
        const auto byte = static_cast<std::uint8_t>(c);
        appendGlyph(out, byte < 0x80 ? char32_t(byte) : cp437::glyph(byte), true);
    }
    return out;
}

}  // namespace briq::testing
