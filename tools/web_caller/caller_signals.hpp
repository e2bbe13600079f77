#pragma once
// The signals of the caller's two processes of its own: each is held blocked but while it
// waits (ppoll, sigsuspend), and its handler only sets a flag that the waiting loop reads.
// The form gets the dispositions and the mask that websocketd started the caller with.

#include <csignal>

namespace web_caller {

struct SignalFlags {
    volatile sig_atomic_t hungUp = 0;      // HUP, INT, TERM
    volatile sig_atomic_t childEnded = 0;  // CHLD
    volatile sig_atomic_t parentGone = 0;  // the form's keeper: its caller process died
};
extern SignalFlags signalFlags;

// First thing: the dispositions and mask as they came, then every signal used here blocked.
void saveStartingSignals();
// In the form's process, before the exec.
void restoreStartingSignals();

// The mask to wait with: the starting one, the signals used here let through.
const sigset_t& waitingMask();

// A handler that sets the flag for `signal` (SIG_IGN and SIG_DFL too).
void handle(int signal, void (*handler)(int));
void flagHangUp(int);
void flagChildEnded(int);
void flagParentGone(int);

}  // namespace web_caller
