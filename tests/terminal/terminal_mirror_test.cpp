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

// The terminal's rows as text, each followed by a line feed, for a window's whole look.
std::string screenText(const VtermScreen& terminal, TerminalSize size) {
    std::string text;
    for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column)
            text += static_cast<char>(terminal.cell(row, column).character);
        text += '\n';
    }
    return text;
}

// Nothing on the terminal but `line`, centred on the middle row.
std::string noticeScreen(TerminalSize size, const std::string& line) {
    std::string text;
    for (int row = 1; row <= size.rows; ++row) {
        std::string shown(static_cast<std::size_t>(size.columns), ' ');
        if (row == (size.rows + 1) / 2)
            shown.replace(static_cast<std::size_t>((size.columns - static_cast<int>(line.size())) / 2),
                          line.size(), line);
        text += shown + '\n';
    }
    return text;
}

// A window big enough shows the page as far as it fits (80x24 all but the key line) and
// never scrolls; a smaller one shows only the notice, and the page comes back whole as it
// is by then once the window is big enough again.
TEST_P(MirrorTest, ResizedTerminalShowsThePageOrTheNotice) {
    struct Size {
        TerminalSize size;
        const char* notice;  // none: the page
    };
    const Size sizes[] = {{{24, 80}, nullptr},
                          {{20, 50}, "The form needs 80x25; this window is 50x20"},
                          {{30, 100}, nullptr},
                          {{25, 80}, nullptr},
                          {{2, 2}, "Ne"},
                          {{25, 30}, "Needs 80x25, is 30x25"},
                          {{25, 79}, "The form needs 80x25; this window is 79x25"},
                          {{26, 80}, nullptr}};
    PageMirror mirror(GetParam());
    RandomOperations operations(99);
    for (const auto& [size, notice] : sizes) {
        mirror.resize(size);
        for (int step = 0; step < 60; ++step) {
            for (int i = operations.pick(1, 6); i > 0; --i) operations.applyOne(mirror.screen);
            mirror.present();
            if (notice != nullptr) {
                ASSERT_EQ(screenText(mirror.terminal, size), noticeScreen(size, notice))
                    << size.rows << " x " << size.columns << ", step " << step;
                ASSERT_FALSE(mirror.terminal.cursorVisible());
            } else {
                ASSERT_TRUE(mirror.mirrors())
                    << size.rows << " x " << size.columns << ", step " << step;
            }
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
    const std::string painted = mirror.present();
    std::string bytes = mirror.handBack();
    EXPECT_TRUE(mirror.terminal.cursorVisible());
    EXPECT_EQ(mirror.terminal.cursorRow(), 1);
    EXPECT_EQ(mirror.terminal.cursorColumn(), 80);
    EXPECT_TRUE(mirror.terminal.autowrap());
    // Colours reset, where any were sent.
    EXPECT_EQ(bytes.find("\x1b[m") != std::string::npos, GetParam().showsColours());
    // Autowrap back on last, where it was switched off (never as a door, whose caller's
    // terminal wraps whatever it is told, nor where the page is painted with the wrap).
    EXPECT_EQ(bytes.ends_with("\x1b[?7h"), painted.find("\x1b[?7l") != std::string::npos);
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
    mirror.screen.setAnswerTyped(true);  // as the keyboard does once the cursor is shown
    for (char c : std::string("ello")) {
        mirror.screen.putGlyph(static_cast<std::uint8_t>(c));
        mirror.screen.setCursorShape(CursorShape::underline);
        EXPECT_EQ(mirror.present(), std::string(1, c));
    }
    EXPECT_TRUE(mirror.mirrors());
}

// The cursor is off while the form paints, and on again where the answer is typed: taking
// over, a prompt after an answer, a resize while typing, the last changes of the hand-back.
TEST(MirrorCursor, IsHiddenWhileTheFormPaints) {
    constexpr std::string_view kHide = "\x1b[?25l";
    constexpr std::string_view kShow = "\x1b[?25h";
    struct Case {
        const char* what;
        std::function<std::string(PageMirror&)> step;  // the bytes that must hide the cursor
        bool pageStillShown = true;  // not handed back, so the emulator mirrors the page
    };
    // Question 1 on show, its answer being typed.
    auto asked = [](PageMirror& m) {
        m.screen.clear();
        m.screen.locate(23, 1);
        m.screen.printText("Question");
        m.screen.locate(5, 15);
        m.screen.setCursorShape(CursorShape::underline);
        std::string bytes = m.present();
        m.screen.setAnswerTyped(true);
        m.screen.putGlyph('M');
        m.screen.setCursorShape(CursorShape::underline);
        m.present();
        return bytes;
    };
    const Case cases[] = {
        {"taking over", asked},
        {"the next prompt",
         [&](PageMirror& m) {
             asked(m);
             m.screen.setAnswerTyped(false);
             m.screen.locate(23, 1);
             m.screen.printText("Next one");
             m.screen.locate(6, 15);
             m.screen.setCursorShape(CursorShape::underline);
             return m.present();
         }},
        {"a resize while typing",
         [&](PageMirror& m) {
             asked(m);
             m.resize({25, 80});
             return m.present();
         }},
        {"the hand-back after a break",
         [&](PageMirror& m) {
             asked(m);
             m.screen.setAnswerTyped(false);
             m.screen.writePlain("*Break*");
             return m.handBack();
         },
         false},
    };
    for (const Dialect& dialect : {allDialects()[1], allDialects()[2]}) {
        for (const Case& c : cases) {
            PageMirror mirror(dialect);
            const std::string bytes = c.step(mirror);
            const std::size_t hidden = bytes.find(kHide);
            const std::size_t firstGlyph = bytes.find_first_of("QNM*");
            ASSERT_NE(hidden, std::string::npos) << dialect.name << ": " << c.what;
            EXPECT_LT(hidden, firstGlyph) << dialect.name << ": " << c.what;
            const std::size_t shownAgain = bytes.rfind(kShow);
            EXPECT_TRUE(shownAgain != std::string::npos && shownAgain > firstGlyph)
                << dialect.name << ": " << c.what;
            if (c.pageStillShown) {
                EXPECT_TRUE(mirror.mirrors()) << dialect.name << ": " << c.what;
            }
        }
    }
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
        if (dialect.ways != DrawingWays::xterm || !dialect.backgroundErase) continue;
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
            mirror.screen.setAnswerTyped(true);
            c.key(mirror.screen);
            mirror.screen.setCursorShape(CursorShape::underline);
            EXPECT_EQ(mirror.present(), c.bytes) << dialect.name << ": " << c.what;
            EXPECT_TRUE(mirror.mirrors()) << dialect.name << ": " << c.what;
        }
    }
}

