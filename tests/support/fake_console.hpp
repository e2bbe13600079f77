#pragma once
// Fakes of the console's ports: keys from a script, a display that counts what it is asked,
// a stream that keeps what it is given, and string space that can be full.

#include <deque>
#include <new>
#include <string>
#include <vector>

#include "console/ports.hpp"
#include "console/text_screen.hpp"
#include "run/failure.hpp"
#include "run/run_end.hpp"

namespace briq::testing {

class CapturedStream : public ConsoleStream {
public:
    void write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

class CountingDisplay : public Display {
public:
    struct Snapshot {
        TextScreen page;  // a copy of the whole screen as it was shown
    };
    void present(TextScreen& screen) override {
        ++presents;
        bells += screen.takeBells();
        shapesShown.push_back(screen.cursorShape());
        if (keepSnapshots) snapshots.push_back({screen});
    }
    void handBack(TextScreen&) override { ++handBacks; }
    void repaintWhole() override { ++repaints; }
    int presents = 0;
    int repaints = 0;
    int bells = 0;
    int handBacks = 0;
    std::vector<CursorShape> shapesShown;
    bool keepSnapshots = false;
    std::vector<Snapshot> snapshots;
};

// Keys typed ahead all at once, or arriving one by one (nothing waiting between them).
class ScriptedKeys : public KeySource {
public:
    enum class Pace { typedAhead, oneByOne };

    explicit ScriptedKeys(std::vector<KeyEvent> keys = {}, Pace pace = Pace::typedAhead,
                          bool redirected = false)
        : pace_(pace), redirected_(redirected) {
        add(keys);
    }

    void add(const std::vector<KeyEvent>& keys) {
        for (KeyEvent key : keys) keys_.push_back(KeyInput::of(key));
    }
    // A bell or a resize, among the keys.
    void add(KeyInput input) { keys_.push_back(input); }

    // One by one, the next key is not there yet when asked without patience, but arrives
    // within any wait (redirected, a pipe whose writer is slow). A script that runs out while
    // the run waits is a terminal gone away, so that a test can never hang.
    bool keyWaiting(std::chrono::milliseconds patience) override {
        if (keys_.empty() && patience.count() > 0) throw RunInterrupted{RunInterrupted::Cause::terminalGone};
        return !keys_.empty() && (pace_ == Pace::typedAhead || patience.count() > 0);
    }
    std::optional<KeyInput> nextInput() override {
        if (keys_.empty() && failAtEnd != 0) raiseFailure(failAtEnd);
        if (keys_.empty() && !redirected_) throw RunInterrupted{RunInterrupted::Cause::terminalGone};
        if (keys_.empty()) return std::nullopt;
        KeyInput key = keys_.front();
        keys_.pop_front();
        return key;
    }
    void discardTypeAhead() override {
        discarded += static_cast<int>(keys_.size());
        keys_.clear();
    }
    void waitQuietly(std::chrono::milliseconds) override {}
    bool redirected() const override { return redirected_; }

    std::size_t left() const { return keys_.size(); }
    int discarded = 0;
    // A failure number that the wait for the next key raises once the script is used up.
    int failAtEnd = 0;

private:
    std::deque<KeyInput> keys_;
    Pace pace_;
    bool redirected_;
};

// String space that is full for the next `refusals` answers, then keeps them as the heap does.
class FillingStringSpace : public StringSpace {
public:
    std::string keep(std::string_view text) override {
        if (refusals > 0) {
            --refusals;
            throw std::bad_alloc();
        }
        return std::string(text);
    }
    int refusals = 0;
};

// Characters for a script: "abc" as three character keys.
std::vector<KeyEvent> typed(std::string_view text);
inline KeyEvent ext(std::uint8_t scan) { return KeyEvent::extended(scan); }
inline KeyEvent ch(std::uint8_t c) { return KeyEvent::character(c); }

// Row `row` of the page as text, columns `from` to `to`.
std::string rowText(const TextScreen& screen, int row, int from = 1, int to = 80);

}  // namespace briq::testing

namespace briq {

// Key scripts joined with +; found by argument-dependent lookup through KeyEvent.
inline std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, KeyEvent b) {
    a.push_back(b);
    return a;
}
inline std::vector<KeyEvent> operator+(KeyEvent a, const std::vector<KeyEvent>& b) {
    return std::vector<KeyEvent>{a} + b;
}

}  // namespace briq
