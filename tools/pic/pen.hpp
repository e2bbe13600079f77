#pragma once
// The colour state that ANSI art sets with SGR sequences, and the attribute byte it gives.

#include <cstdint>

namespace briq::pic {

struct Pen {
    int foreground = 7;  // PC colour 0-7; bold adds 8
    int background = 0;  // PC colour 0-7; blink adds 8 in iCE colours
    bool bold = false;
    bool blink = false;
};

// Applies one SGR parameter. False for a parameter that ANSI art has no use for; the pen is
// then unchanged.
bool applySgr(Pen& pen, int parameter);

// The attribute byte of the colour text page. In iCE colours blink stands for a bright
// background, which the page cannot show: the cell then gets the dark background of the same
// hue and `brightBackgroundLost` is set.
std::uint8_t attributeOf(const Pen& pen, bool iceColours, bool& brightBackgroundLost);

}  // namespace briq::pic