// Without background erase an erase would show the terminal's own background: blanks in a
// colour are written as spaces, and only a page without colours is erased.
TEST(MirrorCost, WithoutBackgroundEraseBlanksInAColourAreWritten) {
    for (const Dialect& dialect : allDialects()) {
        if (dialect.ways != DrawingWays::xterm || dialect.backgroundErase) continue;
        PageMirror mirror(dialect);
        mirror.screen.clear();
        mirror.screen.locate(23, 15);
        mirror.screen.setColour(15, 0);
        for (int i = 0; i < 65; ++i) mirror.screen.putGlyph('a');
        mirror.screen.setCursorShape(CursorShape::underline);
        mirror.present();
        mirror.screen.setAnswerTyped(true);  // Esc is typed into the answer
        eraseAnswer(mirror.screen, 65);
        mirror.screen.setCursorShape(CursorShape::underline);
        const std::string expected = dialect.showsColours()
                                         ? "\x1b[65D" + std::string(65, ' ') + "\x1b[65D"
                                         : "\x1b[65D\x1b[K";
        EXPECT_EQ(mirror.present(), expected) << dialect.name;
        EXPECT_TRUE(mirror.mirrors()) << dialect.name;
    }
}

// A door's terminal moves down one row by LF, which the wrap rule keeps from ever meeting a
// cursor that waits to wrap.
TEST(MirrorCost, ADoorMovesDownByLineFeed) {
    for (const Dialect& dialect : allDialects()) {
        if (dialect.utf8) continue;
        PageMirror mirror(dialect);
        mirror.screen.clear();
        mirror.screen.locate(12, 40);
        mirror.screen.printText("x");
        mirror.present();
        mirror.screen.locate(13, 41);
        mirror.screen.printText("y");
        EXPECT_EQ(mirror.present(), "\ny") << dialect.name;
        EXPECT_TRUE(mirror.mirrors()) << dialect.name;
    }
}

// Where the terminal's own wrap is used (it waits for the next glyph, or a door's terminal
// wraps at once), a glyph at the next row's start follows the last column's without a move.
TEST(MirrorCost, TheWrapCarriesTheNextRowsFirstGlyph) {
    for (const Dialect& dialect : allDialects()) {
        PageMirror mirror(dialect);
        mirror.screen.clear();
        mirror.present();
        mirror.screen.locate(5, 80);
        mirror.screen.printText("A");
        mirror.screen.printText("B");  // does not fit after column 80: at (6, 1)
        const std::string bytes = mirror.present();
        const bool wraps = !dialect.utf8 || !dialect.autowrapControl || dialect.wrapWaits;
        EXPECT_EQ(bytes.find("AB") != std::string::npos, wraps) << dialect.name << ": " << bytes;
        EXPECT_TRUE(mirror.mirrors()) << dialect.name;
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
