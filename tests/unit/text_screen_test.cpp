/*
 * Checks the 25-row, 80-column page that the program prints on: cursor movement, wrapping,
 * scrolling, colours, the key line and raw storing. Printed text, control codes, plain text and
 * stored bytes reach the page by different calls with different rules, and the tests keep them
 * apart. Redirected output bypasses the page and counts columns for itself. The last test covers
 * the row stamps by which a display finds the rows that changed.
 */
#include "console/text_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "run/failure.hpp"
#include "support/fake_console.hpp"

namespace briq {
namespace {

using testing::CapturedStream;
using testing::rowText;

// Steps to run on a cleared screen and the place where they must leave the cursor.
struct CursorCase {
    const char* name;
    std::function<void(TextScreen&)> steps;
    int row;
    int column;
};

class CursorAfter : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorAfter, Steps) {
    TextScreen screen;
    // Clearing puts the cursor at row 1, column 1; the cases that do not call locate() start from
    // there.
    screen.clear();
    GetParam().steps(screen);
    EXPECT_EQ(screen.cursorRow(), GetParam().row);
    EXPECT_EQ(screen.cursorColumn(), GetParam().column);
}

// Text ending in column 80 leaves the cursor in column 81, and the wrap waits for the next
// character, so a line end there moves one row and not two. An item that does not fit moves down
// whole: at column 70 only 11 columns are left for 20 characters, so they go to row 11 and the
// line end gives row 12. From column 1 a long item is split instead: 200 characters fill rows 5
// and 6, and 40 more end at row 7, column 41.
INSTANTIATE_TEST_SUITE_P(
    PrintingRules, CursorAfter,
    ::testing::Values(
        CursorCase{"PromptLineNeverScrolls",
                   [](TextScreen& s) { s.locate(23, 3); s.printLine(std::string(78, 'x')); }, 24, 1},
        CursorCase{"EndsAtColumn80LeavesColumn81",
                   [](TextScreen& s) { s.locate(3, 71); s.printText("0123456789"); }, 3, 81},
        CursorCase{"LineEndAfterColumn80MovesOneRow",
                   [](TextScreen& s) { s.locate(3, 71); s.printLine("0123456789"); }, 4, 1},
        CursorCase{"CharacterAfterColumn80Wraps",
                   [](TextScreen& s) { s.locate(3, 80); s.printText("a"); s.printText("b"); }, 4, 2},
        CursorCase{"FitCheckMovesItemToNextRow",
                   [](TextScreen& s) { s.locate(10, 70); s.printLine(std::string(20, 'y')); }, 12, 1},
        CursorCase{"LongTextFromColumn1Wraps",
                   [](TextScreen& s) { s.locate(5, 1); s.printText(std::string(200, 'z')); }, 7, 41},
        CursorCase{"EmptyPrintLineIsOnlyALineEnd",
                   [](TextScreen& s) { s.locate(7, 9); s.printLine(""); }, 8, 1},
        CursorCase{"TabInColumn1WritesEightBlanks",
                   [](TextScreen& s) { s.printText("\t"); }, 1, 9},
        CursorCase{"TabFromColumn6", [](TextScreen& s) { s.printText("abcde\t"); }, 1, 9},
        CursorCase{"LineEndOnRow25ScrollsToRow24",
                   [](TextScreen& s) { s.locate(25, 1); s.lineEnd(); }, 24, 1},
        CursorCase{"CursorRightFromColumn80",
                   [](TextScreen& s) { s.locate(5, 80); s.putControl(28); }, 6, 1},
        CursorCase{"CursorRightOnRow24DoesNotMove",
                   [](TextScreen& s) { s.locate(24, 80); s.putControl(28); }, 24, 80},
        CursorCase{"CursorLeftFromColumn1",
                   [](TextScreen& s) { s.locate(5, 1); s.putControl(29); }, 4, 80},
        CursorCase{"CursorLeftOnRow1DoesNotMove",
                   [](TextScreen& s) { s.locate(1, 1); s.putControl(29); }, 1, 1},
        CursorCase{"CursorUpOnRow25DoesNotMove",
                   [](TextScreen& s) { s.locate(25, 4); s.putControl(30); }, 25, 4},
        CursorCase{"CursorDownNeverScrolls",
                   [](TextScreen& s) { s.locate(24, 4); s.putControl(31); }, 24, 4},
        CursorCase{"ControlHomeIsRow1Column1",
                   [](TextScreen& s) { s.locate(9, 9); s.output().putChar(11); }, 1, 1},
        CursorCase{"BackspaceControlBlanksLeft",
                   [](TextScreen& s) { s.printText("ab"); s.putControl(8); }, 1, 2},
        CursorCase{"ByteEightPrintedIsAGlyph",
                   [](TextScreen& s) { s.printText("ab\x08"); }, 1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextScreen, TextPastRow24ScrollsRowsOneTo24Only) {
    TextScreen screen;
    screen.clear();
    screen.locate(1, 1);
    screen.printText("top");
    screen.locate(25, 1);
    screen.printText("footer");
    screen.locate(24, 1);
    // 83 characters from column 1: the 78 x's with "ab" fill row 24, and "c" forces the scroll.
    // The full row moves up to 23 and "cde" starts the new row 24, while row 25 stays where it is.
    screen.printText(std::string(78, 'x') + "abcde");
    EXPECT_EQ(rowText(screen, 23, 78, 80), "xab");
    EXPECT_EQ(rowText(screen, 24, 1, 4), "cde ");
    EXPECT_EQ(rowText(screen, 25, 1, 6), "footer");
    EXPECT_EQ(rowText(screen, 1, 1, 3), "   ");  // row 1 scrolled away
    // The row brought in by the scroll is blank in the current colour.
    EXPECT_EQ(screen.cell(24, 5).attribute, 7);
}

TEST(TextScreen, ColoursAndTheirFailures) {
    TextScreen screen;
    // Only the low three bits of the background count: 12 becomes 4, and 4 * 16 + 7 = 71.
    screen.setColour(7, 12);
    EXPECT_EQ(screen.attribute(), 71);
    // 31 is 16 + 15. The 16 moves to the top bit of the attribute, which gives 128 + 15 = 143.
    screen.setColour(31, 0);
    EXPECT_EQ(screen.attribute(), 143);
    // A part left out keeps its value: the foreground is still 31, and background 1 adds 16.
    screen.setColour(std::nullopt, 1);
    EXPECT_EQ(screen.attribute(), 128 + 15 + 16);

    // A known colour to compare with after each refused call.
    screen.setColour(15, 0);
    // The last pair has a valid foreground. Both values must be checked before either is stored,
    // or the attribute would change to 3 in part.
    for (auto [fg, bg] : {std::pair{32, 0}, {0, 16}, {-1, 0}, {256, 0}, {3, 300}}) {
        try {
            screen.setColour(fg, bg);
            ADD_FAILURE() << fg << "," << bg << " was accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), failure::illegalFunctionCall);
        }
        EXPECT_EQ(screen.attribute(), 15);
    }
    // Leaving out both parts is a failure, not a call without effect.
    EXPECT_THROW(screen.setColour(std::nullopt, std::nullopt), Failure);
}

TEST(TextScreen, LocateRangesAndTheKeyLine) {
    TextScreen screen;
    screen.clear();
    // A refused locate() must leave the cursor here, even when one of its two values is in range.
    screen.locate(4, 4);
    for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-5, 1}}) {
        EXPECT_THROW(screen.locate(row, column), Failure) << row << "," << column;
        EXPECT_EQ(screen.cursorRow(), 4);
        EXPECT_EQ(screen.cursorColumn(), 4);
    }
    // Row 25 can be reached as long as the key line is off; the same call has to fail once it is
    // shown.
    screen.locate(25, 1);
    screen.locate(3, 3);
    screen.toggleKeyLine();
    EXPECT_THROW(screen.locate(25, 1), Failure);
    // Each key has eight columns, so key n starts at 8 * (n - 1) + 1. Key 10 starts in column 73,
    // which puts its "0" in column 74.
    EXPECT_EQ(rowText(screen, 25),
              "1       2       3       4       5       6       7       8       9       10      ");
    EXPECT_EQ(screen.cursorRow(), 3);
    screen.setColour(15, 0);
    // With the key line on, clearing draws it again in the current colour.
    screen.clear();
    EXPECT_EQ(screen.cell(25, 73).character, '1');
    EXPECT_EQ(screen.cell(25, 74).character, '0');
    EXPECT_EQ(screen.cell(25, 74).attribute, 15);
    // Switching it off blanks the row, also in the current colour and not in the default one.
    screen.toggleKeyLine();
    EXPECT_EQ(rowText(screen, 25), std::string(80, ' '));
    EXPECT_EQ(screen.cell(25, 1).attribute, 15);
}

