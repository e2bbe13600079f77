#pragma once
// Something due at a time of its own, which every wait wakes up for: the idle limit, a
// caller's time. The owner of the terminal keeps the list and asks each one around a wait.

#include <chrono>
#include <optional>

namespace briq {

class Deadline {
public:
    using milliseconds = std::chrono::milliseconds;

    virtual ~Deadline() = default;
    // How long from `now` a wait may sleep before something is due; none: nothing is.
    virtual std::optional<milliseconds> untilDue(milliseconds now) const = 0;
    // After each wait, told whether input came: true when a warning bell is due now. A
    // deadline that ends the run throws RunInterrupted.
    virtual bool afterWait(bool inputCame, milliseconds now) = 0;
};

}  // namespace briq
