// The bound worked out by hand for a few small changes, so that a fault in it cannot pass
// for a good figure. Run before the benchmarks; a wrong bound stops them.

#include <cstdio>

#include "paint_bound.hpp"

namespace {

using namespace briq::bench;

int penState(int foreground, int background) { return ((foreground + 1) * 9 + background + 1) * 2; }

int failures = 0;

void expect(const char* what, std::size_t got, std::size_t want) {
    if (got == want) return;
    std::printf("paint bound check: %s: %zu, by hand %zu\n", what, got, want);
    ++failures;
}

}  // namespace

int main() {
    PaintBound bound(BoundDialect{true, false});
    TermPicture page;
    for (TermCell& cell : page.cells) cell = TermCell{U' ', 7, 0, false};
    page.at(1, 1) = TermCell{U'A', 7, 0, false};
    page.modes = TermModes{0, -1, 0};
    // ?7l (5), ?25l (6), [;37;40m (9), [2J (4), [H (3), A
    expect("taking over, one glyph", bound.showNext(page), 28);
    page.at(1, 2) = TermCell{U'B', 7, 0, false};
    page.modes = TermModes{1, 1, 0};
    page.cursorRow = 1;
    page.cursorColumn = 3;
    // B, [4 q (5), ?25h (6)
    expect("typed glyph, cursor shown", bound.showNext(page), 40);
    page.at(1, 3) = TermCell{U'C', 15, 0, false};
    page.cursorColumn = 4;
    // [97m (5), C
    expect("a brighter glyph", bound.showNext(page), 46);
    page.at(10, 40) = TermCell{U'D', 15, 0, false};
    page.cursorRow = 10;
    page.cursorColumn = 41;
    // [10;40H (8) beats [9B[36C (9); D
    expect("a glyph far away", bound.showNext(page), 55);
    for (int column = 1; column <= 80; ++column) page.at(20, column) = TermCell{U' ', 7, 4, false};
    // [20H (5), [41m (5), [K (3), [10;41H (8)
    expect("a red row", bound.showNext(page), 76);
    page.at(10, 40) = TermCell{U'\u2580', 15, 4, false};
    // BS (1), the glyph (3): the pen is on 97;41 already and the cursor ends where it was
    expect("a UTF-8 glyph left of the cursor", bound.showNext(page), 80);
    page.at(23, 1) = TermCell{U'P', 15, 4, false};
    page.paintedWithCursorHidden = true;
    // ?25l (6), [23H (5), P, [10;41H (8), ?25h (6): the form's printing hides the cursor
    expect("a prompt behind the hidden cursor", bound.showNext(page), 106);
    // Nothing written: no reason to hide it
    expect("no change behind the hidden cursor", bound.showNext(page), 106);

    PaintBound bbs(BoundDialect{false, false});
    expect("ANSI-BBS bright to dark needs a reset", static_cast<std::size_t>(bbs.sgrBytes(penState(15, 0), penState(7, 0))), 9);
    expect("ANSI-BBS dark to bright is bold", static_cast<std::size_t>(bbs.sgrBytes(penState(7, 0), penState(15, 0))), 4);

    // A glyph in the last column, then one at the next row's start: the wrap of the entry
    // puts the cursor there, or CR LF must. ?25l (6), [;37;40m (9), [2J (4), [;80H (6), A, B.
    const std::pair<const char*, BoundWays::Wrap> wraps[] = {
        {"no wrap: CR LF between", BoundWays::Wrap::stays},
        {"a wrap that waits", BoundWays::Wrap::waits},
        {"a wrap at once", BoundWays::Wrap::atOnce},
    };
    for (const auto& [what, wrap] : wraps) {
        BoundWays ways;
        ways.wrap = wrap;
        PaintBound wrapping(BoundDialect{true, false, ways});
        TermPicture two;
        for (TermCell& cell : two.cells) cell = TermCell{U' ', 7, 0, false};
        two.at(1, 80) = TermCell{U'A', 7, 0, false};
        two.at(2, 1) = TermCell{U'B', 7, 0, false};
        two.modes = TermModes{0, -1, 1};
        expect(what, wrapping.showNext(two), wrap == BoundWays::Wrap::stays ? 29 : 27);
    }
    if (failures == 0) std::printf("paint bound check: all cases agree with the hand count\n");
    return failures == 0 ? 0 : 1;
}
