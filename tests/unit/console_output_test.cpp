/*
 * Checks how printed text reaches a redirected output and how its column is tracked apart from the
 * page's cursor. A table feeds single strings to a fresh transcript and compares the bytes and the
 * column after them. The last test prints one text through both routes, to show that each measures
 * the fit from its own column.
 */
#include "console/console_output.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_screen.hpp"
#include "console/transcript.hpp"
#include "support/fake_console.hpp"

namespace briq {
namespace {

using testing::CapturedStream;

struct TranscriptCase {
    const char* name;
    std::string printed;
    std::string written;
    // Where the next character would go, counted from 1.
    int column;
};

TEST(Transcript, WritesBytesAsTheyAreButLineEndsAndCountsColumns) {
    // Tab stops are at columns 9, 17 and so on: eight letters end in column 9, already a stop, so
    // the tab moves on to 17.
    const std::vector<TranscriptCase> cases{
        {"letters", "abc", "abc", 4},
        {"tab from column 1", "\t", "\t", 9},
        {"tab from a tab stop", "abcdefgh\t", "abcdefgh\t", 17},
        {"tab within a stop", "ab\t", "ab\t", 9},
        {"LF", "ab\n", "ab\r\n", 1},
        {"CR", "ab\r", "ab\r\n", 1},
        {"VT goes out raw, back to column 1", "ab\x0b", "ab\x0b", 1},
        {"FF goes out raw, back to column 1", "ab\x0c", "ab\x0c", 1},
        {"other controls count as a column", "a\x07\x1b", "a\x07\x1b", 4},
    };
    for (const TranscriptCase& c : cases) {
        CapturedStream out;
        Transcript transcript(&out);
        transcript.write(c.printed);
        EXPECT_EQ(out.text, c.written) << c.name;
        EXPECT_EQ(transcript.column(), c.column) << c.name;
    }
}

TEST(ConsoleOutput, FitCheckCountsTheColumnOfWhereTheTextGoes) {
    // The page's cursor far right, the transcript at its line's start: the text fits.
    CapturedStream out;
    TextScreen screen({.outputRedirected = true, .inputRedirected = false, .output = &out});
    screen.locate(3, 75);
    screen.output().printText("0123456789");
    EXPECT_EQ(out.text, "0123456789");
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 75);

    // Onto the page: the same text at column 75 starts on the next row.
    TextScreen page;
    page.locate(3, 75);
    // With no transcript the text goes to the page; ten characters from column 75 would reach
    // column 84, past the 80th, so all of it moves to row 4.
    ConsoleOutput(page, nullptr).printText("0123456789");
    EXPECT_EQ(page.cursorRow(), 4);
    EXPECT_EQ(page.cell(4, 1).character, '0');
}

}  // namespace
}  // namespace briq
