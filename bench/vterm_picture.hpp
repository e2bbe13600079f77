#pragma once
// What the emulator at the other end of a run shows, as a picture a bound can be worked out
// for: the glyphs, the colours back in palette numbers, the cursor and the modes.

#include "support/vterm_screen.hpp"
#include "terminal_picture.hpp"

namespace briq::bench {

// `boldIsBright`: a bold cell with a colour 0-7 shows as 8-15 (the ANSI-BBS convention).
TermPicture pictureOfTerminal(const testing::VtermScreen& terminal, bool boldIsBright);

}  // namespace briq::bench
