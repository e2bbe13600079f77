#pragma once
// What the terminal at the other end can show: how glyphs go out (the locale), which ways of
// drawing it has (its terminfo entry, TERM), which colour forms it takes, and its size.

#include <string>

namespace briq {

// The ways of drawing a terminal has, as its terminfo entry names them. The defaults are the
// ANSI set sent when there is no entry to ask; raw code page 437 without an entry takes the
// smaller ANSI-BBS set (see capabilitiesFrom).
struct TerminalWays {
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
    bool autowraps = true;         // am: a glyph in the last column wraps (while autowrap is on)
    bool wrapWaits = false;        // xenl: that wrap waits for the next glyph
    bool backgroundErase = true;   // bce: erases fill with the pen's background, not the
                                   // terminal's own (which need not be black)
    // What a program before may have left set, put back when the page is painted whole; only
    // where the entry names the way, so never without an entry.
    bool scrollRegion = false;     // csr: CSI r, the scrolling region the whole screen again
    bool insertModeOff = false;    // rmir: CSI 4 l, glyphs written over the cells again
};

// How many colours the terminal shows, as its entry's colors says: 16 or more take bright
// foregrounds as 90-97; 8 take them as bold with 30-37; none take no colour at all.
enum class ColourCount { none, eight, sixteen };

struct TerminalCapabilities : TerminalWays {
    bool utf8 = true;          // glyphs as UTF-8; otherwise raw code page 437 bytes
    bool trueColour = false;   // 24-bit SGR with the exact palette; otherwise by `colours`
    ColourCount colours = ColourCount::sixteen;
    std::string term;          // TERM as found; empty when unset
    bool terminfoEntry = false; // the ways come from TERM's terminfo entry
};

struct TerminalSize {
    int rows = 25;
    int columns = 80;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// From the locale's character set name (as nl_langinfo(CODESET) gives it), COLORTERM and
// TERM, whose terminfo entry is read. Any of them may be null. Nothing the entry lacks is
// taken: 24-bit colour needs COLORTERM to say truecolor or 24bit and an entry that does not
// rule it out (fewer than 8 colours, or GNU screen, which passes only its own palette on).
// Without an entry: the ANSI set under UTF-8. Raw code page 437 is a door's, whose caller
// has an ANSI-BBS terminal: cursor addressing and relative moves, SGR in 16 colours (bright
// as bold), erase in line and display in the pen's background, cursor hide and show, and
// what an entry with cursor addressing adds.
// An entry without cursor addressing (dumb) stays without it, and the page is refused.
TerminalCapabilities capabilitiesFrom(const char* codeset, const char* colorterm,
                                      const char* term);

// From this process's environment: the locale that LC_ALL, LC_CTYPE and LANG select, and
// COLORTERM and TERM. The process's own locale is left as it was.
TerminalCapabilities capabilitiesFromEnvironment();

// Whether the page can be drawn at all: it is placed cell by cell.
inline bool canDrawPage(const TerminalCapabilities& caps) { return caps.cursorAddressing; }

}  // namespace briq
