#pragma once
// The keyboard of a real terminal: bytes read from it, decoded into keys, typed ahead in
// order. Signals arrive here too, since they are noticed while the run waits for input: a
// resize is handed on as an input, like the bell for a character code page 437 lacks.

#include <span>

#include "console/ports.hpp"
#include "host/keys/key_decoder.hpp"
#include "host/keys/wait_events.hpp"
#include "host/process/wire_filter.hpp"

namespace briq {

class TerminalOwner;

class TerminalKeys : public KeySource {
public:
    // Keys read from the owner's keys descriptor; every wait is the owner's. A socket
    // door's `wire`, when set, takes its protocol out of every read.
    TerminalKeys(TerminalOwner& owner, KeyDecoder::Options options, WireFilter* wire = nullptr);

    bool keyWaiting(std::chrono::milliseconds patience) override;
    std::optional<KeyInput> nextInput() override;
    void discardTypeAhead() override;
    void waitQuietly(std::chrono::milliseconds duration) override;
    bool redirected() const override { return false; }

private:
    // Waits up to `timeout` (none: until something happens) and takes in what came.
    void waitOnce(std::optional<std::chrono::milliseconds> timeout);
    void readAvailable();
    void undoCookedEnter(std::span<std::uint8_t> bytes);
    // The decoded input to hand out next, if any: the bells after the first of one read are
    // dropped, so that a pasted run of characters that code page 437 lacks rings once.
    const KeyInput* nextDecoded();
    bool inputWaiting() { return events_.any() || nextDecoded() != nullptr; }
    std::optional<std::chrono::milliseconds> untilDeadline(
        std::optional<std::chrono::milliseconds> limit) const;

    TerminalOwner& owner_;
    int fd_;
    WireFilter* wire_ = nullptr;
    std::size_t cookedLeft_ = 0;  // bytes still to read that the terminal read in normal mode
    KeyDecoder decoder_;  // its queue is the one queue of the keys typed ahead
    WaitEvents events_;
    bool bellGiven_ = false;          // a bell of the last read was handed out
    bool drainedByLastRead_ = false;  // the last read emptied the terminal's queue
};

}  // namespace briq
