// The picture tool's import of ANSI art, in-process through its one entry point: small art
// files in, the page's cells, the warnings and the SAUCE record (or the error and its byte)
// out. What the command makes of these is tested on the built tool in tests/e2e.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pic/art_import.hpp"
#include "pic/picture_page.hpp"
#include "support/art_fixtures.hpp"

namespace briq {
namespace {

using pic::ArtFormat;
using pic::ArtImport;
using testing::DrawnRun;
using testing::SauceFields;
using testing::withSauce;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string csi(const std::string& body) { return "\x1b[" + body; }

ArtImport importAnsi(const std::string& art) {
    return pic::importArt(std::span(reinterpret_cast<const std::uint8_t*>(art.data()), art.size()),
                          ArtFormat::ansi);
}

// The picture file the tool writes of the page: the header of a whole page, then the cells.
std::string pictureFile(const ArtImport& imported) {
    const std::vector<std::uint8_t> bytes = pic::pictureFileBytes(imported.page);
    return {bytes.begin(), bytes.end()};
}

const std::string kWholePageHeader("\xFD\x00\xB8\x00\x00\xA0\x0F", 7);

struct CellCase {
    const char* name;
    std::string art;
    std::vector<DrawnRun> drawn;
    std::uint8_t blankAttribute = 0x07;  // every cell not drawn: a blank in this attribute
    const char* warning = nullptr;       // a text that the warnings must hold
};

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

std::string lines(int count) {
    std::string art;
    for (int i = 1; i <= count; ++i) art += "r" + std::to_string(i) + "\r\n";
    return art;
}

const std::vector<CellCase>& cellCases() {
    static const std::vector<CellCase> cases = {
        {"text_and_line_ends", "ab\r\ncd\nef\r\r\n", {{1, 1, "ab"}, {2, 1, "cd"}, {3, 1, "ef"}}},
        {"control_bytes_other_than_line_ends_are_glyphs",
         "\x10\x11\x08\a\tb\x1b[2;79H\t\x18",
         {{1, 1, "\x10\x11\x08"}, {1, 9, "b"}, {2, 80, "\x18"}}},
        {"cursor_position_and_defaults",
         csi("3;5H") + "x" + csi("H") + "y" + csi(";7f") + "z" + csi("0;0H") + "w",
         {{3, 5, "x"}, {1, 1, "w"}, {1, 7, "z"}}},
        {"cursor_moves",
         csi("5;10H") + "a" + csi("2A") + "b" + csi("3B") + "c" + csi("4C") + "d" + csi("10D") +
             "e" + csi("B") + "f" + csi("0C") + "g",
         {{5, 10, "a"},
          {3, 11, "b"},
          {6, 12, "c"},
          {6, 17, "d"},
          {6, 8, "e"},
          {7, 9, "f"},
          {7, 11, "g"}}},
        {"moves_stop_at_the_edges",
         csi("2;2H") + csi("9A") + "a" + csi("99D") + "b" + csi("200C") + "c" + csi("1;200H") + "d",
         {{1, 1, "ba"}, {1, 80, "d"}}},
        {"save_and_restore",
         csi("2;3H") + csi("s") + csi("9;9H") + "z" + csi("u") + "w",
         {{9, 9, "z"}, {2, 3, "w"}}},
        {"colours_reset_and_defaults",
         csi("1;33;44m") + "Y" + csi("0m") + "n" + csi("31m") + "r" + csi("39m") + "g" +
             csi("42m") + "k" + csi("49m") + "x" + csi("1;36m") + "c" + csi("22m") + "d" +
             csi("35;1m") + "e" + csi("m") + "f",
         {{1, 1, "Y", 0x1E},
          {1, 2, "n", 0x07},
          {1, 3, "r", 0x04},
          {1, 4, "g", 0x07},
          {1, 5, "k", 0x27},
          {1, 6, "x", 0x07},
          {1, 7, "c", 0x0B},
          {1, 8, "d", 0x03},
          {1, 9, "e", 0x0D},
          {1, 10, "f", 0x07}}},
        {"bold_black_is_dark_grey", csi("1;30m") + "g", {{1, 1, "g", 0x08}}},
        {"blink_sets_the_blink_bit",
         csi("5;37;41m") + "B" + csi("25m") + "b",
         {{1, 1, "B", 0xC7}, {1, 2, "b", 0x47}}},
        {"ice_colours_give_the_dark_background",
         withSauce(csi("5;37;41m") + "B" + csi("25m") + "b",
                   {.flags = 1, .width = 80}),
         {{1, 1, "B", 0x47}, {1, 2, "b", 0x47}},
         0x07,
         "1 cell has a bright background"},
        // Like the PC console: the cursor goes down as soon as column 80 is written, so a line
        // end after a full row leaves an empty row.
        {"wraps_after_column_80",
         repeat('a', 80) + "b" + repeat('c', 79) + "\r\nd",
         {{1, 1, repeat('a', 80)}, {2, 1, "b" + repeat('c', 79)}, {4, 1, "d"}}},
        {"end_of_text_ends_the_art",
         "ab\x1a"
         "cd" +
             csi("5;5H") + "e",
         {{1, 1, "ab"}}},
        {"sauce_without_comments", withSauce("hello", {}), {{1, 1, "hello"}}},
        {"sauce_with_comments",
         withSauce("hello", {.comments = {"first", "second"}}),
         {{1, 1, "hello"}}},
        {"erase_display_blanks_in_the_current_colour_and_goes_home",
         "xyz\r\n" + csi("44m") + "q" + csi("2J") + "p",
         {{1, 1, "p", 0x17}},
         0x17},
        {"erase_line_parts",
         "abcdef" + csi("1;3H") + csi("41m") + csi("K") + "\r\nabcdef" + csi("2;3H") + csi("1K") +
             "\r\nabcdef" + csi("3;3H") + csi("2K"),
         {{1, 1, "ab"},
          {1, 3, repeat(' ', 78), 0x47},
          {2, 1, "   ", 0x47},
          {2, 4, "def", 0x47},
          {3, 1, repeat(' ', 80), 0x47}}},
        {"unknown_sequences_are_ignored",
         csi("?7h") + "a" + csi("1;2;3t") + "b" + csi("7m") + "c",
         {{1, 1, "abc"}},
         0x07,
         "ignored ESC[?7h"},
        {"too_tall_is_cut", lines(30),
         [] {
             std::vector<DrawnRun> runs;
             for (int i = 1; i <= 25; ++i) runs.push_back({i, 1, "r" + std::to_string(i)});
             return runs;
         }(),
         0x07, "art is 30 rows tall; rows 26 to 30 were cut"},
        {"too_wide_is_cut",
         withSauce(repeat('w', 100) + "z", {.width = 100}),
         {{1, 1, repeat('w', 80)}, {2, 1, "z"}},
         0x07,
         "art is 100 columns wide; columns 81 to 100 were cut"},
    };
    return cases;
}

TEST(PictureImport, DrawsTheCellsOfEachFixture) {
    for (const CellCase& c : cellCases()) {
        SCOPED_TRACE(c.name);
        const ArtImport imported = importAnsi(c.art);
        ASSERT_FALSE(imported.error) << imported.error->message;
        if (c.warning) {
            EXPECT_THAT(imported.warnings, Contains(HasSubstr(c.warning)));
        } else {
            EXPECT_THAT(imported.warnings, IsEmpty());
        }
        const std::string file = pictureFile(imported);
        ASSERT_EQ(file.size(), 4007u);
        EXPECT_EQ(file.substr(0, 7), kWholePageHeader);
        const std::string want = testing::pageBody(c.drawn, c.blankAttribute);
        EXPECT_TRUE(file.substr(7) == want) << testing::cellDifferences(want, file.substr(7));
    }
}

TEST(PictureImport, KeepsTheSauceRecordAndItsComments) {
    const ArtImport imported =
        importAnsi(withSauce("hi", {.flags = 1, .width = 80, .comments = {"for the form", "v2"}}));
    ASSERT_FALSE(imported.error);
    ASSERT_TRUE(imported.sauce);
    EXPECT_EQ(imported.sauce->title, "Test art");
    EXPECT_EQ(imported.sauce->author, "Someone");
    EXPECT_TRUE(imported.sauce->iceColours());
    EXPECT_EQ(imported.sauce->comments, (std::vector<std::string>{"for the form", "v2"}));
    EXPECT_FALSE(importAnsi("hi").sauce);
}

struct MalformedCase {
    const char* name;
    std::string art;
    const char* complaint;  // the error: "byte N: what"
};

const std::vector<MalformedCase>& malformedCases() {
    static const std::string record = withSauce("", {}).substr(1);
    static const std::vector<MalformedCase> cases = {
        {"escape_cut_off_at_the_end", "ab" + csi("1;3"), "byte 2: escape sequence cut off"},
        {"lone_escape_at_the_end", "ab\x1b", "byte 2: escape sequence cut off"},
        {"escape_cut_off_by_end_of_text", "ab" + csi("3") + "\x1a", "byte 2: escape sequence cut"},
        {"escape_without_bracket", "a\x1bX", "byte 1: ESC followed by 58h instead of '['"},
        {"foreign_byte_in_escape", "a" + csi("1\xDBm"), "byte 4: byte DBh inside an escape"},
        {"overlong_escape", csi(repeat('1', 70) + "m"), "byte 0: escape sequence longer than 64"},
        {"comments_larger_than_the_file",
         "hi\x1a" + record.substr(0, 104) + '\x0A' + record.substr(105),
         "byte 107: SAUCE record claims 10 comment lines (645 bytes) but only 3 bytes"},
        {"comment_block_missing",
         repeat('x', 100) + record.substr(0, 104) + '\x01' + record.substr(105),
         "byte 31: SAUCE record claims 1 comment lines but no COMNT block"},
        {"record_cut_short", "hi\x1a" + record.substr(0, 60),
         "byte 3: SAUCE record is cut short: 60 of 128 bytes"},
    };
    return cases;
}

TEST(PictureImport, RejectsMalformedArtAndKeepsNothingOfIt) {
    for (const MalformedCase& c : malformedCases()) {
        SCOPED_TRACE(c.name);
        const ArtImport imported = importAnsi(c.art);
        ASSERT_TRUE(imported.error);
        EXPECT_THAT("byte " + std::to_string(imported.error->offset) + ": " +
                        imported.error->message,
                    HasSubstr(c.complaint));
        EXPECT_TRUE(pictureFile(imported) == kWholePageHeader + testing::pageBody({}));
        EXPECT_THAT(imported.warnings, IsEmpty());
        EXPECT_FALSE(imported.sauce);
    }
}

}  // namespace
}  // namespace briq
