#include "host/process/signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace briq::signals {

namespace {

std::atomic<bool> breakNoted{false};
std::atomic<bool> resizeNoted{false};
std::atomic<int> endingNoted{0};
int wakePipe[2] = {-1, -1};
TerminalHooks terminalHooks;
// Set with each wake-up byte, cleared when they are read: a signal not taken yet.
std::atomic<bool> wakePending{false};
// The descriptor a wait may sleep on in read(2), its own flags, and whether a signal
// switched it to non-blocking since.
std::atomic<int> readFd{-1};
int readFdFlags = 0;
std::atomic<bool> readFdNonBlocking{false};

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
    wakePending = true;
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = ::write(wakePipe[1], &byte, 1);
    if (const int fd = readFd.load(); fd >= 0) {
        readFdNonBlocking = true;
        ::fcntl(fd, F_SETFL, readFdFlags | O_NONBLOCK);
    }
    errno = saved;
}

void onSignal(int number) {
    switch (number) {
        case SIGINT:
            breakNoted = true;
            break;
        case SIGWINCH:
            resizeNoted = true;
            break;
        default: {
            int none = 0;
            endingNoted.compare_exchange_strong(none, number);
        }
    }
    wake();
}

void writeError(const char* text) {
    [[maybe_unused]] ssize_t ignored = ::write(terminalHooks.errorFd, text, std::strlen(text));
}

const char* nameOf(int number) {
    for (const FatalSignal& fatal : kFatalSignals)
        if (fatal.number == number) return fatal.name;
    return "a real-time signal";
}

void onFatalSignal(int number) {
    if (terminalHooks.handBack) terminalHooks.handBack();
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
    if (terminalHooks.retake) terminalHooks.retake();
    resizeNoted = true;  // whatever the terminal showed meanwhile, the page is painted whole
    wake();
}

void onStop(int) {
    const int saved = errno;
    if (terminalHooks.handBackForStop) terminalHooks.handBackForStop();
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

void install(TerminalHooks hooks) {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
    }
    terminalHooks = hooks;
    for (int number : {SIGINT, SIGWINCH, SIGHUP, SIGTERM}) handle(number, onSignal);
    handle(SIGPIPE, SIG_IGN);
    handle(SIGXFSZ, SIG_IGN);  // a file too large is a failed write, not a killed run
    for (const FatalSignal& fatal : kFatalSignals) handle(fatal.number, onFatalSignal);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) handle(number, onFatalSignal);
    handle(SIGTSTP, onStop);
    handle(SIGCONT, onContinue);
}

int wakeDescriptor() { return wakePipe[0]; }

void interruptReadsOn(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return;
    readFdFlags = flags & ~O_NONBLOCK;
    readFd = fd;
}

bool readMayBlock(int fd) {
    if (fd < 0 || fd != readFd.load()) return false;
    // Blocking again before the look at what is pending: a signal after the look switches
    // the descriptor back, and the read returns at once.
    if (readFdNonBlocking.exchange(false)) ::fcntl(fd, F_SETFL, readFdFlags);
    return !wakePending.load();
}

Noted take() {
    // One wake-up byte per signal; more than this many leave the pipe readable, and the next
    // wait comes back here at once.
    char drain[64];
    wakePending = false;  // before the read: a signal after it writes a byte of its own
    if (wakePipe[0] >= 0 && ::read(wakePipe[0], drain, sizeof drain) == sizeof drain)
        wakePending = true;
    Noted noted{breakNoted.exchange(false), resizeNoted.exchange(false), endingNoted.load()};
    if (noted.ending != 0) wake();
    return noted;
}

int endingSignal() { return endingNoted.load(); }

}  // namespace briq::signals
