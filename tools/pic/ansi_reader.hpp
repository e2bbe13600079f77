#pragma once
// Reads ANSI-BBS art: CP437 text with CR LF line ends, the cursor and colour escape sequences
// that art editors save, ending at 0x1A or at the end of the bytes. The top left 80 x 25 cells
// become the picture.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pic/picture_page.hpp"

namespace briq::pic {

struct AnsiOptions {
    bool iceColours = false;            // blink means a bright background
    int width = PicturePage::kColumns;  // text wraps after this column
};

struct ImportedArt {
    PicturePage page;
    std::vector<std::string> warnings;  // what was cut, dropped or ignored
};

// Throws InputError at the offending byte for an escape sequence that is malformed or cut off
// by the end of the art. Offsets count from the first byte of `art`.
ImportedArt readAnsi(std::span<const std::uint8_t> art, const AnsiOptions& options);

}  // namespace briq::pic
