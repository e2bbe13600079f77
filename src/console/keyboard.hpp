#pragma once
// The system's only source of user input: answers typed with in-line editing, and keys
// polled at the closing screen.

#include <chrono>
#include <optional>
#include <string>

#include "console/heap_string_space.hpp"
#include "console/key_event.hpp"

namespace briq {

class Display;
class KeySource;
class TextScreen;
class EditLine;

class Keyboard {
public:
    // Each answer taken out of the edit line is kept in `strings`.
    Keyboard(TextScreen& screen, KeySource& keys, Display& display,
             StringSpace& strings = heapStringSpace());

    // Reads one answer typed at the cursor, echoed in the current colour. Asks again with
    // "Redo from start" until the line is well-formed. A break ends the run instead.
    std::string readAnswer();

    // The next waiting key as 1 byte (a character) or 2 bytes (0 and the scan code), or
    // empty when no key is waiting. A break is dropped here.
    std::string pollKey();

    // The end-of-run pause: a short moment, type-ahead thrown away, then one key.
    void waitForKeyPress();

    void discardTypeAhead();

private:
    void editUntilEnter(EditLine& line);
    // The next key; the bells and resizes before it are acted on.
    std::optional<KeyEvent> nextKey();
    void actOn(const KeyInput& input);
    void waitWithCursor(const EditLine& line, bool keyWaiting);

    TextScreen& screen_;
    KeySource& keys_;
    Display& display_;
    StringSpace& strings_;
};

}  // namespace briq
