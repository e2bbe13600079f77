#pragma once
// What the terminal at the other end can show, as the environment tells it: how glyphs go
// out, which colour forms it takes, and its size.

#include <string>

namespace briq {

struct TerminalCapabilities {
    bool utf8 = true;          // glyphs as UTF-8; otherwise raw code page 437 bytes
    bool trueColour = false;   // 24-bit SGR with the exact palette; otherwise 16-colour SGR
    std::string term = "ansi"; // TERM; unset or empty counts as ANSI

    // The ways of drawing the terminal has, as its terminfo entry names them. The defaults
    // are the ANSI set sent when there is no entry to ask.
    bool cursorAddressing = true;  // cup: CSI row;col H
    bool relativeMoves = true;     // cuu, cud, cuf, cub with a count: CSI n A/B/C/D
    bool columnAddress = true;     // hpa: CSI n G
    bool backspaceLeft = false;    // cub1 is BS: one column left in one byte
    bool carriageReturn = false;   // cr is CR: to column 1 in one byte
    bool lineFeedDown = false;     // cud1 is LF: one row down in one byte (output processing off)
    bool eraseCharacters = true;   // ech: CSI n X
    bool eraseLine = true;         // el: CSI K
    bool insertCharacter = true;   // ich1 or ich: CSI @
    bool cursorVisibility = true;  // civis and cnorm: CSI ?25 l/h
    bool cursorShape = true;       // Ss and Se: CSI n SP q
    bool autowrapControl = true;   // rmam and smam: CSI ?7 l/h
};

struct TerminalSize {
    int rows = 25;
    int columns = 80;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// From the locale's character set name (as nl_langinfo(CODESET) gives it), COLORTERM and
// TERM. Any of them may be null.
TerminalCapabilities capabilitiesFrom(const char* codeset, const char* colorterm,
                                      const char* term);

// From this process's environment: the locale that LC_ALL, LC_CTYPE and LANG select, and
// COLORTERM and TERM. The process's own locale is left as it was.
TerminalCapabilities capabilitiesFromEnvironment();

}  // namespace briq
