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

struct ScanRange {
    std::uint8_t first;
    std::uint8_t last;
    KeyAction action;
};

constexpr std::array<ScanRange, 26> kExtendedKeys{{
    {0x47, 0x47, {A::home, M::off}},           // Home
    {0x4F, 0x4F, {A::end, M::off}},            // End
    {0x4B, 0x4B, {A::left, M::off}},           // Left
    {0x4D, 0x4D, {A::right, M::off}},          // Right
    {0x73, 0x73, {A::wordLeft, M::off}},       // Ctrl-Left
    {0x74, 0x74, {A::wordRight, M::off}},      // Ctrl-Right
    {0x75, 0x75, {A::eraseToEnd, M::off}},     // Ctrl-End
    {0x52, 0x52, {A::insertToggle, M::toggled}},  // Ins
    {0x53, 0x53, {A::deleteHere, M::kept}},    // Del
    {0x3B, 0x44, {A::nothing, M::kept}},       // F1-F10
    {0x85, 0x86, {A::nothing, M::kept}},       // F11, F12
    {0x48, 0x48, {A::bell, M::kept}},          // Up
    {0x50, 0x50, {A::bell, M::kept}},          // Down
    {0x76, 0x77, {A::bell, M::kept}},          // Ctrl-PgDn, Ctrl-Home
    {0x03, 0x03, {A::bell, M::kept}},          // Ctrl-2
    {0x0F, 0x0F, {A::bell, M::kept}},          // Shift-Tab
    {0x49, 0x49, {A::bell, M::kept}},          // PgUp
    {0x51, 0x51, {A::bell, M::kept}},          // PgDn
    {0x72, 0x72, {A::bell, M::kept}},          // Ctrl-PrtSc
    {0x84, 0x84, {A::bell, M::kept}},          // Ctrl-PgUp
    {0x54, 0x71, {A::bell, M::kept}},          // Shift-, Ctrl-, Alt-F1 to F10
    {0x78, 0x83, {A::bell, M::kept}},          // Alt-1 to Alt-0, Alt-minus, Alt-equals
    {0x87, 0x8C, {A::bell, M::kept}},          // Shift-, Ctrl-, Alt-F11 and F12
    {0x10, 0x19, {A::bell, M::kept}},          // Alt-Q to Alt-P
    {0x1E, 0x26, {A::bell, M::kept}},          // Alt-A to Alt-L
    {0x2C, 0x32, {A::bell, M::kept}},          // Alt-Z to Alt-M
}};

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
            return key.code < 32 ? kControlCharacters[key.code] : KeyAction{A::insert, M::kept};
        case KeyEvent::Kind::extended:
            break;
    }
    const KeyAction* action = extendedAction(key.code);
    return action ? *action : KeyAction{A::drop, M::kept};
}

bool isRecognisedExtendedKey(std::uint8_t scanCode) { return extendedAction(scanCode) != nullptr; }

}  // namespace briq
