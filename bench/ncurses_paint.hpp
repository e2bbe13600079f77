#pragma once
// ncurses painting a picture, as a program written with it would: one colour pair per
// attribute, every cell added with its glyph, one refresh. The bytes it sends are counted.

#include <cstddef>
#include <optional>
#include <string>

#include "terminal_picture.hpp"

namespace briq::bench {

struct NcursesSetup {
    std::string term;           // terminfo entry, e.g. xterm-256color
    std::string terminfoDir;    // if set, looked in first (an entry edited for the run)
    bool utf8Glyphs = true;     // else each glyph stands in as one printable byte
    bool brightAsBold = false;  // 8-colour entries: bright foregrounds as bold
};

// Paints the picture on ncurses' current screen and refreshes it.
void paintWithNcurses(const TermPicture& picture, const NcursesSetup& setup);

// The bytes of the first refresh that shows the picture (its own set-up included), or 0 when
// ncurses could not start on that entry.
std::size_t ncursesPaintBytes(const TermPicture& picture, const NcursesSetup& setup);

// A picture handed to the ncurses program: written by the benchmark, read back by it.
bool writePicture(const TermPicture& picture, const std::string& path);
std::optional<TermPicture> readPicture(const std::string& path);

// A copy of a terminfo entry without its repeat capability, in a directory of its own, for
// terminals that do not know REP (most BBS terminals). Empty when infocmp or tic failed.
std::string entryWithoutRepeat(const std::string& term, const std::string& directory);

}  // namespace briq::bench
