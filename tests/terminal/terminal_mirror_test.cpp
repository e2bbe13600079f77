// The renderer's bytes, fed into a real emulator, must show exactly the page.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "page_mirror.hpp"
#include "run/failure.hpp"

namespace briq::testing {
namespace {

class RandomOperations {
public:
    explicit RandomOperations(unsigned seed) : random_(seed) {}

    // One screen operation, chosen roughly as often as a run uses it, with arguments that are
    // sometimes out of range (the screen refuses those, and the page stays as it was).
    void applyOne(TextScreen& screen) {
        try {
            switch (pick(0, 15)) {
            case 0: case 1: case 2: screen.printText(text(pick(0, 90))); break;
            case 3: screen.printLine(text(pick(0, 30))); break;
            case 4: case 5: screen.locate(pick(0, 26), pick(0, 81)); break;
            case 6: screen.setColour(pick(0, 32), pick(0, 16)); break;
            case 7: storeSome(screen); break;
            case 8: screen.putGlyph(byte()); break;
            case 9: screen.putControl(static_cast<std::uint8_t>(pick(0, 31))); break;
            case 10: screen.lineEnd(); break;
            case 11: case 12: screen.setCursorShape(static_cast<CursorShape>(pick(0, 2))); break;
            case 13: if (pick(0, 9) == 0) screen.clear(); break;
            case 14: if (pick(0, 5) == 0) screen.toggleKeyLine(); break;
            case 15: screen.output().putChar(byte()); break;
            }
        } catch (const Failure&) {
        }
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::uint8_t byte() { return static_cast<std::uint8_t>(pick(0, 255)); }

    std::string text(int length) {
        std::string s;
        for (int i = 0; i < length; ++i) {
            // Mostly letters, as the form prints; now and then any byte, controls included.
            s += static_cast<char>(pick(0, 7) == 0 ? byte() : pick('A', 'z'));
        }
        return s;
    }

    void storeSome(TextScreen& screen) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pick(0, 9) == 0 ? 4000 : pick(1, 300)));
        for (auto& b : bytes) b = byte();
        screen.storeBytes(static_cast<std::uint16_t>(bytes.size() == 4000 ? 0 : pick(0, 4100)), bytes);
    }

    std::mt19937 random_;
};

class MirrorTest : public ::testing::TestWithParam<Dialect> {};

TEST_P(MirrorTest, LongRandomRunsShowExactlyThePage) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        PageMirror mirror(GetParam());
        RandomOperations operations(seed);
        for (int step = 0; step < 400; ++step) {
            int burst = operations.pick(1, 6);
            for (int i = 0; i < burst; ++i) operations.applyOne(mirror.screen);
            mirror.present();
            ASSERT_TRUE(mirror.mirrors()) << "seed " << seed << ", step " << step;
        }
    }
}

TEST_P(MirrorTest, ResizedTerminalShowsWhatFitsAndNeverScrolls) {
    const std::vector<TerminalSize> sizes{{24, 80}, {20, 50}, {30, 100}, {25, 80}, {2, 2},
                                          {25, 79}, {26, 80}};
    PageMirror mirror(GetParam());
    RandomOperations operations(99);
    for (TerminalSize size : sizes) {
        mirror.resize(size);
        for (int step = 0; step < 60; ++step) {
            for (int i = operations.pick(1, 6); i > 0; --i) operations.applyOne(mirror.screen);
            mirror.present();
            ASSERT_TRUE(mirror.mirrors())
                << size.rows << " x " << size.columns << ", step " << step;
        }
    }
}

