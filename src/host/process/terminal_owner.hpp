#pragma once
// The one owner of the caller's terminal, built by main and handed to the key source and the
// display: it holds the terminal's descriptors, its modes, the deadlines every wait honours
// (the idle limit among them), and the waits themselves. Nothing of the terminal is reached
// through process-wide state but what the signal handlers need (see handler_state.hpp).

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/process/buffered_output.hpp"
#include "host/process/caller_terminal.hpp"
#include "host/process/deadline.hpp"
#include "host/process/idle_limit.hpp"
#include "host/process/signals.hpp"
#include "host/process/terminal_modes.hpp"
#include "run/run_end.hpp"

namespace briq {

// What a wait for keys brought.
struct InputReadiness {
    bool readable = false;   // the keys descriptor has bytes, its end, or an error to read
    bool signalled = false;  // a signal arrived: `noted` says which
    bool bellDue = false;    // a deadline's warning (the idle limit's) is due
    signals::Noted noted;
};

// What a wait for the page's descriptor to take bytes came to.
enum class OutputWait {
    writable,  // it takes bytes now, or a signal cut the wait short: try again
    full,      // it took nothing within the limit
    failed,    // the wait itself failed: the terminal is not there to wait for
    runEnds,   // a deadline (the idle limit) passed while it took nothing: see endIfStalled
};

class TerminalOwner {
public:
    using milliseconds = std::chrono::milliseconds;

    // Takes nothing over yet: a key source on a pipe can be tested with an owner alone.
    explicit TerminalOwner(CallerTerminal caller);
    // Hands the terminal back if that was not done, and tells the signals to forget it.
    ~TerminalOwner();
    TerminalOwner(const TerminalOwner&) = delete;
    TerminalOwner& operator=(const TerminalOwner&) = delete;

    const CallerTerminal& caller() const { return caller_; }

    // The signals taken over, then the terminal's modes (see TerminalModes::takeOver);
    // `restore` is what a hand-back writes to the page's terminal, `errorFd` where a fatal
    // signal's line goes. Empty; or, when the signals cannot be taken over, why not, with
    // nothing of the terminal taken: the run must not start.
    std::string takeOver(std::string_view restore, int errorFd);
    // Gives the terminal back for good; idempotent.
    void handBack() noexcept { modes_.restore(); }

    // The run's idle limit; every wait honours it from now on.
    void setIdleLimit(double minutes);
    const IdleLimit& idleLimit() const { return idleLimit_; }
    // Another deadline every wait honours; it must outlive the owner's waits.
    void addDeadline(Deadline& deadline) { deadlines_.push_back(&deadline); }

    // For the key source: where keys are read, and the count of bytes the terminal read
    // in its normal mode (see TerminalModes::takeCookedBytes).
    int keysFd() const { return caller_.keysFd; }
    std::size_t takeCookedBytes() noexcept { return modes_.takeCookedBytes(); }

    // The one wait for input: poll() on the keys descriptor (unless `watchKeys` is false:
    // keys read before are still to be taken) and the signals' wake-up pipe, until one is
    // readable or `timeout` passes (none: no limit of its own), cut short where a deadline
    // falls due. Signals are taken only when the pipe says one came, so a wait that ends
    // with nothing signalled costs no more system calls. A deadline that ends the run throws
    // RunInterrupted.
    InputReadiness waitForKeys(bool watchKeys, std::optional<milliseconds> timeout);
    // Redirected standard output: what was printed goes out before every wait for keys, so
    // a pipe that answers prompt by prompt has each prompt before it must answer.
    void writeOutBeforeWaits(BufferedOutput& output) { output_ = &output; }

    // For the display: the descriptor the page is written to, and its news of the screen
    // (see TerminalModes::noteScreenTakenOver).
    int pageWriteFd() const { return caller_.writeFd; }
    void noteScreenTakenOver() noexcept { modes_.noteScreenTakenOver(); }
    void noteScreenHandedBack() noexcept { modes_.noteScreenHandedBack(); }

    // The wait of a write that the page's descriptor took no more of: up to `limit` for it
    // to take bytes again. Only that descriptor is watched: a signal meanwhile is taken at
    // the next wait for keys, and an ending is seen through endingSignalled. It is a wait
    // like any other for the deadlines: a caller whose terminal stopped reading holds the
    // run no longer than one who stopped typing. Never throws: writes wait here.
    OutputWait waitForOutput(milliseconds limit);
    // After a write that waited: when a deadline passed meanwhile, the run ends now as the
    // deadline says (RunInterrupted), once.
    void endIfStalled();
    // Whether the run ended so: the terminal took no byte for as long as the deadline gave.
    bool stoppedReading() const { return stoppedReading_; }
    // Whether the run was told to end (SIGHUP, SIGTERM).
    bool endingSignalled() const { return signals::endingSignal() != 0; }

private:
    // The timeout of a wait with every deadline's own; none when neither has one.
    std::optional<milliseconds> untilFirstDue(std::optional<milliseconds> timeout) const;
    // Tells every deadline that a wait ended: true when one's warning bell is due.
    bool deadlinesAfterWait(bool inputCame);

    CallerTerminal caller_;
    TerminalModes modes_;
    IdleLimit idleLimit_;
    std::vector<Deadline*> deadlines_;
    bool signalsTaken_ = false;
    BufferedOutput* output_ = nullptr;
    std::optional<RunInterrupted> endedWhileWriting_;
    bool stoppedReading_ = false;
};

}  // namespace briq
