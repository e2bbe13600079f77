#include "host/process/signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "host/process/terminal_modes.hpp"

namespace briq::signals {

namespace {

// The process-wide state of the run, all of it here: a signal handler has no object to be
// handed, so what it writes (the notes, the wake-up byte) and what it reads (the terminal's
// modes to hand back, where its line goes) can only live in static storage. Everything else
// of the terminal is held by its owner and passed on explicitly.
struct HandlerState {
    std::atomic<bool> breakNoted{false};
    std::atomic<bool> resizeNoted{false};
    std::atomic<int> endingNoted{0};
    int wakePipe[2] = {-1, -1};
    std::atomic<TerminalModes*> modes{nullptr};
    int errorFd = 2;  // where a fatal signal's line goes
};
HandlerState state;

struct FatalSignal {
    int number;
    const char* name;
};

// Every signal whose default action ends the process, but the ones the run acts on itself
// (SIGINT, SIGHUP, SIGTERM) and the ignored ones (SIGPIPE, SIGXFSZ). SIGKILL cannot be
// caught; nothing can be done for it.
constexpr FatalSignal kFatalSignals[] = {
    {SIGQUIT, "SIGQUIT"}, {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},   {SIGALRM, "SIGALRM"},
    {SIGXCPU, "SIGXCPU"}, {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},   {SIGPWR, "SIGPWR"},
    {SIGSYS, "SIGSYS"},   {SIGSTKFLT, "SIGSTKFLT"}, {SIGSEGV, "SIGSEGV"},   {SIGBUS, "SIGBUS"},
    {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},       {SIGABRT, "SIGABRT"},   {SIGTRAP, "SIGTRAP"},
};

void wake() {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = ::write(state.wakePipe[1], &byte, 1);
    errno = saved;
}

void onSignal(int number) {
    switch (number) {
        case SIGINT:
            state.breakNoted = true;
            break;
        case SIGWINCH:
            state.resizeNoted = true;
            break;
        default: {
            int none = 0;
            state.endingNoted.compare_exchange_strong(none, number);
        }
    }
    wake();
}

void writeError(const char* text) {
    [[maybe_unused]] ssize_t ignored = ::write(state.errorFd, text, std::strlen(text));
}

const char* nameOf(int number) {
    for (const FatalSignal& fatal : kFatalSignals)
        if (fatal.number == number) return fatal.name;
    return "a real-time signal";
}

void onFatalSignal(int number) {
    if (TerminalModes* modes = state.modes.load()) modes->restore();
    // Only write(2): nothing here may allocate or take a lock.
    writeError("briq-req: ended by ");
    writeError(nameOf(number));
    writeError("; no request was written\n");
    ::signal(number, SIG_DFL);
    // Delivered with its default action as soon as the handler unblocks it; a crash signal
    // comes back anyway when its instruction runs again.
    ::raise(number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void handle(int number, void (*handler)(int), int flags = SA_RESTART) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A stop and a continue must not cut into each other's hand-over.
    sigaddset(&action.sa_mask, SIGTSTP);
    sigaddset(&action.sa_mask, SIGCONT);
    action.sa_flags = flags;
    ::sigaction(number, &action, nullptr);
}

void onContinue(int) {
    if (TerminalModes* modes = state.modes.load()) modes->retakeAfterStop();
    state.resizeNoted = true;  // whatever the terminal showed meanwhile, the page is painted whole
    wake();
}

void onStop(int) {
    const int saved = errno;
    if (TerminalModes* modes = state.modes.load()) modes->handBackForStop();
    // Stop for real: the default action, unblocked just long enough to take effect.
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Here once continued (or at once where a stop is refused, as in an orphaned group).
    ::sigprocmask(SIG_BLOCK, &only, nullptr);
    handle(SIGTSTP, onStop);
    onContinue(SIGCONT);
    errno = saved;
}

}  // namespace

void install(TerminalModes& modes, int errorFd) {
    if (state.wakePipe[0] < 0 && ::pipe2(state.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        state.wakePipe[0] = state.wakePipe[1] = -1;
    }
    state.modes = &modes;
    state.errorFd = errorFd;
    for (int number : {SIGINT, SIGWINCH, SIGHUP, SIGTERM}) handle(number, onSignal);
    handle(SIGPIPE, SIG_IGN);
    handle(SIGXFSZ, SIG_IGN);  // a file too large is a failed write, not a killed run
    for (const FatalSignal& fatal : kFatalSignals) handle(fatal.number, onFatalSignal);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) handle(number, onFatalSignal);
    handle(SIGTSTP, onStop);
    handle(SIGCONT, onContinue);
}

void forgetTerminal() noexcept { state.modes = nullptr; }

int wakeDescriptor() { return state.wakePipe[0]; }

Noted take() {
    // One wake-up byte per signal; more than this many leave the pipe readable, and the next
    // wait comes back here at once.
    char drain[64];
    if (state.wakePipe[0] >= 0) {
        [[maybe_unused]] ssize_t ignored = ::read(state.wakePipe[0], drain, sizeof drain);
    }
    Noted noted{state.breakNoted.exchange(false), state.resizeNoted.exchange(false),
                state.endingNoted.load()};
    if (noted.ending != 0) wake();
    return noted;
}

int endingSignal() { return state.endingNoted.load(); }

}  // namespace briq::signals
