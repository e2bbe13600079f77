/*
 * Holds the waits on the caller's terminal. The wait for keys and the wait for room to write both
 * shorten their poll to the nearest deadline, then tell the deadlines how the wait ended. A
 * deadline may throw RunInterrupted: waitForKeys lets it pass, while waitForOutput stores it until
 * endIfStalled throws it.
 */
#include "host/process/terminal_owner.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "host/process/monotonic_clock.hpp"

namespace briq {

using std::chrono::milliseconds;

namespace {

// poll takes a negative timeout as no limit, so only a missing value becomes -1. A deadline
// overdue by 20 ms is raised from -20 to 0 and returns at once.
int pollTimeout(std::optional<milliseconds> timeout) {
    if (!timeout) return -1;
    return static_cast<int>(
        std::clamp<long long>(timeout->count(), 0, std::numeric_limits<int>::max()));
}

}  // namespace

TerminalOwner::TerminalOwner(CallerTerminal caller) : caller_(caller) {}

TerminalOwner::~TerminalOwner() {
    // The modes go back while the signals still know modes_, which is destroyed with this object.
    handBack();
    if (signalsTaken_) signals::forgetTerminal();
}

std::string TerminalOwner::takeOver(std::string_view restore, int errorFd) {
    std::string fault = signals::install(modes_, errorFd);
    signalsTaken_ = true;  // some may have been taken before the one that failed
    if (!fault.empty()) return fault;
    // Keys that come from a pipe are passed as -1, so no mode is set on them, yet waitForKeys
    // still polls caller_.keysFd.
    modes_.takeOver({.keysFd = caller_.keysAreTerminal ? caller_.keysFd : -1,
                     .pageFd = caller_.pageFd,
                     .writeFd = caller_.writeFd},
                    restore);
    return {};
}

void TerminalOwner::setIdleLimit(double minutes) {
    idleLimit_.set(minutes, monotonicNow());
    // Setting the limit again must not register it twice, or it would be told of each wait twice.
    if (std::find(deadlines_.begin(), deadlines_.end(), &idleLimit_) == deadlines_.end())
        addDeadline(idleLimit_);
}

std::optional<milliseconds> TerminalOwner::untilFirstDue(std::optional<milliseconds> timeout) const {
    if (deadlines_.empty()) return timeout;  // the clock only when something is timed
    const milliseconds now = monotonicNow();
    // The smallest wins: with no timeout and deadlines due in 500 and 200 ms the result is 200;
    // with a timeout of 100 it stays 100.
    for (const Deadline* deadline : deadlines_)
        if (const auto due = deadline->untilDue(now)) timeout = timeout ? std::min(*timeout, *due) : *due;
    return timeout;
}

bool TerminalOwner::deadlinesAfterWait(bool inputCame) {
    if (deadlines_.empty()) return false;
    const milliseconds now = monotonicNow();
    bool bell = false;
    // afterWait stands left of the ||, so every deadline is told of the wait even when an earlier
    // one already asked for the bell.
    for (Deadline* deadline : deadlines_) bell = deadline->afterWait(inputCame, now) || bell;
    return bell;
}

InputReadiness TerminalOwner::waitForKeys(bool watchKeys, std::optional<milliseconds> timeout) {
    if (output_ != nullptr) output_->flush();
    pollfd watched[2] = {{signals::wakeDescriptor(), POLLIN, 0}, {caller_.keysFd, POLLIN, 0}};
    const nfds_t count = watchKeys && caller_.keysFd >= 0 ? 2 : 1;
    const int ready = ::poll(watched, count, pollTimeout(untilFirstDue(timeout)));
    InputReadiness readiness;
    if (ready > 0) {
        readiness.readable = count == 2 && watched[1].revents != 0;
        readiness.signalled = watched[0].revents != 0;
    } else if (ready < 0) {
        // A signal interrupted poll itself, before its wake-up byte.
        readiness.signalled = errno == EINTR;
    }
    if (readiness.signalled) readiness.noted = signals::take();
    readiness.bellDue = deadlinesAfterWait(readiness.readable);
    return readiness;
}

OutputWait TerminalOwner::waitForOutput(milliseconds limit) {
    // Once a deadline has passed, later writes give up at once instead of each waiting out its
    // limit.
    if (endedWhileWriting_) return OutputWait::runEnds;
    pollfd out{caller_.writeFd, POLLOUT, 0};
    const int ready = ::poll(&out, 1, pollTimeout(untilFirstDue(limit)));
    if (ready > 0 || (ready < 0 && errno == EINTR)) return OutputWait::writable;
    if (ready < 0) return OutputWait::failed;
    try {
        deadlinesAfterWait(false);  // a bell due now would reach nobody
    } catch (const RunInterrupted& interruption) {
        endedWhileWriting_ = interruption;
        return OutputWait::runEnds;
    }
    return OutputWait::full;
}

void TerminalOwner::endIfStalled() {
    if (!endedWhileWriting_ || stoppedReading_) return;
    // Set before the throw, so that writes made while the run winds down do not throw again.
    stoppedReading_ = true;
    throw *endedWhileWriting_;
}

}  // namespace briq
