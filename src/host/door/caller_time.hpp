#pragma once
// The time a door's caller has left on this call, from the drop file: when it runs out the
// run ends as it does at the idle limit, keys or no keys. A minute before, the bell sounds
// once, when more than a minute was left at the start.

#include <chrono>
#include <optional>

#include "host/process/deadline.hpp"

namespace briq {

class CallerTime final : public Deadline {
public:
    CallerTime(std::chrono::seconds left, milliseconds now);

    std::optional<milliseconds> untilDue(milliseconds now) const override;
    // The bell when its moment has come; at the end, RunInterrupted with the cause
    // callerTime, whether keys came or not.
    bool afterWait(bool inputCame, milliseconds now) override;

    bool expired() const { return expired_; }  // whether the caller's time ended the run

private:
    milliseconds end_;
    std::optional<milliseconds> bellAt_;  // until it has rung
    bool expired_ = false;
};

}  // namespace briq
