/*
 * Turns a key event into an editing action and a rule for insert mode by looking it up in two
 * constant tables. Characters below 32 index the first table directly, and extended keys are
 * searched by scan code in a list of ranges. The same list decides which extended keys count as
 * recognised, so a row added or removed there changes both the editing and what a polled key
 * reports. Nothing here holds state, so calls may come in any order.
 */
#include "console/key_actions.hpp"

#include <array>

namespace briq {

namespace {

using A = EditAction;
using M = ModeRule;

// Characters 0-31; every code from 32 up is inserted.
constexpr std::array<KeyAction, 32> kControlCharacters{{
    {A::insert, M::kept},         // 0   (only from a redirected input, as 254)
    {A::insert, M::kept},         // 1   Ctrl-A
    {A::wordLeft, M::off},        // 2   Ctrl-B
    {A::breakEntry, M::kept},     // 3   Ctrl-C
    {A::insert, M::kept},         // 4   Ctrl-D
    {A::eraseToEnd, M::off},      // 5   Ctrl-E
    {A::wordRight, M::off},       // 6   Ctrl-F
    {A::bell, M::kept},           // 7   Ctrl-G
    {A::deleteLeft, M::kept},     // 8   Backspace
    {A::tab, M::kept},            // 9   Tab
    {A::nothing, M::off},         // 10  Ctrl-J, Ctrl-Enter
    {A::home, M::off},            // 11  Ctrl-K
    {A::bell, M::kept},           // 12  Ctrl-L
    {A::endOfEntry, M::off},      // 13  Enter
    {A::end, M::off},             // 14  Ctrl-N
    {A::insert, M::kept},         // 15  Ctrl-O
    {A::insert, M::kept},         // 16  Ctrl-P
    {A::insert, M::kept},         // 17  Ctrl-Q
    {A::insertToggle, M::toggled},  // 18  Ctrl-R
    {A::insert, M::kept},         // 19  Ctrl-S
    {A::keyLineToggle, M::kept},  // 20  Ctrl-T
    {A::eraseLine, M::off},       // 21  Ctrl-U
    {A::insert, M::kept},         // 22  Ctrl-V
    {A::insert, M::kept},         // 23  Ctrl-W
    {A::insert, M::kept},         // 24  Ctrl-X
    {A::insert, M::kept},         // 25  Ctrl-Y
    {A::insert, M::kept},         // 26  Ctrl-Z
    {A::eraseLine, M::off},       // 27  Esc
    {A::right, M::off},           // 28  Ctrl-backslash
    {A::left, M::off},            // 29  Ctrl-]
    {A::bell, M::kept},           // 30  Ctrl-^
    {A::bell, M::kept},           // 31  Ctrl-_
}};

// Both ends belong to the range; a single key has first equal to last.
struct ScanRange {
    std::uint8_t first;
    std::uint8_t last;
    KeyAction action;
};

// The size must equal the number of rows. A row left out would become all zeros, which matches
// scan code 0 and means insert with the mode kept. The ranges do not overlap, so their order does
// not affect the result.
constexpr std::array<ScanRange, 26> kExtendedKeys{{
    {scan::home, scan::home, {A::home, M::off}},
    {scan::end, scan::end, {A::end, M::off}},
    {scan::left, scan::left, {A::left, M::off}},
    {scan::right, scan::right, {A::right, M::off}},
    {scan::ctrlLeft, scan::ctrlLeft, {A::wordLeft, M::off}},
    {scan::ctrlRight, scan::ctrlRight, {A::wordRight, M::off}},
    {scan::ctrlEnd, scan::ctrlEnd, {A::eraseToEnd, M::off}},
    {scan::ins, scan::ins, {A::insertToggle, M::toggled}},
    {scan::del, scan::del, {A::deleteHere, M::kept}},
    {scan::f1, scan::f10, {A::nothing, M::kept}},
    {scan::f11, scan::f12, {A::nothing, M::kept}},
    {scan::up, scan::up, {A::bell, M::kept}},
    {scan::down, scan::down, {A::bell, M::kept}},
    {scan::ctrlPgDn, scan::ctrlHome, {A::bell, M::kept}},
    {scan::ctrl2, scan::ctrl2, {A::bell, M::kept}},
    {scan::shiftTab, scan::shiftTab, {A::bell, M::kept}},
    {scan::pgUp, scan::pgUp, {A::bell, M::kept}},
    {scan::pgDn, scan::pgDn, {A::bell, M::kept}},
    {scan::ctrlPrtSc, scan::ctrlPrtSc, {A::bell, M::kept}},
    {scan::ctrlPgUp, scan::ctrlPgUp, {A::bell, M::kept}},
    {scan::shiftF1, scan::altF10, {A::bell, M::kept}},     // Shift-, Ctrl-, Alt-F1 to F10
    {scan::alt1, scan::altEquals, {A::bell, M::kept}},     // Alt-1 to Alt-0, Alt-minus, Alt-equals
    {scan::shiftF11, scan::altF12, {A::bell, M::kept}},    // Shift-, Ctrl-, Alt-F11 and F12
    {scan::altQ, scan::altP, {A::bell, M::kept}},
    {scan::altA, scan::altL, {A::bell, M::kept}},
    {scan::altZ, scan::altM, {A::bell, M::kept}},
}};

// The result points into the constant table and stays valid. Code 5E hex lies between shiftF1 (54)
// and altF10 (71) and gives the bell, while ctrlUp (8D) is in no range and gives null.
const KeyAction* extendedAction(std::uint8_t scanCode) {
    for (const auto& range : kExtendedKeys)
        if (scanCode >= range.first && scanCode <= range.last) return &range.action;
    return nullptr;
}

}  // namespace

KeyAction actionFor(const KeyEvent& key) {
    switch (key.kind) {
        case KeyEvent::Kind::breakKey:
            return {A::breakEntry, M::kept};
        case KeyEvent::Kind::character:
            // The test keeps the index inside the 32 entries. Codes 32 to 255 are inserted,
            // whatever glyph they stand for.
            return key.code < 32 ? kControlCharacters[key.code] : KeyAction{A::insert, M::kept};
        case KeyEvent::Kind::extended:
            break;
    }
    // Extended keys alone get here, as the other two kinds have returned. Their codes must not
    // reach the character table: scan code 0F hex is shiftTab, but character 15 is inserted.
    const KeyAction* action = extendedAction(key.code);
    return action ? *action : KeyAction{A::drop, M::kept};
}

// Being listed is enough, even when the editor merely rings or does nothing: f1 is recognised
// although its action is nothing.
bool isRecognisedExtendedKey(std::uint8_t scanCode) { return extendedAction(scanCode) != nullptr; }

}  // namespace briq
