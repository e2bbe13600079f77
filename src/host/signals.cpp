/*
 * Each noting handler sets an atomic flag and writes a byte to a pipe, which wakes a poll on its
 * read end. take then empties the pipe and reports one signal a call: an ending before a break, a
 * break before a resize. Crash signals run the hook instead and then end by their default action.
 */
#include "host/signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace briq::signals {

namespace {

std::atomic<bool> breakNoted{false};
std::atomic<bool> resizeNoted{false};
std::atomic<int> endingNoted{0};
int wakePipe[2] = {-1, -1};
void (*fatalHook)() = nullptr;

void wake() {
    const int saved = errno;
    const char byte = 0;
    // A full pipe refuses the byte, which does no harm: it is readable already.
    [[maybe_unused]] ssize_t ignored = ::write(wakePipe[1], &byte, 1);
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
            // Only the first ending is kept: SIGTERM after SIGHUP still reports SIGHUP.
            endingNoted.compare_exchange_strong(none, number);
        }
    }
    wake();
}

void onFatalSignal(int number) {
    if (fatalHook) fatalHook();
    ::signal(number, SIG_DFL);
    ::raise(number);
}

void handle(int number, void (*handler)(int)) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

}  // namespace

void install(void (*onFatal)()) {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
    }
    fatalHook = onFatal;
    for (int number : {SIGINT, SIGWINCH, SIGHUP, SIGTERM}) handle(number, onSignal);
    handle(SIGPIPE, SIG_IGN);
    handle(SIGXFSZ, SIG_IGN);  // a file too large is a failed write, not a killed run
    for (int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) handle(number, onFatalSignal);
}

int wakeDescriptor() { return wakePipe[0]; }

Pending take() {
    char drain[64];
    // Emptied before the flags are read, so a signal that comes in between leaves its byte for the
    // next wait.
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], drain, sizeof drain) > 0) {
    }
    // With a break and a resize both noted, this call returns breakKey and wakes again, and the
    // next returns resize.
    Pending taken = Pending::none;
    if (int ending = endingNoted.load())
        taken = ending == SIGHUP ? Pending::hangup : Pending::terminate;
    else if (breakNoted.exchange(false))
        taken = Pending::breakKey;
    else if (resizeNoted.exchange(false))
        taken = Pending::resize;
    // What is still noted (an ending always is) wakes the next wait too.
    if (endingNoted.load() || breakNoted.load() || resizeNoted.load()) wake();
    return taken;
}

int endingSignal() { return endingNoted.load(); }

}  // namespace briq::signals
