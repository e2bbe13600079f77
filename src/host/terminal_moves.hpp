#pragma once
// The shortest cursor move between two places of the terminal.

#include <optional>
#include <string>

namespace briq {

struct CursorPlace {
    int row = 1;     // from 1
    int column = 1;  // from 1
    friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
};

// The shortest sequence from `from` (unknown: only an absolute move will do) to `to`.
// Empty when the cursor is there already. Uses CUP, CUU/CUD/CUF/CUB and CR; LF only right
// after CR, so a terminal that takes LF as a new line ends up in the same place. Never
// scrolls: every move stays within the rows it is given.
std::string cursorMove(const std::optional<CursorPlace>& from, CursorPlace to);

}  // namespace briq
