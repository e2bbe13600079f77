#pragma once
// Standard input from a file or a pipe: every byte is a character key, in order.

#include <array>

#include "console/ports.hpp"
#include "host/keys/input_wait.hpp"

namespace briq {

class StreamKeys : public KeySource {
public:
    explicit StreamKeys(int fd) : fd_(fd) {}

    // Whether a byte or the end of the input can be read now (or within `patience`).
    bool keyWaiting(std::chrono::milliseconds patience) override;
    std::optional<KeyInput> nextInput() override;
    void discardTypeAhead() override;
    void waitQuietly(std::chrono::milliseconds duration) override;
    bool redirected() const override { return true; }

private:
    bool fill();

    int fd_;
    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    WaitEvents events_;  // a resize, the idle bell, a break from SIGINT
};

}  // namespace briq
