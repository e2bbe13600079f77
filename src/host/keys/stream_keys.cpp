#include "host/keys/stream_keys.hpp"

#include <unistd.h>

#include <cerrno>

#include "host/process/monotonic_clock.hpp"
#include "host/process/terminal_owner.hpp"

namespace briq {

namespace {
// A NUL byte cannot stand for itself in an answer: it is taken as the character 254.
constexpr std::uint8_t kNulStandsFor = 254;
}  // namespace

StreamKeys::StreamKeys(TerminalOwner& owner) : owner_(owner), fd_(owner.keysFd()) {}

// A pipe may have nothing yet: saying so lets the keyboard show the page before it waits.
bool StreamKeys::keyWaiting(std::chrono::milliseconds patience) {
    if (next_ < end_ || atEnd_ || events_.any()) return true;
    const InputReadiness ready = owner_.waitForKeys(
        true, patience == kUntilKey ? std::nullopt : std::optional(patience));
    events_.note(ready);
    return ready.readable || events_.any();
}

bool StreamKeys::fill() {
    while (!atEnd_ && next_ == end_) {
        const InputReadiness ready = owner_.waitForKeys(true, std::nullopt);
        events_.note(ready);
        if (events_.any()) return false;
        if (!ready.readable) continue;
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            atEnd_ = true;  // a read error ends the input like its end
            break;
        }
        next_ = 0;
        end_ = static_cast<std::size_t>(got);
    }
    return next_ < end_;
}

std::optional<KeyInput> StreamKeys::nextInput() {
    if (!events_.any() && !fill() && !events_.any()) return std::nullopt;
    if (std::optional<KeyInput> event = events_.take()) return event;
    const std::uint8_t byte = buffer_[next_++];
    return KeyInput::of(KeyEvent::character(byte == 0 ? kNulStandsFor : byte));
}

void StreamKeys::discardTypeAhead() {
    events_.discardBreak();
    next_ = end_;
}

void StreamKeys::waitQuietly(std::chrono::milliseconds duration) {
    const auto until = monotonicNow() + duration;
    for (auto left = duration; left.count() > 0; left = until - monotonicNow())
        events_.note(owner_.waitForKeys(false, left));
}

}  // namespace briq
