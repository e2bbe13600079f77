#pragma once
// What the terminfo database says about a terminal type: the few capabilities the page is
// drawn with, asked through ncurses' terminfo library. Nothing here writes to a terminal.

#include <optional>
#include <string>

namespace briq {

struct TerminfoEntry {
    std::string names;        // the entry's names line, e.g. "xterm|xterm-debian|..."
    int colours = -1;         // colors#; -1 when the entry has none
    bool cursorAddressing = false;  // cup
    bool relativeMoves = false;     // cuu, cud, cuf and cub, each with a count
    bool columnAddress = false;     // hpa
    bool backspaceLeft = false;     // cub1 is BS
    bool carriageReturn = false;    // cr is CR
    bool lineFeedDown = false;      // cud1 is LF
    bool eraseCharacters = false;   // ech
    bool eraseLine = false;         // el
    bool insertCharacter = false;   // ich1 or ich
    bool cursorVisibility = false;  // civis and cnorm
    bool cursorShape = false;       // Ss (an extended capability)
    bool autowrapControl = false;   // smam and rmam
    bool directColour = false;      // the RGB flag or the older Tc: 24-bit colour said outright
};

// The entry for `term`; none when the name is empty or the database has no such entry.
std::optional<TerminfoEntry> lookUpTerminfo(const std::string& term);

}  // namespace briq
