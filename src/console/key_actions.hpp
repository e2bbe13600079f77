#pragma once
// What each key does in the line editor, as a table: the action and its effect on insertMode.

#include "console/key_event.hpp"

namespace briq {

enum class EditAction {
    insert,         // the character joins the text
    home,
    end,
    left,
    right,          // at the end of the text a blank is added instead
    wordLeft,
    wordRight,
    deleteLeft,
    deleteHere,
    eraseToEnd,
    eraseLine,
    tab,
    insertToggle,
    keyLineToggle,
    endOfEntry,
    bell,
    nothing,
    breakEntry,
    drop,           // an extended key the keyboard does not know: dropped when read
};

enum class ModeRule { kept, off, toggled };

struct KeyAction {
    EditAction action;
    ModeRule mode;
};

KeyAction actionFor(const KeyEvent& key);

// Extended keys that the editor knows, and that pollKey reports as the bytes 0 and the code.
bool isRecognisedExtendedKey(std::uint8_t scanCode);

}  // namespace briq
