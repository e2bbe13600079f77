#pragma once
// A lower bound on the bytes any renderer must send to turn one terminal picture into the
// next, worked out from the pictures alone. It knows nothing of how the program renders.
//
// The rules: every cell that looks different is written in row order; a non-blank cell
// costs its glyph's bytes, a run of blanks costs the cheapest of spaces (moving over the
// cells within it that are right already, where that is cheaper), ECH or EL; between
// written cells the cursor takes the shortest of every move the terminal has (CUP with
// omitted parameters, CHA, CUU/CUD/CUF/CUB, CR, LF, BS, or writing correct cells again);
// the pen takes the shortest SGR change, chosen over the whole sequence at once (a blank
// leaves the foreground open); a whole-screen erase is used where it pays. Modes (autowrap,
// cursor visibility and shape) cost their shortest sequence when they change; a change that
// must be painted with the cursor hidden also costs the hide before it and the show after,
// when it writes any cell and the cursor is shown around it. It prices the
// same ways of moving and erasing that the program may use on that terminal (BoundWays), so
// a move the terminal lacks, such as VPA, for which terminfo gives the program no flag here,
// is not counted.
//
// Its assumptions: the terminal's own colours are unknown (a reset leaves a pen that writes
// none of the page's colours, so every cell's colour is set at least once); a reset alone is
// CSI m (3 bytes) and a reset with colours leaves its 0 out, CSI ;34m, as xterm-like and
// ANSI-BBS terminals read an empty parameter as 0; after a glyph in the last column the
// terminal wraps as its entry says (BoundWays::wrap), autowrap being on: with xenl the cursor
// waits there and the next glyph goes to the next row's start, with am alone (and on ANSI-BBS
// terminals) it goes there at once; the last row's wrap is priced as if the cursor stayed; a
// terminal taken over is in its default modes (autowrap on, the cursor shown in its own
// shape); on an entry without bce an erase (ED, EL, ECH) gives the terminal's own background,
// so it is priced only for cells that show that background.
//
// Left out on purpose: HT (tab stops are the user's, not ours), REP (BBS terminals do not
// know it) and empty SGR parameters other than a reset's. Left out because a lower bound
// may be generous: writing correct cells again to move over them is priced whatever the pen,
// an erase of the screen is taken to leave the cursor where it was, and the bottom-right cell
// is priced like any other.

#include <cstddef>
#include <optional>
#include <vector>

#include "terminal_picture.hpp"

namespace briq::bench {

// The ways of moving and erasing the terminal has; the defaults are those of xterm.
struct BoundWays {
    bool relative = true;        // CUU, CUD, CUF, CUB with a count
    bool columnAddress = true;   // CHA
    bool backspace = true;       // BS
    bool carriageReturn = true;  // CR
    bool lineFeed = true;        // LF straight down
    bool eraseCharacters = true; // ECH
    bool eraseLine = true;       // EL
    bool backgroundErase = true; // bce: erases fill with the pen's background, else the own
    // After a glyph in the last column: the cursor stays (no am), waits there for the next
    // glyph, which goes to the next row's start (am with xenl), or goes there at once (am).
    enum class Wrap { stays, waits, atOnce };
    Wrap wrap = Wrap::waits;
};

struct BoundDialect {
    bool utf8 = true;         // glyphs as UTF-8; else one byte each
    bool trueColour = false;  // 38;2 / 48;2 with the palette; else 16-colour SGR
    BoundWays ways;
};

struct BoundParts {
    std::size_t glyphs = 0;  // bytes of the non-blank cells written
    std::size_t blanks = 0;  // spaces, ECH, EL and ED
    std::size_t moves = 0;
    std::size_t colours = 0;
    std::size_t modes = 0;
    std::size_t total() const { return glyphs + blanks + moves + colours + modes; }
};

// The pen: foreground -1..15, background -1..7, blink; one more state for "not known".
inline constexpr int kPenStates = 17 * 9 * 2 + 1;

// The bound's assumptions in one line, for the reports.
inline constexpr const char* kBoundAssumptions =
    "own colours unknown; reset CSI m, with colours CSI ;...m; after column 80 the entry's "
    "wrap (xenl: waits for the next glyph; am alone, and ANSI-BBS: at once), the last row's "
    "priced as if it stayed; modes start at their defaults; without bce erases only to the own "
    "background";

class PaintBound {
public:
    explicit PaintBound(BoundDialect dialect);

    // The terminal now has to show `next`. Returns the bound's total so far.
    std::size_t showNext(const TermPicture& next);

    // The parts of the total so far. The pen path is chosen over the whole sequence, so the
    // colours are what is left of the total after the other parts.
    BoundParts parts() const;

    // The shortest SGR from one pen state to another (-1: impossible), for tests and reports.
    int sgrBytes(int from, int to) const;

    using Costs = std::vector<long>;  // per pen state, the least total to stand there

    struct Place {
        int row;
        int column;
        friend bool operator==(const Place&, const Place&) = default;
    };

private:
    struct Way;  // one way through a change: erase first or not

    Way paint(const TermPicture& next, std::optional<int> eraseBackground) const;
    std::size_t modeBytes(const TermPicture& next, bool paints) const;

    BoundDialect dialect_;
    std::vector<int> sgr_;  // kPenStates x kPenStates
    TermPicture shown_;     // starts all unknown
    std::optional<Place> cursor_;
    std::optional<Place> wrapsTo_;
    Costs costs_;
    BoundParts fixedParts_;  // all but colours
};

}  // namespace briq::bench
