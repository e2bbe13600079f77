#include "host/keys/terminal_keys.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "host/process/monotonic_clock.hpp"
#include "host/process/terminal_owner.hpp"
#include "run/run_end.hpp"

namespace briq {

using std::chrono::milliseconds;

TerminalKeys::TerminalKeys(TerminalOwner& owner, KeyDecoder::Options options, WireFilter* wire)
    : owner_(owner), fd_(owner.keysFd()), wire_(wire), decoder_(options) {}

namespace {

// How much is read from the terminal at a time. Bytes are read only once the keys read
// before are taken, so what waits in memory is at most this many keys; the rest of a paste
// or a flood waits in the kernel, and the terminal slows its writer down.
constexpr std::size_t kReadSize = 4096;

}  // namespace

const KeyInput* TerminalKeys::nextDecoded() {
    for (;;) {
        const KeyInput* input = decoder_.front();
        // An Esc that waited its time is a key now; the clock only then: a paste brings
        // millions of keys.
        if (input == nullptr && decoder_.deadline()) input = decoder_.peek(monotonicNow());
        if (input == nullptr || input->kind != KeyInput::Kind::bell || !bellGiven_) return input;
        decoder_.pop();
    }
}

// Bytes typed before the terminal was taken (at the start, or while the run was stopped)
// went through its normal mode, which turned each Enter into a line feed: they are the keys
// that were typed, so those line feeds are Enter again.
void TerminalKeys::undoCookedEnter(std::span<std::uint8_t> bytes) {
    if (const std::size_t counted = owner_.takeCookedBytes(); counted > 0)
        cookedLeft_ = counted;
    const std::size_t cooked = std::min(cookedLeft_, bytes.size());
    for (std::uint8_t& byte : bytes.first(cooked))
        if (byte == '\n') byte = '\r';
    cookedLeft_ -= cooked;
}

void TerminalKeys::readAvailable() {
    std::array<std::uint8_t, kReadSize> bytes;  // filled by the read: no need to clear 4 KiB per key
    const ssize_t got = ::read(fd_, bytes.data(), bytes.size());
    // A read that did not fill the buffer took all the terminal had: the next look whether
    // a key is waiting needs no poll of its own.
    drainedByLastRead_ = got >= 0 && static_cast<std::size_t>(got) < bytes.size();
    if (got > 0) {
        auto taken = std::span(bytes).first(static_cast<std::size_t>(got));
        if (wire_ != nullptr) taken = taken.first(wire_->incoming(taken));
        if (taken.empty()) return;  // only the protocol's own bytes
        undoCookedEnter(taken);
        // The clock only where an Esc is timed: a key costs no look at it.
        decoder_.push(taken, decoder_.timesPushOf(taken) ? monotonicNow() : milliseconds{0});
        bellGiven_ = false;
        return;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // The end of input or EIO: the terminal has gone away.
    throw RunInterrupted{RunInterrupted::Cause::terminalGone};
}

// A pending Esc may turn into a key before the caller's limit: wake up for it.
std::optional<milliseconds> TerminalKeys::untilDeadline(std::optional<milliseconds> limit) const {
    const auto deadline = decoder_.deadline();
    if (!deadline) return limit;
    const milliseconds left = std::max(milliseconds{0}, *deadline - monotonicNow());
    return limit ? std::min(*limit, left) : left;
}

void TerminalKeys::waitOnce(std::optional<milliseconds> timeout) {
    drainedByLastRead_ = false;
    // The terminal is read only when the inputs read before are all taken (input as fast as
    // the editor takes it); until then only a signal or a deadline can end the wait.
    const InputReadiness ready = owner_.waitForKeys(!inputWaiting(), untilDeadline(timeout));
    if (ready.readable) readAvailable();
    events_.note(ready);
}

bool TerminalKeys::keyWaiting(milliseconds patience) {
    if (inputWaiting()) return true;
    if (patience == milliseconds{0} && drainedByLastRead_) {
        drainedByLastRead_ = false;  // once: after that, time has passed
        return false;
    }
    if (patience == kUntilKey) {
        // Until an input comes: no timeout of its own, only what is due (a pending Esc, the
        // owner's deadlines), so the wait wakes the process for nothing else.
        while (!inputWaiting()) waitOnce(std::nullopt);
        return true;
    }
    const milliseconds until = monotonicNow() + patience;
    waitOnce(milliseconds{0});
    while (!inputWaiting()) {
        const milliseconds left = until - monotonicNow();
        if (left <= milliseconds{0}) return false;
        waitOnce(left);
    }
    return true;
}

std::optional<KeyInput> TerminalKeys::nextInput() {
    for (;;) {
        // What the wake brought besides bytes goes first, as it did when it was acted on at
        // once.
        if (events_.any()) return events_.take();
        if (const KeyInput* decoded = nextDecoded()) {
            const KeyInput input = *decoded;
            decoder_.pop();
            if (input.kind == KeyInput::Kind::bell) bellGiven_ = true;
            return input;
        }
        waitOnce(std::nullopt);
    }
}

void TerminalKeys::discardTypeAhead() {
    ::tcflush(fd_, TCIFLUSH);
    owner_.takeCookedBytes();
    cookedLeft_ = 0;
    waitOnce(milliseconds{0});
    events_.discardBreak();
    decoder_.clear();
}

void TerminalKeys::waitQuietly(milliseconds duration) {
    const milliseconds until = monotonicNow() + duration;
    for (milliseconds left = duration; left > milliseconds{0}; left = until - monotonicNow())
        waitOnce(left);
}

}  // namespace briq
