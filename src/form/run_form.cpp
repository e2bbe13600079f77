/*
 * Drives one run from the cleared screen to the final result. The picture is loaded, the questions
 * are asked, the request file is opened and filled, and the closing screen is shown; the handlers
 * in execute turn a failure, a break or an interruption into a RunResult. These paths meet in
 * endRun, which closes the request file if it is open, so a run cut short after the answers were
 * written can still deliver a complete request.
 */
#include "form/run_form.hpp"

#include "console/keyboard.hpp"
#include "console/ports.hpp"
#include "console/text_screen.hpp"
#include "form/closing_screen.hpp"
#include "form/picture_loader.hpp"
#include "form/questionnaire.hpp"
#include "form/request_archive.hpp"
#include "form/request_file.hpp"
#include "run/error_trap.hpp"
#include "run/failure.hpp"
#include "run/failure_report.hpp"
#include "run/run_end.hpp"

namespace briq {

namespace {

// One run, from the first clear to the end of the run.
class Run {
public:
    explicit Run(RunHost& host) : host_(host) {}

    RunResult execute() {
        host_.screen.clear();
        // Set before the picture is loaded, so that a failure there is routed to the
        // missing-picture report; askQuestions later moves the target to endOfRun.
        trap_.setTrap(TrapTarget::missingPicture);
        try {
            loadPicture(host_.files, host_.screen);
            host_.screen.setColour(15, 0);
            requestFormSteps();
            return endRun(false, {RunEnding::normal});
        } catch (const Failure& failure) {
            return onFailure(failure);
        } catch (const BreakRequested&) {
            return onBreak();
        } catch (const RunInterrupted& interruption) {
            return endRun(false, {RunEnding::interrupted, 0, false, interruption.signal});
        }
    }

private:
    // What runs between the picture and the end of the run.
    void requestFormSteps() {
        // All answers are in hand before the file is opened, so a run stopped during the questions
        // leaves an old request file untouched.
        const RequestAnswers answers = askQuestions(host_.screen, host_.keyboard, trap_);
        request_.open(host_.files);
        request_.writeAnswers(answers);
        showClosingScreen(host_.screen, host_.keyboard, host_.settings);
    }

    RunResult onFailure(const Failure& failure) {
        switch (trap_.route()) {
            case FailureRoute::missingPicture:
                return missingPictureReport();
            case FailureRoute::endOfRun:
                return endRun(false, {RunEnding::failureTrapped, failure.number()});
            case FailureRoute::report:
                break;
        }
        // Must come before endRun, which moves the trap to stage::ending and would change the
        // stage reported.
        reportFailure(failure, trap_.currentStage());
        return endRun(true, {RunEnding::failureReported, failure.number()});
    }

    RunResult onBreak() {
        host_.keyboard.discardTypeAhead();
        host_.screen.writePlain("*Break*");
        return endRun(true, {RunEnding::breakKey});
    }

    RunResult missingPictureReport() {
        trap_.enterStage(stage::missingPictureReport);
        try {
            host_.screen.printLine("could not locate 'BRiQ-REQ.DAT'");
            host_.screen.printLine("exiting");
        } catch (const Failure& failure) {
            return onFailure(failure);
        }
        return endRun(false, {RunEnding::missingPicture});
    }

    void reportFailure(const Failure& failure, int stageNumber) {
        host_.screen.writePlain(failureReportText(failure.number(), stageNumber, failure.address()));
    }

    // The file is closed before the pause, so the request does not depend on a key being pressed.
    RunResult endRun(bool withPause, RunResult result) {
        trap_.enterStage(stage::ending);
        trap_.startHandling();
        if (request_.isOpen()) {
            try {
                request_.close();
                result.requestComplete = true;
                // Reached only when close did not raise; the content outlives the close, so the
                // copy needs no reread.
                if (host_.archive) result.archiveFault = host_.archive->store(request_.content());
            } catch (const Failure& failure) {
                // The file that failed is given up; the run ends with the pause.
                reportFailure(failure, stage::ending);
                // Replaces the whole result, so requestComplete is false and an earlier ending or
                // signal is dropped.
                result = {RunEnding::failureReported, failure.number()};
                withPause = true;
            }
        }
        if (withPause && host_.inputIsConsole && host_.outputIsConsole) pause();
        host_.screen.switchOffKeyLine();
        host_.display.handBack(host_.screen);
        return result;
    }

    void pause() {
        host_.screen.writePlain("\nHit any key to return to system");
        try {
            host_.keyboard.waitForKeyPress();
        } catch (const RunInterrupted&) {
            // Nobody is left to press a key; the run ends all the same.
        }
        host_.screen.writePlain("\n");
    }

    RunHost& host_;
    ErrorTrap trap_;
    RequestFile request_;
};

}  // namespace

// The order of the tests decides: a complete request with no archive fault gives 0 even if signal
// 1 arrived on the closing screen. With an archive fault the same run gives 129, and without a
// signal 1.
int exitStatusFor(const RunResult& result) {
    if (result.requestComplete && result.archiveFault.empty()) return 0;
    if (result.signal != 0) return 128 + result.signal;
    return 1;
}

RunResult runForm(RunHost& host) {
    Run run(host);
    return run.execute();
}

}  // namespace briq
