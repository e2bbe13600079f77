/*
 * Turns SGR parameters into changes of a pen, and a pen into a text cell's attribute byte.
 * applySgr finds the parameter in a table of number ranges and runs that range's change;
 * attributeOf packs the result. The caller keeps the pen between calls.
 */
#include "pic/pen.hpp"

#include <array>

namespace briq::pic {

namespace {

// ANSI numbers its colours red first; the PC attribute has blue in bit 0.
constexpr std::array<int, 8> kPcColourOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

struct SgrRule {
    int first;
    int last;
    void (*apply)(Pen&, int parameter);
};

// No ranges overlap, and each colour range spans eight numbers, which keeps the index within 0 to
// 7.
constexpr SgrRule kSgrRules[] = {
    {0, 0, [](Pen& p, int) { p = Pen{}; }},
    {1, 1, [](Pen& p, int) { p.bold = true; }},
    {5, 6, [](Pen& p, int) { p.blink = true; }},  // slow and rapid blink alike
    {21, 22, [](Pen& p, int) { p.bold = false; }},
    {25, 25, [](Pen& p, int) { p.blink = false; }},
    {30, 37, [](Pen& p, int n) { p.foreground = kPcColourOfAnsi[n - 30]; }},
    {39, 39, [](Pen& p, int) { p.foreground = 7; }},
    {40, 47, [](Pen& p, int n) { p.background = kPcColourOfAnsi[n - 40]; }},
    {49, 49, [](Pen& p, int) { p.background = 0; }},
};

}  // namespace

bool applySgr(Pen& pen, int parameter) {
    for (const SgrRule& rule : kSgrRules) {
        if (parameter >= rule.first && parameter <= rule.last) {
            rule.apply(pen, parameter);
            return true;
        }
    }
    return false;
}

std::uint8_t attributeOf(const Pen& pen, bool iceColours, bool& brightBackgroundLost) {
    // Bold 6 on 1 gives 6 + 8 + 16 = 30, or 1EH; at most 127, which leaves bit 7 for blink.
    int attribute = pen.foreground + (pen.bold ? 8 : 0) + 16 * pen.background;
    brightBackgroundLost = pen.blink && iceColours;
    if (pen.blink && !iceColours) attribute |= 0x80;
    return static_cast<std::uint8_t>(attribute);
}

}  // namespace briq::pic
