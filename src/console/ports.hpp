#pragma once
// What the console needs from the machine. The host implements these for a real terminal;
// the tests implement them with scripted keys, captured output and string space that fills.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_event.hpp"

namespace briq {

class TextScreen;

// Standard output as a plain byte stream, used when it is not the console.
class ConsoleStream {
public:
    virtual ~ConsoleStream() = default;
    virtual void write(std::string_view bytes) = 0;
};

// Where the page is shown. The page is the truth; the display mirrors it.
class Display {
public:
    virtual ~Display() = default;
    // Brings the display in line with the page (cells, cursor, shape, pending bells).
    // Called before every wait for input, before every pause and at the end of the run.
    virtual void present(TextScreen& screen) = 0;
    // The end of the run: the page stays, the cursor is shown at the run's cursor position
    // in the shape it had at start, and the terminal gets its own state back.
    virtual void handBack(TextScreen& screen) = 0;
    // The terminal changed its size or showed something else meanwhile: the next present
    // paints the page whole at the size the terminal has now.
    virtual void repaintWhole() {}
};

// The keyboard: keys typed ahead wait here in order, with the bells and resizes that the
// keyboard acts on as they come.
class KeySource {
public:
    virtual ~KeySource() = default;
    // True when an input (a key, a bell or a resize) can be taken now. May wait up to
    // `patience` for one, so that a loop that polls does not spin a core; it returns as soon
    // as one arrives. A patience of kUntilKey waits for one, however long, waking for
    // nothing else.
    virtual bool keyWaiting(std::chrono::milliseconds patience) = 0;
    static constexpr std::chrono::milliseconds kUntilKey = std::chrono::milliseconds::max();
    // Waits for the next input. Empty at the end of a redirected standard input.
    // Throws RunInterrupted when the host goes away (hangup, terminate, terminal gone).
    virtual std::optional<KeyInput> nextInput() = 0;
    // Throws away every key typed so far (a resize still to be acted on stays).
    virtual void discardTypeAhead() = 0;
    // Waits about `duration`, keys or not (the short moment before the end-of-run pause).
    virtual void waitQuietly(std::chrono::milliseconds duration) = 0;
    // True when standard input is a file or a pipe instead of the keyboard.
    virtual bool redirected() const = 0;
};

// Where an answer is kept once it is taken out of the edit line. When it is full, keep throws
// std::bad_alloc and the keyboard asks for the answer again.
class StringSpace {
public:
    virtual ~StringSpace() = default;
    virtual std::string keep(std::string_view text) = 0;
};

}  // namespace briq
