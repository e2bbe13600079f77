#include "host/terminal_keys.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "host/input_wait.hpp"
#include "host/terminal_mode.hpp"
#include "run/run_end.hpp"

namespace briq {

using std::chrono::milliseconds;

TerminalKeys::TerminalKeys(int fd, KeyDecoder::Options options, Hooks hooks)
    : fd_(fd), decoder_(options), hooks_(std::move(hooks)) {}

void TerminalKeys::takeDecoded() {
    while (auto input = decoder_.next(monotonicNow())) {
        if (input->kind == DecodedInput::Kind::bell) {
            if (hooks_.ringBell) hooks_.ringBell();
        } else {
            keys_.push_back(input->key);
        }
    }
}

// Bytes typed before the terminal was taken (at the start, or while the run was stopped)
// went through its normal mode, which turned each Enter into a line feed: they are the keys
// that were typed, so those line feeds are Enter again.
void TerminalKeys::undoCookedEnter(std::span<std::uint8_t> bytes) {
    if (const std::size_t counted = terminal_mode::takeCookedBytes(); counted > 0)
        cookedLeft_ = counted;
    const std::size_t cooked = std::min(cookedLeft_, bytes.size());
    for (std::uint8_t& byte : bytes.first(cooked))
        if (byte == '\n') byte = '\r';
    cookedLeft_ -= cooked;
}

void TerminalKeys::readAvailable() {
    std::array<std::uint8_t, 4096> bytes{};
    const ssize_t got = ::read(fd_, bytes.data(), bytes.size());
    if (got > 0) {
        const auto taken = std::span(bytes).first(static_cast<std::size_t>(got));
        undoCookedEnter(taken);
        decoder_.push(taken, monotonicNow());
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
    const InputReadiness ready = waitForInput(fd_, untilDeadline(timeout));
    if (ready.readable) readAvailable();
    actOnSignals(keys_, hooks_.onResize);
    takeDecoded();
}

bool TerminalKeys::keyWaiting(milliseconds patience) {
    const milliseconds until = monotonicNow() + patience;
    waitOnce(milliseconds{0});
    while (keys_.empty()) {
        const milliseconds left = until - monotonicNow();
        if (left <= milliseconds{0}) return false;
        waitOnce(left);
    }
    return true;
}

std::optional<KeyEvent> TerminalKeys::nextKey() {
    while (keys_.empty()) waitOnce(std::nullopt);
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

void TerminalKeys::discardTypeAhead() {
    ::tcflush(fd_, TCIFLUSH);
    terminal_mode::takeCookedBytes();
    cookedLeft_ = 0;
    waitOnce(milliseconds{0});
    keys_.clear();
    decoder_.clear();
}

void TerminalKeys::waitQuietly(milliseconds duration) {
    const milliseconds until = monotonicNow() + duration;
    for (milliseconds left = duration; left > milliseconds{0}; left = until - monotonicNow())
        waitOnce(left);
}

}  // namespace briq
