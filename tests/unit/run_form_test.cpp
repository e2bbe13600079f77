/*
 * Drives complete runs of the questionnaire from scripted keys and checks what each leaves behind:
 * the page, the request file, the transcript and the result. A test puts keys, settings and
 * injected failures into a FormRun first and calls run() once; afterwards it reads the screen,
 * files and snapshots that the same object holds. Success is judged through exitStatusFor, which
 * is also tested on hand-made results. The routing of failures is checked once more on ErrorTrap
 * alone, without a run.
 */
#include "form/run_form.hpp"

#include <gtest/gtest.h>

#include "form/questionnaire.hpp"
#include "form/request_archive.hpp"
#include "form/request_file.hpp"
#include "run/error_trap.hpp"
#include "run/failure.hpp"
#include "support/form_run.hpp"

namespace briq {
namespace {

using testing::ch;
using testing::FormRun;
using testing::rowText;
using testing::typed;
using testing::sampleAnswerKeys;

// The row from column 1 as far as `text` reaches.
std::string rowStart(const TextScreen& screen, int row, const std::string& text) {
    // Columns count from 1 and the last one is included, so the end column equals the length: 5
    // characters are columns 1 to 5.
    return rowText(screen, row, 1, static_cast<int>(text.size()));
}

// Tests that expect no request look this name up with count(), because operator[] on the map would
// insert an empty entry under it.
const std::string kRequestName = "BRIQREQ.REQ";

TEST(RunForm, SampleAnswersWriteTheRequestAndEndWithTheCreditLine) {
    std::vector<KeyEvent> keys = sampleAnswerKeys();
    keys.push_back(ch(' '));  // the closing screen's key
    FormRun run(keys);
    run.settings = {"Harbour BBS", "555 9000", "BRiQAPP", "s3cret"};
    // Has to be set before the run: the final page no longer shows the earlier waits, and only the
    // snapshots still hold them.
    run.display.keepSnapshots = true;
    const RunResult result = run.run();

    EXPECT_EQ(result.ending, RunEnding::normal);
    EXPECT_EQ(exitStatusFor(result), 0);
    const std::string& request = run.files.files[kRequestName];
    EXPECT_EQ(request.size(), 365u);
    EXPECT_EQ(request.substr(0, 31), "Artist.................: Mira\r\n");
    EXPECT_EQ(request.substr(request.size() - 8), "\r\n\r\n\r\n\r\n");

    // The text is 22 characters. Column 23 is read as well, because the closing page had a letter
    // there (its first line starts in column 17), so a blank proves that page was cleared.
    EXPECT_EQ(rowText(run.screen, 1, 1, 23), "Coded by: sKELDRA.BRiQ ");
    EXPECT_EQ(run.screen.cell(1, 1).attribute, 15);
    EXPECT_EQ(run.screen.cursorRow(), 2);
    EXPECT_EQ(run.screen.cursorColumn(), 1);
    EXPECT_EQ(run.display.handBacks, 1);

    // The closing wait showed the five instruction lines.
    const TextScreen& closing = run.display.snapshots.back().page;
    // The four settings come back here: name and number on the first line, logon name and password
    // on the next two. The two blanks ending the fourth line belong to it.
    const std::string lines[] = {
        std::string(16, ' ') + "now upload this to Harbour BBS 555 9000",
        std::string(28, ' ') + "logon as:BRiQAPP", std::string(28, ' ') + "password:s3cret",
        std::string(30, ' ') + "DoB:00/00/00  ", std::string(24, ' ') + "Phone Number: 000.000.0000"};
    for (int row = 1; row <= 5; ++row) {
        const std::string& line = lines[row - 1];
        EXPECT_EQ(rowStart(closing, row, line + " "), line + " ");
        // The size of the line is the column of its last character. On row 4 that is 30 + 14 = 44,
        // one of the trailing blanks, so the blanks have to be bright white too.
        EXPECT_EQ(closing.cell(row, static_cast<int>(line.size())).attribute, 15);
    }
    EXPECT_EQ(closing.cursorRow(), 6);
}

TEST(RunForm, QuestionsShowTheirPromptsColoursAndPlaces) {
    // No key is given for the closing screen, so the keys run out there. The result is ignored, as
    // only the snapshots matter here.
    FormRun run(sampleAnswerKeys());
    run.display.keepSnapshots = true;
    run.run();
    // One snapshot per key wait; the first of each answer is its empty entry.
    const auto& shots = run.display.snapshots;
    // ASSERT stops the test at once, since indexing an empty vector below would be undefined.
    ASSERT_GE(shots.size(), 14u);
    const TextScreen& first = shots[0].page;
    // 58 characters from column 3 end in column 60, which makes 61 and 2 the nearest cells outside
    // the prompt.
    EXPECT_EQ(rowText(first, 23, 3, 60), promptText(1));
    EXPECT_EQ(first.cell(23, 3).attribute, 15);
    EXPECT_EQ(first.cell(23, 61), (ScreenCell{0xB0, 0x1E}));  // the picture stays beside it
    EXPECT_EQ(first.cell(23, 2), (ScreenCell{0xB0, 0x1E}));
    EXPECT_EQ(first.cursorRow(), 5);
    EXPECT_EQ(first.cursorColumn(), 15);
    EXPECT_EQ(first.cursorShape(), CursorShape::underline);

    // Returns the first page that waited with the cursor at this place, so an answer is seen
    // before anything is typed into it. The reference stays valid because the run is over and the
    // snapshots no longer grow. A place never reached throws, which fails the test.
    auto waitFor = [&](int row, int column) -> const TextScreen& {
        for (const auto& shot : shots)
            if (shot.page.cursorRow() == row && shot.page.cursorColumn() == column) return shot.page;
        throw std::runtime_error("never waited there");
    };
    const TextScreen& q3 = waitFor(7, 15);
    // Prompt 3 has 50 characters and ends in column 52, so the blank in column 77 comes from an
    // erase and not from the prompt.
    EXPECT_EQ(q3.cell(23, 77), (ScreenCell{' ', 7}));  // erased in grey
    EXPECT_EQ(q3.cell(23, 31).attribute, 15);
    EXPECT_EQ(q3.cell(6, 15), (ScreenCell{'5', 7}));  // the answer before, in grey
    const TextScreen& q4 = waitFor(8, 15);
    EXPECT_EQ(rowText(q4, 23, 3, 56), promptText(4));
    EXPECT_EQ(q4.cell(23, 28).attribute, 7);            // prompt 4 alone is grey
    EXPECT_EQ(q4.cell(6, 15).character, '5');
    const TextScreen& q10 = waitFor(16, 3);
    // 72 characters from column 3 end in column 74. The blanks in 75 and 77 and the picture cell
    // in 78 put the right edge of the erase at column 77.
    EXPECT_EQ(rowText(q10, 23, 3, 74), promptText(10));
    EXPECT_EQ(q10.cell(23, 75), (ScreenCell{' ', 15}));
    EXPECT_EQ(q10.cell(23, 77), (ScreenCell{' ', 15}));  // the erase before question 9
    EXPECT_EQ(q10.cell(23, 78), (ScreenCell{0xB0, 0x1E}));
    const TextScreen& q11 = waitFor(17, 3);
    EXPECT_EQ(q11.cell(16, 3), (ScreenCell{'B', 15}));  // comments are bright white
}

TEST(RunForm, PromptLengthsAreExact) {
    // Prompt n is at index n - 1. The column ranges in the screen test rest on these lengths: 54
    // for prompt 4 gives columns 3 to 56.
    const int lengths[] = {58, 62, 50, 54, 53, 50, 51, 53, 59, 72};
    for (int prompt = 1; prompt <= 10; ++prompt)
        EXPECT_EQ(promptText(prompt).size(), static_cast<std::size_t>(lengths[prompt - 1]));
}

TEST(RunForm, MissingPictureSaysSoInTwoLines) {
    FormRun run({});
    // FormRun brings a picture file of its own, so the map has to be emptied to make it missing.
    run.files.files.clear();
    const RunResult result = run.run();
    EXPECT_EQ(result.ending, RunEnding::missingPicture);
    EXPECT_NE(exitStatusFor(result), 0);
    EXPECT_EQ(rowText(run.screen, 1, 1, 32), "could not locate 'BRiQ-REQ.DAT' ");
    EXPECT_EQ(rowText(run.screen, 2, 1, 8), "exiting ");
    EXPECT_EQ(run.screen.cell(1, 1).attribute, 7);
    EXPECT_EQ(run.screen.cursorRow(), 3);
    EXPECT_EQ(run.screen.cursorColumn(), 1);
    EXPECT_FALSE(run.files.files.count(kRequestName));
}

TEST(RunForm, ShortPictureBodyKeepsItsCellsBesideTheReport) {
    FormRun run({});
    // At two bytes a cell, the 400 bytes after the first 7 fill 200 cells: rows 1 and 2 and half
    // of row 3. Both rows of the report therefore lie on picture cells.
    run.files.files["briq-req.dat"] = testing::fullScreenPicture().substr(0, 7 + 400);
    run.run();
    // Column 32 follows the 31 characters of the first message and column 8 the 7 of the second.
    // Both keep the picture, so the report writes its own characters and does not blank the rest
    // of the row.
    EXPECT_EQ(run.screen.cell(1, 32), (ScreenCell{0xB0, 0x1E}));
    EXPECT_EQ(run.screen.cell(2, 8), (ScreenCell{0xB0, 0x1E}));
    EXPECT_EQ(run.screen.cell(1, 1), (ScreenCell{'c', 7}));
}

TEST(RunForm, BreakWhileTypingLeavesBreakAndThePause) {
    // Character 3 is the break key, pressed in the middle of the first answer. The two keys behind
    // it are already waiting when the break is handled.
    FormRun run(typed("Mi") + std::vector<KeyEvent>{ch(3), ch('x'), ch('y')});
    const RunResult result = run.run();
    EXPECT_EQ(result.ending, RunEnding::breakKey);
    EXPECT_NE(exitStatusFor(result), 0);
    EXPECT_EQ(rowText(run.screen, 5, 15, 23), "Mi*Break*");
    EXPECT_EQ(rowText(run.screen, 6, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(run.screen.cell(6, 1).attribute, 0x1E);  // plain text keeps the cells' colours
    // Both waiting keys are thrown away, so neither can answer the pause before the user has seen
    // it.
    EXPECT_EQ(run.keys.discarded, 2);
    EXPECT_EQ(run.screen.cursorRow(), 7);
    EXPECT_FALSE(run.files.files.count(kRequestName));
}

TEST(RunForm, DiskFullAtCloseIsReportedBelowTheCreditLine) {
    std::vector<KeyEvent> keys = sampleAnswerKeys();
    keys.push_back(ch(' '));
    keys.push_back(ch(' '));  // for "Hit any key"
    FormRun run(keys);
    // The failed write comes to light only when the file is closed, after the closing wait and the
    // credit line. That is why this run needs a key for each of two waits.
    run.files.failWriteWith = failure::diskFull;
    const RunResult result = run.run();
    EXPECT_EQ(result.ending, RunEnding::failureReported);
    EXPECT_EQ(result.failureNumber, failure::diskFull);
    EXPECT_EQ(rowText(run.screen, 1, 1, 22), "Coded by: sKELDRA.BRiQ");
    const std::string report = rowText(run.screen, 3);
    const std::string start = "Disk full in line 100 of module BRIQ-REQ at address ";
    EXPECT_EQ(report.substr(0, start.size()), start);
    // The address is nine characters, four on each side of a colon. Only the colon's place is
    // checked, not the digits. The start is 52 characters long, so 80 - 52 - 9 = 19 blanks must
    // follow.
    EXPECT_EQ(report[start.size() + 4], ':');
    EXPECT_EQ(report.substr(start.size() + 9), std::string(80 - start.size() - 9, ' '));
    EXPECT_EQ(rowText(run.screen, 4), std::string(80, ' '));
    EXPECT_EQ(rowText(run.screen, 5, 1, 31), "Hit any key to return to system");
    // A close that fails must still give its handle back.
    EXPECT_EQ(run.files.openHandles(), 0);
}

TEST(RunForm, FailureWhileOpeningTheRequestEndsSilently) {
    FormRun run(sampleAnswerKeys());
    // With the trap still set, this failure leads straight to the end of the run. There is no
    // closing screen and no pause, so the sample keys are enough.
    run.files.failOpenWith = failure::pathFileAccessError;
    const RunResult result = run.run();
    EXPECT_EQ(result.ending, RunEnding::failureTrapped);
    EXPECT_EQ(result.failureNumber, failure::pathFileAccessError);
    EXPECT_FALSE(result.requestComplete);
    EXPECT_EQ(rowText(run.screen, 1), std::string(80, ' '));  // the cleared screen stays
    EXPECT_EQ(run.display.handBacks, 1);
}

TEST(RunForm, AFailureOnceTheTrapIsSpentIsReportedEvenWithoutItsText) {
    // The questionnaire's trap took the run to its end; a failure there is reported, and a
    // number without text is still reported.
    std::vector<KeyEvent> keys = sampleAnswerKeys();
    keys.push_back(ch(' '));
    keys.push_back(ch('k'));  // for "Hit any key"
    FormRun run(keys);
    // 99 is used as a number that has no message of its own, which brings out the general wording
    // checked below.
    run.files.failCloseWith = 99;
    const RunResult result = run.run();
    EXPECT_EQ(result.ending, RunEnding::failureReported);
    EXPECT_EQ(rowStart(run.screen, 3, "Unprintable error in line 100 of module BRIQ-REQ at "),
              "Unprintable error in line 100 of module BRIQ-REQ at ");
    // Both extra keys are used up, which shows that the pause after the report did wait for one.
    EXPECT_EQ(run.keys.left(), 0u);
}

TEST(ErrorTrap, ATargetTakesOneFailureAndThenNoMore) {
    // A trap target and the route that the first failure after setting it has to take.
    struct Case {
        TrapTarget target;
        FailureRoute first;
    };
    // Without a trap even the first failure is reported. The other two targets divert one failure
    // and report the next.
    for (const Case& c : {Case{TrapTarget::noTrap, FailureRoute::report},
                          Case{TrapTarget::missingPicture, FailureRoute::missingPicture},
                          Case{TrapTarget::endOfRun, FailureRoute::endOfRun}}) {
        ErrorTrap trap;
        trap.setTrap(c.target);
        EXPECT_EQ(trap.route(), c.first);
        EXPECT_EQ(trap.route(), FailureRoute::report);  // the trap is spent
        ErrorTrap closing;
        // The same target on a second trap, so that its one diversion is still unused when
        // handling starts. startHandling() has to spend it without any failure having been routed.
        closing.setTrap(c.target);
        closing.startHandling();  // the end of the run closing files
        EXPECT_EQ(closing.route(), FailureRoute::report);
    }
}

TEST(RunForm, RedirectedRunWritesTheTranscript) {
    // The comma makes two items out of one answer, so the first question rejects the entry. The
    // full set of answers follows, and the request below still has its normal size.
    std::vector<KeyEvent> keys = typed("a,b\r");
    for (KeyEvent key : sampleAnswerKeys()) keys.push_back(key);
    keys.push_back(ch('q'));
    FormRun run(keys, true, true);
    const RunResult result = run.run();
    EXPECT_EQ(result.ending, RunEnding::normal);
    EXPECT_EQ(run.files.files[kRequestName].size(), 365u);
    std::string expected = promptText(1) + "\r\n" + "\r\nRedo from start\r\n";
    EXPECT_EQ(run.output.text.substr(0, expected.size()), expected);
    // The credit line follows directly on the last instruction line: neither the wait nor the
    // clearing of the page puts anything into the transcript.
    const std::string tail = "Phone Number: 000.000.0000\r\nCoded by: sKELDRA.BRiQ\r\n";
    EXPECT_EQ(run.output.text.substr(run.output.text.size() - tail.size()), tail);
}

TEST(RunForm, EndOfRedirectedInputWhileAnsweringIsSilent) {
    // Input stops in the middle of the second answer. The first was complete, yet no request
    // exists afterwards, so the file is not created while answers are still coming in.
    FormRun run(typed("Mira\rhalf"), true, true);
    const RunResult result = run.run();
    EXPECT_EQ(result.ending, RunEnding::failureTrapped);
    EXPECT_EQ(result.failureNumber, failure::inputPastEndOfFile);
    EXPECT_FALSE(run.files.files.count(kRequestName));
}

// Success is the request, not the way the run ended: once the file is closed complete the
// run succeeded, however it ends; without it, it failed.
TEST(RunForm, ExitStatusFollowsTheRequest) {
    // The results are built by hand, so that endings which are hard to provoke in a run can be
    // checked as well.
    struct Case {
        const char* name;
        RunResult result;
        int status;
    };
    // The fields are ending, failure number, request complete, signal and archive fault; those
    // left out keep their defaults. An incomplete request gives 128 plus the signal, as 128 + 1 =
    // 129 for SIGHUP, or 1 when there was no signal. An archive fault gives 1 even though the
    // request is complete.
    const Case cases[] = {
        {"normal end", {RunEnding::normal, 0, true}, 0},
        {"SIGTERM at the closing wait", {RunEnding::interrupted, 0, true, 15}, 0},
        {"SIGHUP at the closing wait", {RunEnding::interrupted, 0, true, 1}, 0},
        {"input ended at the closing wait", {RunEnding::interrupted, 0, true}, 0},
        {"SIGHUP while answering", {RunEnding::interrupted, 0, false, 1}, 129},
        {"terminal gone while answering", {RunEnding::interrupted, 0, false}, 1},
        {"request lost its name at close", {RunEnding::failureReported, 76, false}, 1},
        {"request held by another run", {RunEnding::failureTrapped, 70, false}, 1},
        {"break key", {RunEnding::breakKey}, 1},
        {"missing picture", {RunEnding::missingPicture}, 1},
        {"complete, but no copy in the archive",
         {RunEnding::normal, 0, true, 0, "archive folder x: cannot create it"}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(exitStatusFor(c.result), c.status) << c.name;
}

// Stands in for the archive: keeps what it is handed and answers with whatever fault the test has
// set.
class RecordingArchive : public RequestArchive {
public:
    std::string store(std::string_view content) override {
        // Copied, since a view need not outlive the call. It is recorded before the fault is
        // returned, so a refused request counts as stored too.
        stored.emplace_back(content);
        return fault;
    }
    std::vector<std::string> stored;
    std::string fault;
};

TEST(RunForm, TheArchiveGetsACopyOfEachCompleteRequestOnly) {
    std::vector<KeyEvent> keys = sampleAnswerKeys();
    keys.push_back(ch(' '));
    FormRun complete(keys);
    RecordingArchive archive;
    // One archive serves all three runs, so its count adds up over the whole test.
    complete.archive = &archive;
    RunResult result = complete.run();
    ASSERT_EQ(archive.stored.size(), 1u);
    EXPECT_EQ(archive.stored[0], complete.files.files[kRequestName]);
    EXPECT_EQ(exitStatusFor(result), 0);

    archive.fault = "archive folder x: cannot create it (No such file or directory)";
    FormRun refused(keys);
    refused.archive = &archive;
    result = refused.run();
    EXPECT_EQ(result.archiveFault, archive.fault);
    EXPECT_EQ(refused.files.files[kRequestName].size(), 365u);  // the request itself stands
    EXPECT_NE(exitStatusFor(result), 0);

    FormRun failed(keys);
    failed.files.failWriteWith = failure::diskFull;
    failed.archive = &archive;
    failed.run();
    // One copy from the complete run and one from the refused run. The run whose write failed
    // never offered its request.
    EXPECT_EQ(archive.stored.size(), 2u);
}

}  // namespace
}  // namespace briq
