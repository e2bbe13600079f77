// Whatever a cell holds, the bytes sent to the terminal hold no control but the renderer's
// own: its escape sequences, CR, LF and (where the terminal has it) BS as cursor moves, BEL
// for a rung bell. A data byte that
// slipped through as NUL, BS, HT, LF, CR or ESC would move the cursor or start a sequence
// on the user's terminal, and a BEL would ring it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/utf8.hpp"
#include "host/terminal/terminal_glyphs.hpp"
#include "page_mirror.hpp"

namespace briq::testing {
namespace {

// Every sequence the renderer may choose: modes, cursor shape, colours, moves, erases and the
// blank insert. (A regular expression says the same, but too slowly for a million checks.)
bool ownSequence(std::string_view s) {
    if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[') return false;
    const std::string_view body = s.substr(2);
    for (std::string_view mode : {"?7h", "?7l", "?25h", "?25l", "0 q", "2 q", "4 q"})
        if (body == mode) return true;
    if (std::string_view("mHABCDGJKX@").find(body.back()) == std::string_view::npos) return false;
    for (char c : body.substr(0, body.size() - 1))
        if (!((c >= '0' && c <= '9') || c == ';')) return false;
    return true;
}

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

struct StreamCheck {
    std::string faults;
    int dataGlyphs = 0;  // glyphs that show the data byte (not blanks)
    int bells = 0;
};

// Splits the stream into the renderer's own tokens and glyphs; every glyph must be the data
// byte's or a blank.
StreamCheck check(std::string_view bytes, bool utf8, std::uint8_t data, bool backspaceMoves = false) {
    StreamCheck result;
    const char32_t dataGlyph = sentGlyph(data, utf8);
    auto fault = [&](std::size_t at, const std::string& what) {
        if (result.faults.size() < 400) result.faults += " at " + std::to_string(at) + ": " + what + ";";
    };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            std::size_t end = i + 1;
            if (end < bytes.size() && bytes[end] == '[') {
                ++end;
                while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
                       static_cast<unsigned char>(bytes[end]) <= 0x3F)
                    ++end;
                ++end;  // the final byte
            }
            const std::string sequence(bytes.substr(i, end - i));
            if (!ownSequence(sequence)) fault(i, "foreign sequence ESC" + sequence.substr(1));
            i = end;
            continue;
        }
        if (b == '\r' || b == '\n' || (backspaceMoves && b == '\b')) {  // cursor moves
            ++i;
            continue;
        }
        if (b == 0x07) {
            ++result.bells;
            ++i;
            continue;
        }
        char32_t glyph = b;
        std::size_t length = 1;
        if (utf8 && b >= 0x80) {
            const utf8::Decoded sent = utf8::decodeFront(bytes.substr(i));
            if (sent.fault != utf8::Fault::none) {
                fault(i, "broken UTF-8");
                ++i;
                continue;
            }
            glyph = sent.codePoint;
            length = sent.length;
            if (glyph >= 0x80 && glyph <= 0x9F) fault(i, "C1 control " + hex(glyph));
        } else if (b < 0x20 || b == 0x7F) {
            // Raw CP437 shows these as glyphs on BBS terminals, except the ones they act on;
            // under UTF-8 no control may stand for a glyph at all.
            if (utf8 || b == 0x00 || b == 0x08 || b == 0x09) fault(i, "raw control " + hex(b));
        }
        if (glyph == dataGlyph && glyph != U' ') {
            ++result.dataGlyphs;
        } else if (glyph != U' ') {
            fault(i, "glyph " + hex(glyph) + " that no cell holds");
        }
        i += length;
    }
    return result;
}

int visibleCells(std::uint8_t data, bool utf8, int cells) {
    return sentGlyph(data, utf8) == U' ' ? 0 : cells;
}

