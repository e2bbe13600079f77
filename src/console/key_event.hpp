#pragma once
// One key press as the keyboard delivers it: a character, an extended key, or the break key;
// and what a key source hands over besides keys.

#include <cstdint>

namespace briq {

struct KeyEvent {
    enum class Kind : std::uint8_t { character, extended, breakKey };

    Kind kind = Kind::character;
    std::uint8_t code = 0;  // the code page 437 character, or the PC scan code

    static constexpr KeyEvent character(std::uint8_t c) { return {Kind::character, c}; }
    static constexpr KeyEvent extended(std::uint8_t scan) { return {Kind::extended, scan}; }
    static constexpr KeyEvent breakKey() { return {Kind::breakKey, 0}; }

    bool isExtended() const { return kind == Kind::extended; }

    friend constexpr bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// What a key source hands the keyboard: a key, or an event the keyboard acts on itself.
struct KeyInput {
    enum class Kind : std::uint8_t {
        key,
        bell,    // a typed character code page 437 lacks, dropped; or the idle limit's warning
        resize,  // the terminal changed its size, or was given back and taken again
    };

    Kind kind = Kind::key;
    KeyEvent key{};  // for a key

    static constexpr KeyInput of(KeyEvent key) { return {Kind::key, key}; }
    static constexpr KeyInput bell() { return {Kind::bell, {}}; }
    static constexpr KeyInput resize() { return {Kind::resize, {}}; }

    friend constexpr bool operator==(const KeyInput&, const KeyInput&) = default;
};

// PC scan codes of the extended keys, the one list of them: the line editor's key table and
// the decoder's sequences both name them from here.
namespace scan {
inline constexpr std::uint8_t ctrl2 = 0x03, shiftTab = 0x0F;
// Alt with a letter or a digit: each row of the keyboard numbered on from its first key.
inline constexpr std::uint8_t altQ = 0x10, altP = 0x19, altA = 0x1E, altL = 0x26, altZ = 0x2C,
                              altM = 0x32;
inline constexpr std::uint8_t alt1 = 0x78, alt0 = 0x81, altMinus = 0x82, altEquals = 0x83;
// F1 to F10, alone and with Shift, Ctrl or Alt: each numbered on from its F1.
inline constexpr std::uint8_t f1 = 0x3B, f10 = 0x44, shiftF1 = 0x54, ctrlF1 = 0x5E,
                              altF1 = 0x68, altF10 = 0x71;
inline constexpr std::uint8_t f11 = 0x85, f12 = 0x86, shiftF11 = 0x87, shiftF12 = 0x88,
                              ctrlF11 = 0x89, ctrlF12 = 0x8A, altF11 = 0x8B, altF12 = 0x8C;
// The cursor block, alone and with Ctrl or Alt (with Shift it gives the plain codes).
inline constexpr std::uint8_t home = 0x47, up = 0x48, pgUp = 0x49, left = 0x4B, right = 0x4D,
                              end = 0x4F, down = 0x50, pgDn = 0x51, ins = 0x52, del = 0x53;
inline constexpr std::uint8_t ctrlPrtSc = 0x72, ctrlLeft = 0x73, ctrlRight = 0x74,
                              ctrlEnd = 0x75, ctrlPgDn = 0x76, ctrlHome = 0x77, ctrlPgUp = 0x84,
                              ctrlUp = 0x8D, ctrlDown = 0x91, ctrlIns = 0x92, ctrlDel = 0x93;
inline constexpr std::uint8_t altHome = 0x97, altUp = 0x98, altPgUp = 0x99, altLeft = 0x9B,
                              altRight = 0x9D, altEnd = 0x9F, altDown = 0xA0, altPgDn = 0xA1,
                              altIns = 0xA2, altDel = 0xA3;
}  // namespace scan

}  // namespace briq
