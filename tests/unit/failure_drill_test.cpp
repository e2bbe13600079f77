// The faults that a real machine cannot be made to show on demand (a drive not ready, an
// unknown medium, a write fault, no memory, no string space, a refused seek), raised through
// the fake host at each step of a whole run: each must end as its stage says.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "run/failure.hpp"
#include "support/form_run.hpp"

namespace briq {
namespace {

using testing::ch;
using testing::FormRun;
using testing::rowText;
using testing::typed;

const std::string kRequestName = "BRIQREQ.REQ";

enum class Step {
    openRequest,         // opening the request file
    writeWhileAnswering, // a whole block written out before the closing screen
    writeAtClose,        // the last block, written out by the end of the run
    seekAtClose,
    closeAtClose,
    readPicture,         // the picture's body
};

const char* nameOf(Step step) {
    switch (step) {
        case Step::openRequest: return "open";
        case Step::writeWhileAnswering: return "writing";
        case Step::writeAtClose: return "write_at_close";
        case Step::seekAtClose: return "seek_at_close";
        case Step::closeAtClose: return "close";
        case Step::readPicture: return "picture_read";
    }
    return "?";
}

struct Fault {
    int number;
    Step step;
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.number << " at " << nameOf(fault.step);
}

// Every answer typed, one of 255 characters more than fits one block when asked for.
std::vector<KeyEvent> answerKeys(bool overOneBlock) {
    std::vector<KeyEvent> keys;
    for (int question = 1; question <= 14; ++question) {
        const std::string answer = overOneBlock && question <= 3 ? std::string(255, 'w') : "a";
        keys = keys + typed(answer) + ch(13);
    }
    return keys + ch(' ') + ch(' ');  // the closing screen's key, and the pause's
}

class DeviceFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(DeviceFaults, EndAsTheirStageSays) {
    const Fault fault = GetParam();
    FormRun run(answerKeys(fault.step == Step::writeWhileAnswering));
    testing::FaultyFileSystem files;
    files.files = run.files.files;
    switch (fault.step) {
        case Step::openRequest:
            if (fault.number == failure::outOfMemory) files.directoryOutOfMemory = true;
            else files.failOpenWith = fault.number;
            break;
        case Step::writeWhileAnswering:
        case Step::writeAtClose:
            files.failWriteWith = fault.number;
            break;
        case Step::seekAtClose:
            files.failSeekWith = fault.number;
            break;
        case Step::closeAtClose:
            files.failCloseWith = fault.number;
            break;
        case Step::readPicture:
            files.failReadWith = fault.number;
            files.readsGranted = 1;  // the header, then the body's read fails
            break;
    }
    RunHost host{run.screen, run.keyboard, run.display, files, run.output, true, true,
                 run.settings};
    const RunResult result = runForm(host);

    EXPECT_NE(exitStatusFor(result), 0);
    EXPECT_FALSE(result.requestComplete);
    EXPECT_EQ(files.openHandles(), 0);
    EXPECT_EQ(run.display.handBacks, 1);
    switch (fault.step) {
        case Step::readPicture:
            EXPECT_EQ(result.ending, RunEnding::missingPicture);
            EXPECT_EQ(rowText(run.screen, 1, 1, 31), "could not locate 'BRiQ-REQ.DAT'");
            EXPECT_EQ(rowText(run.screen, 2, 1, 7), "exiting");
            EXPECT_FALSE(files.files.count(kRequestName));
            break;
        case Step::openRequest:
        case Step::writeWhileAnswering:
            // Silent: the cleared screen stays, neither closing screen nor credit line.
            EXPECT_EQ(result.ending, RunEnding::failureTrapped);
            EXPECT_EQ(result.failureNumber, fault.number);
            for (int row = 1; row <= 25; ++row)
                EXPECT_EQ(rowText(run.screen, row), std::string(80, ' ')) << "row " << row;
            EXPECT_EQ(run.keys.left(), 2u);  // nobody waited for a key
            break;
        case Step::writeAtClose:
        case Step::seekAtClose:
        case Step::closeAtClose: {
            EXPECT_EQ(result.ending, RunEnding::failureReported);
            EXPECT_EQ(result.failureNumber, fault.number);
            EXPECT_EQ(rowText(run.screen, 1, 1, 22), "Coded by: sKELDRA.BRiQ");
            const std::regex report(std::string(failureText(fault.number)) +
                                    " in line 100 of module BRIQ-REQ at address "
                                    "[0-9A-F]{4}:[0-9A-F]{4} *");
            EXPECT_TRUE(std::regex_match(rowText(run.screen, 3), report)) << rowText(run.screen, 3);
            EXPECT_EQ(rowText(run.screen, 4), std::string(80, ' '));
            EXPECT_EQ(rowText(run.screen, 5, 1, 31), "Hit any key to return to system");
            EXPECT_EQ(run.keys.left(), 0u);  // the pause took its key
            break;
        }
    }
}

std::vector<Fault> deviceFaults() {
    std::vector<Fault> faults;
    // Faults of the drive itself, at every access of the request file and the picture.
    for (int number : {failure::deviceFault, failure::deviceIoError, failure::deviceUnavailable,
                       failure::diskNotReady, failure::diskMediaError})
        for (Step step : {Step::openRequest, Step::writeWhileAnswering, Step::writeAtClose,
                          Step::seekAtClose, Step::closeAtClose, Step::readPicture})
            faults.push_back({number, step});
    // The rest of the request file's table, where the real machine has no such fault.
    faults.push_back({failure::outOfMemory, Step::openRequest});
    faults.push_back({failure::permissionDenied, Step::openRequest});   // write-protected
    faults.push_back({failure::tooManyFiles, Step::openRequest});       // directory full
    faults.push_back({failure::permissionDenied, Step::writeAtClose});
    faults.push_back({failure::permissionDenied, Step::writeWhileAnswering});
    faults.push_back({failure::pathFileAccessError, Step::writeWhileAnswering});
    faults.push_back({failure::badRecordNumber, Step::seekAtClose});
    return faults;
}

INSTANTIATE_TEST_SUITE_P(Drill, DeviceFaults, ::testing::ValuesIn(deviceFaults()),
                         [](const auto& info) {
                             return std::string(nameOf(info.param.step)) + "_" +
                                    std::to_string(info.param.number);
                         });

TEST(FailureDrill, OutOfStringSpaceAsksForTheAnswerAgainAndTheRunGoesOn) {
    FormRun run(typed("Mira") + ch(13) + answerKeys(false));
    run.display.keepSnapshots = true;
    run.strings.refusals = 1;
    const RunResult result = run.run();
    EXPECT_EQ(result.ending, RunEnding::normal);
    EXPECT_EQ(exitStatusFor(result), 0);
    bool shown = false;
    for (const auto& shot : run.display.snapshots)
        if (rowText(shot.page, 6, 1, 19) == "Out of string space") shown = true;
    EXPECT_TRUE(shown);
    EXPECT_EQ(run.files.files[kRequestName].substr(0, 26), "Artist.................: a");
}

TEST(FailureDrill, AFailureWhileTheQuestionsWaitForAKeyEndsSilently) {
    FormRun run({});
    run.keys.failAtEnd = failure::illegalFunctionCall;  // at the first question
    const RunResult result = run.run();
    EXPECT_EQ(result.ending, RunEnding::failureTrapped);
    EXPECT_EQ(result.failureNumber, failure::illegalFunctionCall);
    EXPECT_EQ(rowText(run.screen, 1, 1, 10), std::string(10, '\xB0'));  // the picture stays
    EXPECT_EQ(run.keys.discarded, 0);
}

}  // namespace
}  // namespace briq