TEST(TextScreen, StoreBytesIsRawAndLeavesCursorAndColour) {
    TextScreen screen;
    screen.clear();
    screen.locate(2, 2);
    // The page holds 80 * 25 * 2 = 4000 bytes. The 100 bytes too many must be dropped without
    // writing past its end.
    std::vector<std::uint8_t> bytes(4100);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    screen.storeBytes(0, bytes);
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.attribute(), 7);
    for (int i = 0; i < TextScreen::kPageBytes; ++i) ASSERT_EQ(screen.page()[i], bytes[i]);
    screen.printLine("hi");
    EXPECT_EQ(screen.cell(2, 2), (ScreenCell{'h', 7}));
    // Row 2, column 4 is cell 80 + 3 counted from 0, so its character is byte 166. It still holds
    // the stored value, because a line end does not blank the rest of the row.
    EXPECT_EQ(screen.cell(2, 4).character, bytes[2 * (80 + 3)]);
}

TEST(TextScreen, FirstUseHidesTheCursorButStoreBytesDoesNotCount) {
    TextScreen screen;
    const std::uint8_t byte = 'x';
    screen.storeBytes(0, std::span(&byte, 1));
    EXPECT_FALSE(screen.inUse());
    screen.clear();
    EXPECT_TRUE(screen.inUse());
    EXPECT_EQ(screen.cursorShape(), CursorShape::hidden);
}

