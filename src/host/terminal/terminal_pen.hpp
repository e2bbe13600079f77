#pragma once
// The colours the terminal writes with, and the shortest SGR sequence that changes them.

#include <cstdint>
#include <optional>
#include <string>

namespace briq {

struct Pen {
    static constexpr int kOwnColour = -1;  // the terminal's own colour, as after a reset
    int foreground = kOwnColour;           // palette number 0-15
    int background = kOwnColour;           // palette number 0-7
    bool blink = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// The pen that writes a cell of this attribute.
Pen penOf(std::uint8_t attribute);


// What a cell needs of the pen. A blank shows only its background, so its foreground and
// blink are left open and the pen keeps what it has.
struct PenWish {
    std::optional<int> foreground;
    int background = 0;
    std::optional<bool> blink;
};

PenWish wishFor(const Pen& pen, bool blank);
bool fulfils(const Pen& pen, const PenWish& wish);

// How colours are written: 38;2;r;g;b with the exact palette; 16 colours with bright
// foregrounds as 90-97; 8 colours with bright foregrounds as bold and 30-37 (also the
// ANSI-BBS form, where dark grey is 1;30); or no colour at all, every cell in the
// terminal's own colours.
enum class ColourForm : std::uint8_t { direct, sixteen, boldBright, none };

struct PenDialect {
    ColourForm colours = ColourForm::sixteen;
    bool modern = true;  // takes 25 for blink off; ANSI-BBS terminals know only a reset
};

// The pen a cell of this attribute is shown with in a dialect: without colours, the
// terminal's own.
Pen shownPenOf(std::uint8_t attribute, PenDialect dialect);

struct PenChange {
    std::string sgr;  // empty when the pen already fulfils the wish
    Pen pen;          // the pen afterwards
};

// The shortest SGR from `from` (unknown: nothing can be assumed, so it starts with a reset)
// to a pen that fulfils `wish`. A reset with colours leaves its 0 out (CSI ;34m), as every
// terminal that reads these sequences takes an empty parameter for its default.
PenChange changePen(const std::optional<Pen>& from, const PenWish& wish, PenDialect dialect);

}  // namespace briq
