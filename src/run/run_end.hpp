#pragma once
// The ways a run is cut short that are not failures. Each unwinds to the level of the run,
// like a failure, so that the end of the run happens once and every destructor runs.

namespace briq {

// The break key while an answer is typed.
struct BreakRequested {};

[[noreturn]] void breakRun();

// The run must end now, through the end of the run, without a message: the end of a
// redirected standard input at the closing wait, the host going away, or no key for as long
// as the idle limit allows, or the end of the time a door's caller has on this call.
struct RunInterrupted {
    enum class Cause { inputEnded, hangup, terminate, terminalGone, idle, callerTime };
    Cause cause;
    int signal = 0;  // the signal's number for hangup and terminate
};

}  // namespace briq
