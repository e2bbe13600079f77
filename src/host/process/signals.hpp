#pragma once
// The signals the run takes over. Handlers of the signals the run acts on only note them and
// wake whoever waits through a self-pipe; the run acts on them at its next wait, at the
// level of the run. Every other signal that would end the process hands the terminal back
// first; a stop hands it back and takes it again on continuing.

#include <string>

namespace briq::signals {

// The signals noted since the last look.
struct Noted {
    bool breakKey = false;
    bool resize = false;
    int ending = 0;  // SIGHUP or SIGTERM, the first that came; 0 if none
};

struct TerminalHooks {
    void (*handBack)() = nullptr;        // for good, before a fatal signal takes its course
    void (*handBackForStop)() = nullptr;  // before the process stops
    void (*retake)() = nullptr;           // when it continues
    int errorFd = 2;                      // where a fatal signal's line goes
};

// SIGINT is the break key, SIGWINCH a resize, SIGHUP and SIGTERM end the run, SIGPIPE and
// SIGXFSZ are ignored (a write that fails is a failure the form reports). Every signal
// whose default action ends the process runs `handBack`, writes one line naming it to
// standard error and then takes that action, so the exit status still names the signal.
// SIGTSTP runs `handBackForStop` and stops; SIGCONT runs `retake` and asks for a repaint,
// which is reported as a resize. A fatal signal's line also says what the request file's
// name holds (request_guard), once no part of a request is left there. The hooks must be
// async-signal-safe. Empty once all is set up; otherwise why not, and the run must not start:
// it would lose the signals it cannot take.
std::string install(TerminalHooks hooks);

// A descriptor that becomes readable when a signal arrives; for poll().
int wakeDescriptor();

// A wait for keys alone need not poll: it may sleep in read(2) on `fd`, a description of
// the run's own (nobody else's blocking mode changes). A signal switches `fd` to
// non-blocking, so a read it would otherwise sleep through (restarted or about to start)
// returns at once, and the wait polls the wake-up descriptor instead.
void interruptReadsOn(int fd);

// Before sleeping in read(2) on `fd`: true when that may be done, with `fd` blocking again;
// false when a signal is still to be taken (or `fd` is not the one above): poll then.
bool readMayBlock(int fd);

// What was noted since the last call, forgotten but for an ending: a hangup or terminate is
// reported every time, and wakes the next wait too. Call it when poll says the wake-up
// descriptor is readable: it reads that descriptor once.
Noted take();

// The number of the signal that ended the run (SIGHUP or SIGTERM), 0 if none did.
int endingSignal();

}  // namespace briq::signals
