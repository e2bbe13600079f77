#pragma once
// The idle limit of a door: a caller who walks away must not hold the node forever. Every
// wait for input honours it; input of any kind starts the count again. A minute before the
// end the bell sounds once, when the limit is longer than that minute.

#include <chrono>
#include <optional>
#include <string>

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

// The limit of this run, set once by main before the first wait.
namespace idle_limit {

void set(double minutes);
// A wait's timeout, shortened so that the wait wakes up when something is due.
std::optional<std::chrono::milliseconds> capWait(std::optional<std::chrono::milliseconds> timeout);
// After a wait: input restarts the count; otherwise the bell may be due (true: the key
// source hands it to the keyboard), or the limit ends the run as when the terminal goes away
// (RunInterrupted with the cause idle).
bool afterWait(bool inputCame);
bool expired();  // whether the limit ended the run
std::string expiryNote();  // "no key came for 10 minutes"

}  // namespace idle_limit
}  // namespace briq
