// What the program takes from common terminfo entries, in both encodings: colours, erases
// in the pen's background, and the wrap after the last column. The table says what the
// entries hold (as infocmp shows them) and what a door's ANSI-BBS terminal adds.

#include <gtest/gtest.h>

#include "host/terminal/paint_setting.hpp"
#include "host/terminal/terminal_capabilities.hpp"

namespace briq {
namespace {

struct Case {
    const char* term;
    bool utf8;
    ColourForm colours;   // without COLORTERM
    bool backgroundErase;
    LastColumn lastColumn;
    bool cornerInPlace;
    bool lineFeedDown;
};

TEST(TerminalCapabilities, ColoursErasesAndTheWrapFollowTheEntry) {
    using enum ColourForm;
    constexpr LastColumn stays = LastColumn::stays;
    constexpr LastColumn wraps = LastColumn::wraps;
    const Case cases[] = {
        // xenl: autowrap on, the page painted with the wrap, the corner written in place
        {"xterm-256color", true, sixteen, true, wraps, true, true},
        {"xterm", true, boldBright, true, wraps, true, true},
        {"screen-256color", true, sixteen, false, wraps, true, true},
        {"screen", true, boldBright, false, wraps, true, true},
        {"tmux-256color", true, sixteen, false, wraps, true, true},
        {"linux", true, boldBright, true, wraps, true, true},
        {"vt100", true, none, false, wraps, true, true},
        // am without xenl and without smam: the wrap at once; the corner by insert
        {"ansi", true, boldBright, false, wraps, false, false},
        // no entry: the ANSI set, autowrap switched off
        {"no-such-terminal", true, sixteen, true, stays, true, false},
        // a door: the ANSI-BBS set whatever the entry, wrapping at once, LF down
        {"xterm-256color", false, boldBright, true, wraps, false, true},
        {"vt100", false, boldBright, true, wraps, false, true},
        {"ansi", false, boldBright, true, wraps, false, true},
        {"no-such-terminal", false, boldBright, true, wraps, false, true},
    };
    for (const Case& c : cases) {
        const TerminalCapabilities caps = capabilitiesFrom(c.utf8 ? "UTF-8" : "ANSI_X3.4-1968", nullptr, c.term);
        const PaintSetting setting = paintSettingFor(caps, {});
        const std::string what = std::string(c.term) + (c.utf8 ? " utf8" : " cp437");
        EXPECT_EQ(setting.dialect.colours, c.colours) << what;
        EXPECT_EQ(setting.backgroundErase, c.backgroundErase) << what;
        EXPECT_EQ(setting.lastColumn, c.lastColumn) << what;
        EXPECT_EQ(setting.cornerInPlace, c.cornerInPlace) << what;
        EXPECT_EQ(setting.moves.lineFeed, c.lineFeedDown) << what;
    }
}

// 24-bit colour where COLORTERM says so, unless the entry rules it out: without colours, or
// GNU screen, which passes only its own palette on.
TEST(TerminalCapabilities, DirectColourUnlessTheEntryRulesItOut) {
    const std::pair<const char*, ColourForm> cases[] = {
        {"xterm-256color", ColourForm::direct},
        {"xterm", ColourForm::direct},
        {"screen-256color", ColourForm::sixteen},
        {"vt100", ColourForm::none},
    };
    for (const auto& [term, form] : cases) {
        const TerminalCapabilities caps = capabilitiesFrom("UTF-8", "truecolor", term);
        EXPECT_EQ(paintSettingFor(caps, {}).dialect.colours, form) << term;
    }
}

}  // namespace
}  // namespace briq
