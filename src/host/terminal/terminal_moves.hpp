#pragma once
// The shortest cursor move between two places of the terminal, by the ways it has.

#include <optional>
#include <string>

#include "host/terminal/terminal_capabilities.hpp"

namespace briq {

struct CursorPlace {
    int row = 1;     // from 1
    int column = 1;  // from 1
    friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
};

// The ways of moving a terminal has. LF counts as straight down because the terminal is in
// raw mode (no output processing), and a move starts only from a cursor whose place is
// known, never from one that may be waiting to wrap.
struct MoveWays {
    bool absolute = true;        // CUP
    bool relative = true;        // CUU, CUD, CUF, CUB with a count
    bool columnAddress = false;  // CHA
    bool backspace = false;      // BS: one column left
    bool carriageReturn = false; // CR: to column 1
    bool lineFeed = false;       // LF: one row down
};

MoveWays moveWaysOf(const TerminalCapabilities& capabilities);

// The shortest sequence from `from` (unknown: only an absolute move will do) to `to`.
// Empty when the cursor is there already. Never scrolls: every move stays within the rows
// it is given, and LF is never sent from the last row.
std::string cursorMove(const std::optional<CursorPlace>& from, CursorPlace to,
                       const MoveWays& ways = {});

}  // namespace briq
