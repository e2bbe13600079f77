/*
 * Keeps the signal state the process began with, and derives from it the mask used while waiting.
 * Saving must come before a handler is set, or the restore would bring that handler back.
 */
#include "caller_signals.hpp"

#include <array>

namespace web_caller {

SignalFlags signalFlags;

namespace {

constexpr std::array usedSignals = {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGCHLD, SIGUSR1, SIGPIPE};
std::array<struct sigaction, usedSignals.size()> starting{};
sigset_t startingMask;
sigset_t waiting;

}  // namespace

void saveStartingSignals() {
    sigset_t used;
    sigemptyset(&used);
    for (size_t i = 0; i < usedSignals.size(); ++i) {
        sigaction(usedSignals[i], nullptr, &starting[i]);
        sigaddset(&used, usedSignals[i]);
    }
    sigprocmask(SIG_BLOCK, &used, &startingMask);
    waiting = startingMask;
    // Cleared even if they were blocked at the start, so they can still end a wait.
    for (int signal : usedSignals) sigdelset(&waiting, signal);
}

void restoreStartingSignals() {
    // Dispositions go back before the mask, so a signal then let through meets the starting one.
    for (size_t i = 0; i < usedSignals.size(); ++i) sigaction(usedSignals[i], &starting[i], nullptr);
    sigprocmask(SIG_SETMASK, &startingMask, nullptr);
}

const sigset_t& waitingMask() { return waiting; }

void handle(int signal, void (*handler)(int)) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);  // no SA_RESTART: the wait returns to its loop
}

void flagHangUp(int) { signalFlags.hungUp = 1; }
void flagChildEnded(int) { signalFlags.childEnded = 1; }
void flagParentGone(int) { signalFlags.parentGone = 1; }

}  // namespace web_caller
