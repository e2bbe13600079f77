#include "host/terminal/paint_setting.hpp"

namespace briq {

PenDialect penDialectFor(const TerminalCapabilities& caps) {
    ColourForm form = ColourForm::sixteen;
    if (caps.trueColour) form = ColourForm::direct;
    else if (!caps.utf8 || caps.colours == ColourCount::eight) form = ColourForm::boldBright;
    else if (caps.colours == ColourCount::none) form = ColourForm::none;
    return PenDialect{form, caps.utf8};
}

PaintSetting paintSettingFor(const TerminalCapabilities& caps, TerminalSize size) {
    MoveWays moves = moveWaysOf(caps);
    // LF is straight down only while autowrap is off (and raw mode has output processing
    // off): with autowrap on, a cursor parked after the last column may take it as a wrap.
    moves.lineFeed = moves.lineFeed && caps.autowrapControl;
    const bool stays = caps.utf8 && (caps.autowrapControl || !caps.autowraps);
    return PaintSetting{size,
                        caps.utf8,
                        stays ? LastColumn::stays : LastColumn::unknown,
                        penDialectFor(caps),
                        moves,
                        caps.eraseCharacters,
                        caps.eraseLine,
                        caps.backgroundErase,
                        caps.insertCharacter,
                        std::nullopt};
}

}  // namespace briq
