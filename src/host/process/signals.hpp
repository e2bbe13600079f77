#pragma once
// The signals the run takes over. Handlers of the signals the run acts on only note them and
// wake whoever waits through a self-pipe; the run acts on them at its next wait, at the
// level of the run. Every other signal that would end the process hands the terminal back
// first; a stop hands it back and takes it again on continuing.

#include <string>

namespace briq {

class TerminalModes;

namespace signals {

// The signals noted since the last look.
struct Noted {
    bool breakKey = false;
    bool resize = false;
    int ending = 0;  // SIGHUP or SIGTERM, the first that came; 0 if none
};

// SIGINT is the break key, SIGWINCH a resize, SIGHUP and SIGTERM end the run, SIGPIPE and
// SIGXFSZ are ignored (a failed write is seen where it is made: a file's is a failure the
// form reports, the terminal's ends the display, a console stream's is given up quietly).
// Every signal whose default action ends the process hands `modes` back, writes one line
// naming it to `errorFd` and then takes that action, so the exit status still names the
// signal; that line also says what the request file's name holds (request_guard), once no
// part of a request is left there. SIGTSTP hands `modes` back for the stop and stops; SIGCONT
// takes them again and asks for a repaint, which is reported as a resize. Empty once all is
// set up; otherwise why not, and the run must not start: it would lose those signals.
std::string install(TerminalModes& modes, int errorFd);

// The modes given to install are going away: from now on the handlers leave the terminal
// alone.
void forgetTerminal() noexcept;

// A descriptor that becomes readable when a signal arrives; for poll(). -1 before install.
int wakeDescriptor();

// What was noted since the last call, forgotten but for an ending: a hangup or terminate is
// reported every time, and wakes the next wait too. Call it when poll says the wake-up
// descriptor is readable: it reads that descriptor once.
Noted take();

// The number of the signal that ended the run (SIGHUP or SIGTERM), 0 if none did.
int endingSignal();

}  // namespace signals
}  // namespace briq
