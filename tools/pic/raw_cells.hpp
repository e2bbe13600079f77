#pragma once
// Art stored as cells, character and attribute pairs in row order (.BIN and XBin): the cells
// go onto the page row by row, and what the page cannot hold is cut and told.

#include <cstdint>
#include <string>
#include <vector>

#include "pic/ansi_reader.hpp"
#include "pic/art_canvas.hpp"

namespace briq::pic {

class RawCells {
public:
    // `width`: cells a row. In iCE colours attribute bit 7 means a bright background instead
    // of blink; the page has no such background, so the cell keeps the dark one.
    RawCells(int width, bool iceColours) : canvas_(width), iceColours_(iceColours) {}

    void put(std::uint8_t character, std::uint8_t attribute);

    // The page, with `warnings` and then the warnings about what was cut or lost.
    ImportedArt finish(std::vector<std::string> warnings) const;

private:
    ArtCanvas canvas_;
    bool iceColours_;
    int brightBackgrounds_ = 0;
};

}  // namespace briq::pic