TEST(TextScreen, GlyphsAndControls) {
    TextScreen screen;
    screen.clear();
    // Printed, these codes are drawn as glyphs and take one column each, so the cursor moves to
    // column 5. Sent through output(), codes 7 and 10 act as a bell and a line feed.
    screen.printText(std::string("a\x01\x08\x1b", 4));
    EXPECT_EQ(rowText(screen, 1, 1, 4), std::string("a\x01\x08\x1b", 4));
    screen.output().putChar(7);
    EXPECT_EQ(screen.takeBells(), 1);
    EXPECT_EQ(screen.cursorColumn(), 5);
    screen.locate(3, 1);
    screen.putGlyph(10);  // a glyph, whatever its value
    EXPECT_EQ(screen.cell(3, 1).character, 10);
    screen.output().putChar(10);
    EXPECT_EQ(screen.cursorRow(), 4);
}

TEST(TextScreen, PlainTextKeepsTheCellsColours) {
    TextScreen screen;
    screen.setColour(14, 1);
    screen.clear();
    // The current colour now differs from the cells' own, so the check below can tell which of
    // them plain text uses: 14 + 16 from the cells, not 7.
    screen.setColour(7, 0);
    screen.writePlain("\nDisk full\n");
    EXPECT_EQ(screen.cell(2, 1), (ScreenCell{'D', 14 + 16}));
    EXPECT_EQ(screen.cursorRow(), 3);
}

TEST(TextScreen, RedirectedOutputCountsItsOwnColumns) {
    CapturedStream out;
    TextScreen screen({.outputRedirected = true, .inputRedirected = false, .output = &out});
    screen.clear();
    // The tab goes out as a single byte, not as blanks.
    screen.printLine("ab\tc");
    screen.printText(std::string(75, 'x'));
    screen.printText("123456");  // passes column 80 of the output: a line end first
    screen.writePlain("\nE\n");
    // Each line feed of the plain text comes out as CR LF. The text "123456" starts a new line
    // because 75 + 6 = 81 passes column 80.
    EXPECT_EQ(out.text, "ab\tc\r\n" + std::string(75, 'x') + "\r\n123456\r\nE\r\n");
    EXPECT_EQ(screen.cursorRow(), 1);  // the page is not touched
    EXPECT_EQ(screen.cell(1, 1).character, ' ');
    screen.putGlyph('g');  // the keyboard's echo still reaches the page
    EXPECT_EQ(screen.cell(1, 1).character, 'g');
}