TEST_P(MirrorTest, EveryByteInEveryCornerShowsAsItsGlyph) {
    // Every character with every attribute, shifted so that each byte lands once in the
    // bottom-right cell, whose writing must not scroll.
    for (int shift : {0, 1, 2, 3, 1999 - 255, 1000}) {
        PageMirror mirror(GetParam());
        mirror.screen.clear();
        std::vector<std::uint8_t> page(4000);
        for (int i = 0; i < 2000; ++i) {
            page[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>((i + shift) % 256);
            page[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>((i * 7 + shift) % 256);
        }
        mirror.screen.storeBytes(0, page);
        mirror.present();
        ASSERT_TRUE(mirror.mirrors()) << "shift " << shift;
    }
}

TEST_P(MirrorTest, HandBackLeavesThePageAndTheCursorAtTheRunsPlace) {
    PageMirror mirror(GetParam());
    mirror.screen.clear();
    mirror.screen.setColour(31, 1);
    mirror.screen.printText("blinking white on blue");
    mirror.screen.locate(1, 75);
    mirror.screen.printText("edge!");  // ends in column 81, shown at 80
    mirror.present();
    std::string bytes = mirror.handBack();
    EXPECT_TRUE(mirror.terminal.cursorVisible());
    EXPECT_EQ(mirror.terminal.cursorRow(), 1);
    EXPECT_EQ(mirror.terminal.cursorColumn(), 80);
    EXPECT_TRUE(mirror.terminal.autowrap());
    EXPECT_NE(bytes.find("\x1b[m"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "\x1b[?7h");
    mirror.screen.setCursorShape(CursorShape::underline);  // what the terminal now shows
    EXPECT_EQ(mirror.terminal.cell(1, 1).character, U'b');
    EXPECT_EQ(mirror.renderer.present(mirror.screen), "");  // handed back: nothing more
}

INSTANTIATE_TEST_SUITE_P(Dialects, MirrorTest, ::testing::ValuesIn(allDialects()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MirrorCost, NothingBeforeThePageIsInUseAndNothingWhenNothingChanged) {
    PageMirror mirror(allDialects()[0]);
    std::vector<std::uint8_t> bytes(100, 0x41);
    mirror.screen.storeBytes(0, bytes);  // storing alone does not take the terminal over
    EXPECT_EQ(mirror.present(), "");
    EXPECT_EQ(mirror.renderer.handBack(mirror.screen), "");
    mirror.screen.clear();
    EXPECT_NE(mirror.present(), "");
    EXPECT_EQ(mirror.present(), "");
    mirror.screen.locate(5, 5);  // moves a hidden cursor: nothing to show
    EXPECT_EQ(mirror.present(), "");
}

TEST(MirrorCost, OneChangedCellCostsAFewBytes) {
    for (const Dialect& dialect : allDialects()) {
        PageMirror mirror(dialect);
        mirror.screen.clear();
        mirror.screen.printText("Some text on the first row");
        mirror.present();
        mirror.screen.locate(12, 40);
        mirror.screen.printText("x");
        EXPECT_EQ(mirror.present(), "\x1b[12;40Hx") << dialect.name;
        mirror.screen.locate(12, 41);
        mirror.screen.printText("y");  // right after the last one: no move at all
        EXPECT_EQ(mirror.present(), "y") << dialect.name;
        EXPECT_TRUE(mirror.mirrors());
    }
}

TEST(MirrorCost, TypingBehindAShownCursorSendsOnlyTheGlyph) {
    PageMirror mirror(allDialects()[1]);
    mirror.screen.clear();
    mirror.screen.locate(23, 3);
    mirror.screen.setCursorShape(CursorShape::underline);
    mirror.screen.putGlyph('H');  // the first glyph sets the colour
    mirror.screen.setCursorShape(CursorShape::underline);
    mirror.present();
    for (char c : std::string("ello")) {
        mirror.screen.putGlyph(static_cast<std::uint8_t>(c));
        mirror.screen.setCursorShape(CursorShape::underline);
        EXPECT_EQ(mirror.present(), std::string(1, c));
    }
    EXPECT_TRUE(mirror.mirrors());
}

// What Esc does to an answer of `length` typed from (23, 15): blanks over it, the cursor back.
void eraseAnswer(TextScreen& s, int length) {
    s.locate(23, 15);
    for (int i = 0; i < length; ++i) s.putGlyph(' ');
    s.locate(23, 15);
}

// The editor's commonest changes, on a terminal that has BS, CR, LF and ECH: each costs what
// a person counting bytes would send.
TEST(MirrorCost, EditingKeysCostTheirFewestBytes) {
    struct Case {
        const char* what;
        int typed;  // characters of the answer typed from (23, 15) first
        std::function<void(TextScreen&)> key;
        std::string bytes;
    };
    const Case cases[] = {
        {"backspace at the end", 3, [](TextScreen& s) { s.putControl(8); }, "\b \b"},
        {"left", 3, [](TextScreen& s) { s.putControl(29); }, "\b"},
        {"a typed character", 3, [](TextScreen& s) { s.putGlyph('x'); }, "x"},
        {"down to an empty line", 3, [](TextScreen& s) { s.locate(24, 18); }, "\n"},
        {"esc clearing a 65-character answer", 65,
         [](TextScreen& s) { eraseAnswer(s, 65); },
         "\x1b[65D\x1b[K"},
        {"esc clearing an answer with text behind it", 10,
         [](TextScreen& s) { eraseAnswer(s, 10); },
         "\x1b[10D\x1b[10X"},
        {"esc clearing a short answer", 10,
         [](TextScreen& s) {
             s.locate(23, 40);
             s.printText("     ");
             eraseAnswer(s, 10);
         },
         "\x1b[10D\x1b[K"},
    };
    for (const Dialect& dialect : allDialects()) {
        if (dialect.ways != DrawingWays::xterm) continue;
        for (const Case& c : cases) {
            PageMirror mirror(dialect);
            mirror.screen.clear();
            mirror.screen.printText("a prompt that stays");
            mirror.screen.locate(23, 40);
            mirror.screen.printText("stays");
            mirror.screen.locate(23, 15);
            mirror.screen.setColour(15, 0);
            for (int i = 0; i < c.typed; ++i) mirror.screen.putGlyph(static_cast<std::uint8_t>('a' + i % 26));
            mirror.screen.setCursorShape(CursorShape::underline);
            mirror.present();
            c.key(mirror.screen);
            mirror.screen.setCursorShape(CursorShape::underline);
            EXPECT_EQ(mirror.present(), c.bytes) << dialect.name << ": " << c.what;
            EXPECT_TRUE(mirror.mirrors()) << dialect.name << ": " << c.what;
        }
    }
}

TEST(MirrorCost, BellsRungTogetherSoundOnce) {
    for (const Dialect& dialect : allDialects()) {
        PageMirror mirror(dialect);
        mirror.screen.clear();
        mirror.present();
        for (int i = 0; i < 40; ++i) mirror.screen.putControl(7);
        EXPECT_EQ(mirror.present(), "\a") << dialect.name;
        EXPECT_EQ(mirror.present(), "") << dialect.name;
    }
}

}  // namespace
}  // namespace briq::testing
