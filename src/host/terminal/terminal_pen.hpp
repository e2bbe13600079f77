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

struct PenDialect {
    bool trueColour = false;  // 38;2;r;g;b with the exact palette
    bool utf8 = true;         // a modern terminal: 90-97 and 25; else the ANSI-BBS forms
};

struct PenChange {
    std::string sgr;  // empty when the pen already fulfils the wish
    Pen pen;          // the pen afterwards
};

// The shortest SGR from `from` (unknown: nothing can be assumed, so it starts with a reset)
// to a pen that fulfils `wish`.
PenChange changePen(const std::optional<Pen>& from, const PenWish& wish, PenDialect dialect);

}  // namespace briq