TEST(TextScreen, BothStreamsRedirectedShowsNoEcho) {
    CapturedStream out;
    TextScreen screen({.outputRedirected = true, .inputRedirected = true, .output = &out});
    screen.clear();
    // With only the output redirected this glyph would reach the page; with the input redirected
    // too, there is no keyboard to echo.
    screen.putGlyph('g');
    screen.putControl(7);
    EXPECT_EQ(screen.cell(1, 1).character, ' ');
    EXPECT_EQ(screen.takeBells(), 0);
}

TEST(TextScreen, EndOfRunSwitchesTheKeyLineOff) {
    TextScreen screen;
    screen.clear();
    screen.toggleKeyLine();
    // Unlike the toggle, this names the state wanted, so the end of the run need not know whether
    // the line is on.
    screen.switchOffKeyLine();
    EXPECT_FALSE(screen.keyLineShown());
    EXPECT_EQ(rowText(screen, 25), std::string(80, ' '));
}

}  // namespace
// A display looks again only at rows whose stamp changed: every write must change the stamps
// of exactly the rows it wrote, and a write of nothing none.
TEST(TextScreen, RowStampsChangeWithTheRowsWritten) {
    // A write and the complete list of rows it may touch; an empty list means that no stamp may
    // change.
    struct Case {
        const char* what;
        std::function<void(TextScreen&)> write;
        std::vector<int> rows;  // whose stamps change
    };
    // Byte 2 * 80 * 7 + 158 = 1278 is the last cell of row 8, so three bytes fill that cell and
    // begin row 9. A line end on row 24 scrolls rows 1 to 24 and leaves row 25 alone.
    const Case cases[] = {
        {"a glyph", [](TextScreen& s) { s.locate(3, 5); s.putGlyph('x'); }, {3}},
        {"glyphs across a row end", [](TextScreen& s) { s.locate(4, 80); s.putGlyph('a'); s.putGlyph('b'); }, {4, 5}},
        {"plain text", [](TextScreen& s) { s.locate(6, 1); s.writePlain("hi"); }, {6}},
        {"stored bytes", [](TextScreen& s) { s.storeBytes(2 * 80 * 7 + 158, std::vector<std::uint8_t>{1, 2, 3}); }, {8, 9}},
        {"a scroll", [](TextScreen& s) { s.locate(24, 1); s.lineEnd(); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {"the key line", [](TextScreen& s) { s.toggleKeyLine(); }, {25}},
        {"a move alone", [](TextScreen& s) { s.locate(10, 10); }, {}},
        {"an empty text", [](TextScreen& s) { s.printText(""); }, {}},
    };
    for (const Case& c : cases) {
        // A new screen for each case, with its stamps taken after the clear, so that only the
        // write under test can change them.
        TextScreen screen;
        screen.clear();
        std::array<std::uint64_t, TextScreen::kRows> before{};
        for (int row = 1; row <= TextScreen::kRows; ++row) before[static_cast<std::size_t>(row - 1)] = screen.rowStamp(row);
        c.write(screen);
        for (int row = 1; row <= TextScreen::kRows; ++row) {
            // Both directions are checked: a listed row whose stamp stayed and an unlisted row
            // whose stamp changed each fail.
            const bool wanted = std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end();
            EXPECT_EQ(screen.rowStamp(row) != before[static_cast<std::size_t>(row - 1)], wanted)
                << c.what << ", row " << row;
        }
    }
    // Otherwise a display that went from one screen to another could take a different row for one
    // it had already shown.
    TextScreen one, other;  // two screens never share a stamp
    EXPECT_NE(one.rowStamp(1), other.rowStamp(1));
}

}  // namespace briq
