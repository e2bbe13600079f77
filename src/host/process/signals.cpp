#include "host/process/signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/process/handler_state.hpp"
#include "host/process/request_guard.hpp"
#include "host/process/terminal_modes.hpp"

namespace briq::signals {

namespace {

// What the handlers note and read (see handler_state.hpp).
HandlerState& state = handlerState;

struct FatalSignal {
    int number;
    const char* name;
};

// Every signal whose default action ends the process, but the ones the run acts on itself
// (SIGINT, SIGHUP, SIGTERM) and the ignored ones (SIGPIPE, SIGXFSZ). SIGKILL cannot be
// caught; nothing can be done for it.
constexpr FatalSignal kFatalSignals[] = {
    {SIGQUIT, "SIGQUIT"}, {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"},
    {SIGXCPU, "SIGXCPU"}, {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGPWR, "SIGPWR"},
    {SIGSYS, "SIGSYS"},   {SIGSTKFLT, "SIGSTKFLT"}, {SIGIO, "SIGIO"},     {SIGSEGV, "SIGSEGV"},
    {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},       {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"},
    {SIGTRAP, "SIGTRAP"},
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
    // Only write(2) and ftruncate(2): nothing here may allocate or take a lock.
    const char* requestLeft = request_guard::settle();
    writeError("briq-req: ended by ");
    writeError(nameOf(number));
    writeError(requestLeft);
    writeError("\n");
    ::signal(number, SIG_DFL);
    // Delivered with its default action as soon as the handler unblocks it; a crash signal
    // comes back anyway when its instruction runs again.
    ::raise(number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// 0, or the errno of sigaction.
int handle(int number, void (*handler)(int), int flags = SA_RESTART) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A stop and a continue must not cut into each other's hand-over.
    sigaddset(&action.sa_mask, SIGTSTP);
    sigaddset(&action.sa_mask, SIGCONT);
    action.sa_flags = flags;
    return ::sigaction(number, &action, nullptr) == 0 ? 0 : errno;
}

void onContinue(int) {
    if (TerminalModes* modes = state.modes.load()) modes->retakeAfterStop();
    state.resizeNoted = true;  // whatever the terminal showed meanwhile, the page is painted whole
    wake();
}

void onStop(int) {
    const int saved = errno;
    // A shell that waits only for a wrapper script of this job takes the terminal back as
    // soon as the wrapper stops, maybe before this hand-back: SIGTTOU then must not stop it
    // half-way, as `fg` would continue it straight into a second stop that no shell sees.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
    if (TerminalModes* modes = state.modes.load()) modes->handBackForStop();
    ::sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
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

// The line for what cannot be taken over: the run would lose those signals unseen.
std::string setUpFault(const std::string& what, int error) {
    return "cannot set up " + what + " (" + std::strerror(error) + ")";
}

std::string signalName(int number) {
    if (const char* name = ::sigabbrev_np(number)) return std::string("SIG") + name;
    return "signal " + std::to_string(number);
}

}  // namespace

std::string install(TerminalModes& modes, int errorFd) {
    if (state.wakePipe[0] < 0 && ::pipe2(state.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        state.wakePipe[0] = state.wakePipe[1] = -1;
        return setUpFault("the signals' wake-up pipe", error);
    }
    state.modes = &modes;
    state.errorFd = errorFd;
    struct Taken {
        int number;
        void (*handler)(int);
    };
    const Taken taken[] = {
        {SIGINT, onSignal},  {SIGWINCH, onSignal}, {SIGHUP, onSignal},   {SIGTERM, onSignal},
        {SIGPIPE, SIG_IGN},
        {SIGXFSZ, SIG_IGN},  // a file too large is a failed write, not a killed run
        {SIGTSTP, onStop},   {SIGCONT, onContinue},
    };
    for (const Taken& signal : taken)
        if (const int error = handle(signal.number, signal.handler))
            return setUpFault(signalName(signal.number), error);
    for (const FatalSignal& fatal : kFatalSignals)
        if (const int error = handle(fatal.number, onFatalSignal))
            return setUpFault(fatal.name, error);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        if (const int error = handle(number, onFatalSignal))
            return setUpFault(signalName(number), error);
    return {};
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