// The check itself must see a slipped control, or the property below proves nothing.
TEST(ControlBytesCheck, SeesWhatDoesNotBelong) {
    struct Case {
        std::string_view bytes;
        bool utf8;
        std::uint8_t data;
        bool clean;
    };
    const Case cases[] = {
        {"\x1b[12;40H\x1b[0;1;34mAA\r\n\x1b[?25h\x1b[4 q", true, 'A', true},
        {"A\x1b[5SA", true, 'A', false},        // a sequence it never sends (a scroll)
        {"A\x1b]0;title\x07", true, 'A', false}, // not even a CSI
        {"\x01", true, 0x01, false},             // a raw control under UTF-8
        {"\xE2\x98\xBA", true, 0x01, true},       // the smiley as UTF-8
        {"\xC2\x9B", true, 0x9B, false},          // a C1 control as a glyph
        {"\x09", false, 0x09, false},            // HT from data in raw CP437
        {"\x6F", false, 0x09, true},             // its look-alike
        {"B", false, 'A', false},                // a glyph no cell holds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check(c.bytes, c.utf8, c.data).faults.empty(), c.clean)
            << ::testing::PrintToString(std::string(c.bytes));
    }
    EXPECT_EQ(check("\x07\x07", true, 'A').bells, 2);  // a slipped BEL shows as a bell too many
}

class ControlBytes : public ::testing::TestWithParam<Dialect> {};

TEST_P(ControlBytes, NoDataByteReachesTheTerminalAsAControl) {
    const Dialect dialect = GetParam();
    // A slipped data byte 8 would still be caught: it would not count as the data's glyph.
    const bool backspaceMoves = dialect.capabilities().backspaceLeft;
    for (int value = 0; value < 256; ++value) {
        const auto data = static_cast<std::uint8_t>(value);
        SCOPED_TRACE("byte " + hex(data));
        PageMirror mirror(dialect);

        // The whole page of it, under every attribute (one per run of cells, so that colour
        // changes stand between glyphs without costing a sequence per cell).
        mirror.screen.clear();
        std::vector<std::uint8_t> page(TextScreen::kPageBytes);
        for (std::size_t i = 0; i < page.size(); i += 2) {
            page[i] = data;
            page[i + 1] = static_cast<std::uint8_t>((i / 2 / 7 * 13) % 256);
        }
        mirror.screen.storeBytes(0, page);
        StreamCheck stored = check(mirror.present(), dialect.utf8, data, backspaceMoves);
        EXPECT_EQ(stored.faults, "");
        EXPECT_EQ(stored.bells, 0);
        EXPECT_GE(stored.dataGlyphs, visibleCells(data, dialect.utf8, 2000));
        ASSERT_TRUE(mirror.mirrors());

        // Typed into an answer, at the edges too, with a bell rung on the way.
        mirror.screen.clear();
        mirror.present();
        const std::pair<int, int> places[] = {{1, 1}, {12, 40}, {1, 80}, {24, 80}, {25, 79}, {25, 80}};
        int colour = 1;
        for (auto [row, column] : places) {
            ++colour;
            mirror.screen.locate(row, column);
            mirror.screen.setColour(colour % 32, colour % 8);
            mirror.screen.setCursorShape(CursorShape::underline);
            mirror.screen.putGlyph(data);
            if (row == 12) mirror.screen.putControl(7);
            mirror.screen.setCursorShape(CursorShape::underline);
            StreamCheck typed = check(mirror.present(), dialect.utf8, data, backspaceMoves);
            EXPECT_EQ(typed.faults, "") << row << ", " << column;
            EXPECT_EQ(typed.bells, row == 12 ? 1 : 0);
            EXPECT_GE(typed.dataGlyphs, visibleCells(data, dialect.utf8, 1));
        }
        ASSERT_TRUE(mirror.mirrors());

        StreamCheck handedBack = check(mirror.handBack(), dialect.utf8, data, backspaceMoves);
        EXPECT_EQ(handedBack.faults, "");
        EXPECT_EQ(handedBack.bells, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, ControlBytes, ::testing::ValuesIn(allDialects()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briq::testing
