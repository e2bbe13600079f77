/*
 * Turns the bytes of a descriptor into key events, with events that signals brought going first.
 * fill reads a new block only once next_ has reached end_, and nextKey takes from signalled_
 * before it takes a byte.
 */
#include "host/stream_keys.hpp"

#include <unistd.h>

#include <cerrno>

#include "host/input_wait.hpp"

namespace briq {

namespace {
// A NUL byte cannot stand for itself in an answer: it is taken as the character 254.
constexpr std::uint8_t kNulStandsFor = 254;
}  // namespace

StreamKeys::StreamKeys(int fd, std::function<void()> onResize)
    : fd_(fd), onResize_(std::move(onResize)) {}

// Answers true without looking, so the nextKey that follows may still block.
bool StreamKeys::keyWaiting(std::chrono::milliseconds) {
    actOnSignals(signalled_, onResize_);
    return true;
}

bool StreamKeys::fill() {
    while (!atEnd_ && next_ == end_) {
        const InputReadiness ready = waitForInput(fd_, std::nullopt);
        if (ready.signalled) actOnSignals(signalled_, onResize_);
        if (!signalled_.empty()) return false;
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

std::optional<KeyEvent> StreamKeys::nextKey() {
    actOnSignals(signalled_, onResize_);
    // fill returns false both at the end of input and when a signal brought an event; only an
    // empty signalled_ makes it the end.
    if (signalled_.empty() && !fill() && signalled_.empty()) return std::nullopt;
    if (!signalled_.empty()) {
        const KeyEvent key = signalled_.front();
        signalled_.pop_front();
        return key;
    }
    const std::uint8_t byte = buffer_[next_++];
    return KeyEvent::character(byte == 0 ? kNulStandsFor : byte);
}

void StreamKeys::discardTypeAhead() {
    signalled_.clear();
    next_ = end_;
}

void StreamKeys::waitQuietly(std::chrono::milliseconds duration) {
    // The end is fixed first: a signal 200 ms into a wait of 500 leaves 300. Keys are not watched,
    // so typing does not shorten it.
    const auto until = monotonicNow() + duration;
    for (auto left = duration; left.count() > 0; left = until - monotonicNow()) {
        waitForInput(-1, left);
        actOnSignals(signalled_, onResize_);
    }
}

}  // namespace briq
