#pragma once
// The keyboard of a real terminal: bytes read from it, decoded into keys, typed ahead in
// order. Signals arrive here too, since they are noticed while the run waits for input.

#include <deque>
#include <functional>
#include <span>

#include "console/ports.hpp"
#include "host/key_decoder.hpp"

namespace briq {

class TerminalKeys : public KeySource {
public:
    struct Hooks {
        std::function<void()> ringBell;  // a typed character that code page 437 lacks
        std::function<void()> onResize;  // the terminal changed its size
    };

    TerminalKeys(int fd, KeyDecoder::Options options, Hooks hooks);

    bool keyWaiting(std::chrono::milliseconds patience) override;
    std::optional<KeyEvent> nextKey() override;
    void discardTypeAhead() override;
    void waitQuietly(std::chrono::milliseconds duration) override;
    bool redirected() const override { return false; }

private:
    // Waits up to `timeout` (none: until something happens) and takes in what came.
    void waitOnce(std::optional<std::chrono::milliseconds> timeout);
    void readAvailable();
    void undoCookedEnter(std::span<std::uint8_t> bytes);
    void takeDecoded();
    std::optional<std::chrono::milliseconds> untilDeadline(
        std::optional<std::chrono::milliseconds> limit) const;

    int fd_;
    std::size_t cookedLeft_ = 0;  // bytes still to read that the terminal read in normal mode
    KeyDecoder decoder_;
    Hooks hooks_;
    std::deque<KeyEvent> keys_;
    bool drainedByLastRead_ = false;  // the last read emptied the terminal's queue
};

}  // namespace briq
