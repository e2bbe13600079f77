#pragma once
// Where a failure goes: the one current target, and the stage shown in reports.

namespace briq {

enum class TrapTarget { noTrap, missingPicture, endOfRun };

// The stage numbers that a failure report shows.
namespace stage {
inline constexpr int none = 0;
inline constexpr int missingPictureReport = 10;
inline constexpr int questionsToCredit = 20;
inline constexpr int ending = 100;
}  // namespace stage

enum class FailureRoute { report, missingPicture, endOfRun };

class ErrorTrap {
public:
    void setTrap(TrapTarget target) { target_ = target; }
    TrapTarget target() const { return target_; }

    // Set when a failure is sent to a target and when the end of the run starts closing
    // files; never cleared, so a failure can never make the run loop.
    void startHandling() { handling_ = true; }

    // Decides where a failure raised now goes, and marks it handled when a target takes it.
    FailureRoute route() {
        if (handling_ || target_ == TrapTarget::noTrap) return FailureRoute::report;
        handling_ = true;
        return target_ == TrapTarget::missingPicture ? FailureRoute::missingPicture
                                                     : FailureRoute::endOfRun;
    }

    // The stage the run is in: a report names it as its line.
    void enterStage(int stageNumber) { stage_ = stageNumber; }
    int currentStage() const { return stage_; }

private:
    TrapTarget target_ = TrapTarget::noTrap;
    bool handling_ = false;
    int stage_ = stage::none;
};

}  // namespace briq
