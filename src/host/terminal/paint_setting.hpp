#pragma once
// The ways of drawing one paint may use on a terminal of a size, worked out from what the
// terminal's entry says it can do.

#include <cstdint>
#include <optional>

#include "host/terminal/terminal_capabilities.hpp"
#include "host/terminal/terminal_moves.hpp"
#include "host/terminal/terminal_pen.hpp"

namespace briq {

// Where the cursor is after a glyph written in the terminal's last column.
enum class LastColumn : std::uint8_t {
    stays,  // autowrap is off, or the terminal never wraps: on the glyph
    wraps,  // the next glyph goes to the next row's start; where the cursor is meanwhile
            // (waiting there, or gone on at once) no move relies on
};

struct PaintSetting {
    TerminalSize size;
    bool utf8;
    LastColumn lastColumn;
    PenDialect dialect;
    MoveWays moves;
    bool eraseCharacters;  // ECH
    bool eraseLine;        // EL
    // Erases fill with the pen's background (bce); otherwise with the terminal's own, so an
    // erase can only serve cells that show the terminal's own background.
    bool backgroundErase;
    bool insertCharacter;  // ICH, for the bottom-right cell
    // The bottom-right cell may be written in place: autowrap is off, or the wrap waits for
    // a next glyph (xenl) that never comes.
    bool cornerInPlace;
    // Where the cursor must stand after the paint, if anywhere: the last blanks of a paint
    // are erased or written, whichever leaves the shorter way there.
    std::optional<CursorPlace> finalCursor;

    // Whether an erase may give cells of this background.
    bool mayEraseTo(int background) const {
        return backgroundErase || background == Pen::kOwnColour;
    }
};

PaintSetting paintSettingFor(const TerminalCapabilities& capabilities, TerminalSize size);

// How the renderer sets autowrap when it takes the terminal over. Where the wrap waits for
// the next glyph (xenl), autowrap is switched on, so that the page can be painted with it;
// elsewhere, where it can be, off, so that the last column never wraps. Never as a door,
// whose caller's terminal wraps whatever it is told.
bool switchesAutowrapOff(const TerminalCapabilities& capabilities);
bool switchesAutowrapOn(const TerminalCapabilities& capabilities);

// How the terminal is sent colours: 24-bit where allowed, else by its entry's colours; raw
// code page 437 (a door's ANSI-BBS terminal) takes bright foregrounds as bold.
PenDialect penDialectFor(const TerminalCapabilities& capabilities);

}  // namespace briq
