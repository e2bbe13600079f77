#pragma once
// The idle limit of a door: a caller who walks away must not hold the node forever. Every
// wait for input honours it; input of any kind starts the count again. A minute before the
// end the bell sounds once, when the limit is longer than that minute.

#include <chrono>
#include <optional>
#include <string>

#include "host/process/deadline.hpp"

namespace briq {

// The count itself, with the time passed in, so that it can be tested without waiting.
class IdleTimer {
public:
    enum class Due { nothing, bell, expired };
    using milliseconds = std::chrono::milliseconds;

    IdleTimer(milliseconds limit, milliseconds now);
    void inputCame(milliseconds now);
    // What is due at `now`; the bell only once in each stretch without input.
    Due due(milliseconds now);
    // How long a wait may block before something is due; never negative.
    milliseconds untilDue(milliseconds now) const;

private:
    milliseconds bellAt() const;

    milliseconds limit_;
    milliseconds start_;
    bool bellRung_ = false;
};

// The limit of a run, as a deadline of its waits. Until it is set nothing is due.
class IdleLimit final : public Deadline {
public:
    void set(double minutes, milliseconds now);

    std::optional<milliseconds> untilDue(milliseconds now) const override;
    // Input restarts the count; otherwise the bell may be due, or the limit ends the run as
    // when the terminal goes away (RunInterrupted with the cause idle).
    bool afterWait(bool inputCame, milliseconds now) override;

    bool expired() const { return expired_; }  // whether the limit ended the run
    std::string expiryNote() const;             // "no key came for 10 minutes"

private:
    double minutes_ = 0;
    std::optional<IdleTimer> timer_;
    bool expired_ = false;
};

}  // namespace briq
