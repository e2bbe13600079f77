#pragma once
// Standard input from a file or a pipe: every byte is a character key, in order.

#include <array>

#include "console/ports.hpp"
#include "host/keys/wait_events.hpp"

namespace briq {

class TerminalOwner;

class StreamKeys : public KeySource {
public:
    // Bytes read from the owner's keys descriptor; every wait is the owner's.
    explicit StreamKeys(TerminalOwner& owner);

    // Whether a byte or the end of the input can be read now (or within `patience`).
    bool keyWaiting(std::chrono::milliseconds patience) override;
    std::optional<KeyInput> nextInput() override;
    void discardTypeAhead() override;
    void waitQuietly(std::chrono::milliseconds duration) override;
    bool redirected() const override { return true; }

private:
    bool fill();

    TerminalOwner& owner_;
    int fd_;
    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    WaitEvents events_;  // a resize, the idle bell, a break from SIGINT
};

}  // namespace briq
