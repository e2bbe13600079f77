#pragma once
// Standard input from a file or a pipe: every byte is a character key, in order.

#include <array>

#include "console/ports.hpp"
#include "host/keys/input_wait.hpp"
#include "host/process/buffered_output.hpp"

namespace briq {

class StreamKeys : public KeySource {
public:
    explicit StreamKeys(int fd) : fd_(fd) {}

    // Always true: the next byte, or the end of the input, is there to be read.
    bool keyWaiting(std::chrono::milliseconds patience) override;
    std::optional<KeyInput> nextInput() override;
    void discardTypeAhead() override;
    void waitQuietly(std::chrono::milliseconds duration) override;
    bool redirected() const override { return true; }
    // What is printed meanwhile is written out before each read and each wait of the input.
    void flushBeforeReading(BufferedOutput* output) { output_ = output; }

private:
    bool fill();

    int fd_;
    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    WaitEvents events_;  // a resize, the idle bell, a break from SIGINT
    BufferedOutput* output_ = nullptr;
};

}  // namespace briq
