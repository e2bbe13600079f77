#pragma once
// The process-wide state of the run, all of it in one place. A signal handler is handed no
// object, so what it writes (the signals noted, the wake-up byte) and what it reads (the
// terminal's modes to hand back, where its line goes, what the request file's name holds)
// can only live in static storage: hence plain members of signal-safe types, no locks and
// no allocation. Everything else is held by the objects main builds and passed on
// explicitly. Only signals.cpp and request_guard.cpp use it.

#include <atomic>
#include <csignal>

namespace briq {

class TerminalModes;

struct HandlerState {
    // The signals (signals.cpp).
    std::atomic<bool> breakNoted{false};
    std::atomic<bool> resizeNoted{false};
    std::atomic<int> endingNoted{0};
    int wakePipe[2] = {-1, -1};
    std::atomic<TerminalModes*> modes{nullptr};  // handed back on a fatal signal or a stop
    int errorFd = 2;                             // where a fatal signal's line goes
    // BRIQREQ.REQ while the run has it open (request_guard.cpp).
    volatile std::sig_atomic_t requestHolds = 0;
    volatile std::sig_atomic_t requestFd = -1;
};

extern HandlerState handlerState;

}  // namespace briq
