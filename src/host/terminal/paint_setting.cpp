#include "host/terminal/paint_setting.hpp"

namespace briq {

PenDialect penDialectFor(const TerminalCapabilities& caps) {
    ColourForm form = ColourForm::sixteen;
    if (caps.trueColour) form = ColourForm::direct;
    else if (!caps.utf8 || caps.colours == ColourCount::eight) form = ColourForm::boldBright;
    else if (caps.colours == ColourCount::none) form = ColourForm::none;
    return PenDialect{form, caps.utf8};
}

bool switchesAutowrapOff(const TerminalCapabilities& caps) {
    return caps.autowrapControl && caps.utf8 && !(caps.autowraps && caps.wrapWaits);
}

bool switchesAutowrapOn(const TerminalCapabilities& caps) {
    return caps.autowrapControl && caps.utf8 && caps.autowraps && caps.wrapWaits;
}

PaintSetting paintSettingFor(const TerminalCapabilities& caps, TerminalSize size) {
    // LF is straight down (raw mode has output processing off): it is sent only from a
    // cursor whose place is known, never from one that may be waiting to wrap.
    const MoveWays moves = moveWaysOf(caps);
    const bool stays = switchesAutowrapOff(caps) || !caps.autowraps;
    return PaintSetting{size,
                        caps.utf8,
                        stays ? LastColumn::stays : LastColumn::wraps,
                        penDialectFor(caps),
                        moves,
                        caps.eraseCharacters,
                        caps.eraseLine,
                        caps.backgroundErase,
                        caps.insertCharacter,
                        stays || caps.wrapWaits,
                        std::nullopt};
}

}  // namespace briq
