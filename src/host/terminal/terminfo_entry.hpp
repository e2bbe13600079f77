#pragma once
// What the terminfo database says about a terminal type: the few capabilities the page is
// drawn with, asked through ncurses' terminfo library. Nothing here writes to a terminal.

#include <optional>
#include <string>

#include "host/terminal/terminal_capabilities.hpp"

namespace briq {

struct TerminfoEntry {
    std::string names;        // the entry's names line, e.g. "xterm|xterm-debian|..."
    int colours = -1;         // colors#; -1 when the entry has none
    TerminalWays ways;        // each set from the entry, none left at its default
    bool directColour = false;  // the RGB flag or the older Tc: 24-bit colour said outright
};

// The entry for `term`; none when the name is empty or the database has no such entry.
std::optional<TerminfoEntry> lookUpTerminfo(const std::string& term);

}  // namespace briq
