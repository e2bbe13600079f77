// The picture tool's import, in-process through its one entry point, as tables of small art
// files of each format: the page's cells, the warnings and the SAUCE record out, or the
// error and the byte it is at. What the command makes of these (files, messages, exit
// statuses) is tested on the built tool in tests/e2e.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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
using testing::withSauce;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The blank attribute comes last and has a default, so a row that sets it must also spell out its
// warnings, if only as {}.
struct ImportCase {
    const char* name;
    ArtFormat format;
    std::string bytes;
    std::vector<DrawnRun> drawn;        // every other cell is a blank in `blankAttribute`
    std::vector<std::string> warnings;  // texts that the warnings must hold; none when empty
    // Differs from 07h only where the art erases the display in another colour.
    std::uint8_t blankAttribute = 0x07;
};

// A broken file and the text its error must contain; the complaint may be just the start of the
// message.
struct MalformedCase {
    const char* name;
    ArtFormat format;
    std::string bytes;
    const char* complaint;  // the error: "byte N: what"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ImportCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

ArtImport import(const std::string& bytes, ArtFormat format) {
    // The span borrows the string's bytes for the length of the call; nothing is copied here.
    return pic::importArt(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), format);
}

// The picture file the tool writes of the page: the header of a whole page, then the cells.
std::string pictureFile(const ArtImport& imported) {
    // Unlike the bare cells, these bytes include the 7-byte header, which the checks split off
    // again.
    const std::vector<std::uint8_t> bytes = pic::pictureFileBytes(imported.page);
    return {bytes.begin(), bytes.end()};
}

// The length is given because the literal holds zero bytes; without it the string would end after
// the first byte.
const std::string kWholePageHeader("\xFD\x00\xB8\x00\x00\xA0\x0F", 7);

// --- ANSI art ----------------------------------------------------------------------------

std::string csi(const std::string& body) { return "\x1b[" + body; }

// Overload for a single character. The string version from testing joins it further down by a
// using declaration, and the argument's type then picks between them.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Rows r1, r2 and so on, each closed by a line end, the last one too. lines(30) leaves the cursor
// on row 31, yet the art counts as 30 rows, since nothing is drawn there.
std::string lines(int count) {
    std::string art;
    for (int i = 1; i <= count; ++i) art += "r" + std::to_string(i) + "\r\n";
    return art;
}

// A function-local static is built on the first call, so the suites registered below don't depend
// on the order in which globals are initialised.
const std::vector<ImportCase>& ansiCases() {
    // Writing a character moves the cursor on by one, which the expected columns include. In
    // cursor_moves, a at 5;10 leaves the cursor in column 11, so 2A puts b at 3;11, and the count
    // 0 of the last move acts as 1, taking the cursor from column 10 to 11. In
    // cursor_position_and_defaults, w overwrites y at 1;1, so y is not expected. In the control
    // byte case the \a leaves no cell, the tab goes from column 4 to 9, and the tab from 79 stops
    // at 80.
    static const std::vector<ImportCase> cases = {
        {"text_and_line_ends", ArtFormat::ansi, "ab\r\ncd\nef\r\r\n",
         {{1, 1, "ab"}, {2, 1, "cd"}, {3, 1, "ef"}}},
        {"control_bytes_other_than_line_ends_are_glyphs", ArtFormat::ansi,
         "\x10\x11\x08\a\tb\x1b[2;79H\t\x18",
         {{1, 1, "\x10\x11\x08"}, {1, 9, "b"}, {2, 80, "\x18"}}},
        {"cursor_position_and_defaults", ArtFormat::ansi,
         csi("3;5H") + "x" + csi("H") + "y" + csi(";7f") + "z" + csi("0;0H") + "w",
         {{3, 5, "x"}, {1, 1, "w"}, {1, 7, "z"}}},
        {"cursor_moves", ArtFormat::ansi,
         csi("5;10H") + "a" + csi("2A") + "b" + csi("3B") + "c" + csi("4C") + "d" + csi("10D") +
             "e" + csi("B") + "f" + csi("0C") + "g",
         {{5, 10, "a"},
          {3, 11, "b"},
          {6, 12, "c"},
          {6, 17, "d"},
          {6, 8, "e"},
          {7, 9, "f"},
          {7, 11, "g"}}},
        {"moves_stop_at_the_edges", ArtFormat::ansi,
         csi("2;2H") + csi("9A") + "a" + csi("99D") + "b" + csi("200C") + "c" + csi("1;200H") + "d",
         {{1, 1, "ba"}, {1, 80, "d"}}},
        {"save_and_restore", ArtFormat::ansi,
         csi("2;3H") + csi("s") + csi("9;9H") + "z" + csi("u") + "w",
         {{9, 9, "z"}, {2, 3, "w"}}},
        {"colours_reset_and_defaults", ArtFormat::ansi,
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
        {"bold_black_is_dark_grey", ArtFormat::ansi, csi("1;30m") + "g", {{1, 1, "g", 0x08}}},
        {"blink_sets_the_blink_bit", ArtFormat::ansi,
         csi("5;37;41m") + "B" + csi("25m") + "b",
         {{1, 1, "B", 0xC7}, {1, 2, "b", 0x47}}},
        {"ice_colours_give_the_dark_background", ArtFormat::ansi,
         withSauce(csi("5;37;41m") + "B" + csi("25m") + "b",
                   {.flags = 1, .width = 80}),
         {{1, 1, "B", 0x47}, {1, 2, "b", 0x47}},
         {"1 cell has a bright background"}},
        // Like the PC console: the cursor goes down as soon as column 80 is written, so a line
        // end after a full row leaves an empty row.
        {"wraps_after_column_80", ArtFormat::ansi,
         repeat('a', 80) + "b" + repeat('c', 79) + "\r\nd",
         {{1, 1, repeat('a', 80)}, {2, 1, "b" + repeat('c', 79)}, {4, 1, "d"}}},
        {"end_of_text_ends_the_art", ArtFormat::ansi,
         "ab\x1a"
         "cd" +
             csi("5;5H") + "e",
         {{1, 1, "ab"}}},
        {"sauce_without_comments", ArtFormat::ansi, withSauce("hello", {}), {{1, 1, "hello"}}},
        {"sauce_with_comments", ArtFormat::ansi,
         withSauce("hello", {.comments = {"first", "second"}}),
         {{1, 1, "hello"}}},
        {"erase_display_blanks_in_the_current_colour_and_goes_home", ArtFormat::ansi,
         "xyz\r\n" + csi("44m") + "q" + csi("2J") + "p",
         {{1, 1, "p", 0x17}},
         {},
         0x17},
        {"erase_line_parts", ArtFormat::ansi,
         "abcdef" + csi("1;3H") + csi("41m") + csi("K") + "\r\nabcdef" + csi("2;3H") + csi("1K") +
             "\r\nabcdef" + csi("3;3H") + csi("2K"),
         {{1, 1, "ab"},
          {1, 3, repeat(' ', 78), 0x47},
          {2, 1, "   ", 0x47},
          {2, 4, "def", 0x47},
          {3, 1, repeat(' ', 80), 0x47}}},
        {"unknown_sequences_are_ignored", ArtFormat::ansi,
         csi("?7h") + "a" + csi("1;2;3t") + "b" + csi("7m") + "c",
         {{1, 1, "abc"}},
         {"ignored ESC[?7h"}},
        {"too_tall_is_cut", ArtFormat::ansi, lines(30),
         [] {
             // Rows 1 to 25 only; r26 to r30 fall below the page and turn up just in the warning.
             std::vector<DrawnRun> runs;
             for (int i = 1; i <= 25; ++i) runs.push_back({i, 1, "r" + std::to_string(i)});
             return runs;
         }(),
         {"art is 30 rows tall; rows 26 to 30 were cut"}},
        {"too_wide_is_cut", ArtFormat::ansi,
         withSauce(repeat('w', 100) + "z", {.width = 100}),
         {{1, 1, repeat('w', 80)}, {2, 1, "z"}},
         {"art is 100 columns wide; columns 81 to 100 were cut"}},
    };
    // Colours in the cases above: ESC codes number them differently from the attribute, so 31
    // gives 4 and 44 gives 1 in the high half. "1;33;44" is 6 + 8 for bold on 1, 1Eh, and
    // "5;37;41" is 80h + 40h + 7 = C7h. With ice colours the top bit is dropped, giving 47h and a
    // warning for the one cell. Erasing fills with the current colour: after 44, 2J leaves blanks
    // in 17h. The erase up to the cursor includes the cursor's own cell, so 1K at column 3 blanks
    // three cells.
    return cases;
}

const std::vector<MalformedCase>& ansiMalformedCases() {
    // Dropping the leading end-of-text byte leaves the bare 128-byte record. It has to be built
    // before the table that cuts it up.
    static const std::string record = withSauce("", {}).substr(1);
    // Byte 104 of the record is the comment count, and the cases replace it by joining the parts
    // around it. With 10 comments the block needs 5 + 10 x 64 = 645 bytes, but only "hi" and the
    // end-of-text byte come before the record, and the error lies at 3 + 104 = 107. With 1 comment
    // there is room for 69 bytes, so the block is looked for at 100 - 69 = 31. A cut-off escape is
    // reported at its ESC, a foreign byte at the byte itself.
    static const std::vector<MalformedCase> cases = {
        {"escape_cut_off_at_the_end", ArtFormat::ansi, "ab" + csi("1;3"),
         "byte 2: escape sequence cut off"},
        {"lone_escape_at_the_end", ArtFormat::ansi, "ab\x1b", "byte 2: escape sequence cut off"},
        {"escape_cut_off_by_end_of_text", ArtFormat::ansi, "ab" + csi("3") + "\x1a",
         "byte 2: escape sequence cut"},
        {"escape_without_bracket", ArtFormat::ansi, "a\x1bX",
         "byte 1: ESC followed by 58h instead of '['"},
        {"foreign_byte_in_escape", ArtFormat::ansi, "a" + csi("1\xDBm"),
         "byte 4: byte DBh inside an escape"},
        {"overlong_escape", ArtFormat::ansi, csi(repeat('1', 70) + "m"),
         "byte 0: escape sequence longer than 64"},
        {"comments_larger_than_the_file", ArtFormat::ansi,
         "hi\x1a" + record.substr(0, 104) + '\x0A' + record.substr(105),
         "byte 107: SAUCE record claims 10 comment lines (645 bytes) but only 3 bytes"},
        {"comment_block_missing", ArtFormat::ansi,
         repeat('x', 100) + record.substr(0, 104) + '\x01' + record.substr(105),
         "byte 31: SAUCE record claims 1 comment lines but no COMNT block"},
        {"record_cut_short", ArtFormat::ansi, "hi\x1a" + record.substr(0, 60),
         "byte 3: SAUCE record is cut short: 60 of 128 bytes"},
    };
    return cases;
}

// --- binary text and XBin ----------------------------------------------------------------

using testing::repeat;

// Two bytes, low one first, so 26 becomes 1Ah 00h. The list of chars keeps the zero byte in the
// string.
std::string word(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// A SAUCE trailer: end of text, the COMNT block if any, the record.
std::string sauce(int dataType, int fileType, int flags,
                  const std::vector<std::string>& comments = {}) {
    // For binary text the columns are twice fileType, so the width field is left at 0. A test that
    // needs 100 columns passes 50.
    return testing::withSauce("", {.dataType = static_cast<std::uint8_t>(dataType),
                                   .fileType = static_cast<std::uint8_t>(fileType),
                                   .flags = static_cast<std::uint8_t>(flags),
                                   .width = 0,
                                   .comments = comments});
}

namespace xbin {
// Flag bits for the last header byte; they can be combined, as the case with both palette and font
// does.
constexpr int palette = 1, font = 2, compressed = 4, nonBlink = 8;

// Always 11 bytes, so whatever follows the header starts at offset 11. The default font height of
// 16 makes a font of 256 x 16 = 4096 bytes; a case that adds a shorter font must pass its own
// height, as with 8 and 256 * 8.
std::string header(int width, int height, int flags, int fontHeight = 16) {
    return std::string("XBIN\x1a") + word(width) + word(height) + static_cast<char>(fontHeight) +
           static_cast<char>(flags);
}

// The page's own colours as 6-bit levels; `changed` gets another colour.
std::string standardPalette(int changed = -1) {
    // The order is that of the attribute's colour numbers: 1 is blue and 4 is red, the other way
    // round from ESC codes.
    const int levels[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                               {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                               {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                               {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    std::string p;
    for (int c = 0; c < 16; ++c) {
        // A changed colour gets 33 in all three parts, a level found nowhere in the table, so it
        // can't match by chance.
        for (int k = 0; k < 3; ++k) p += static_cast<char>(c == changed ? 33 : levels[c][k]);
    }
    return p;
}
}  // namespace xbin

// Full page-wide rows in 07h, counted from 1 as the page's rows are.
std::vector<DrawnRun> fullRows(int rows, char character) {
    std::vector<DrawnRun> runs;
    for (int row = 1; row <= rows; ++row)
        runs.push_back({row, 1, std::string(80, character), 0x07});
    return runs;
}

const std::vector<ImportCase>& binaryAndXBinCases() {
    // Each kind of run appears once in the 3 x 3 case. A control byte holds the kind in its top
    // two bits and the count less one below: 42h is one character, c, with the three attributes 3,
    // 4 and 5, while 82h is one attribute, 6, with the three characters d, e and f. The c run
    // starts in the last column of row 1 and goes on in row 2, so runs must not be taken to end
    // with a row.
    static const std::vector<ImportCase> cases = {
        {"bin_rows_of_160_bytes",
         ArtFormat::binary,
         repeat("a\x1e", 80) + "b\x4f" + "c\x8a",
         {{1, 1, std::string(80, 'a'), 0x1E}, {2, 1, "b", 0x4F}, {2, 2, "c", 0x8A}}},
        {"bin_width_from_sauce",
         ArtFormat::binary,
         "ab"
         "cd"
         "ef"
         "gh" +
             sauce(5, 1, 0),
         {{1, 1, "a", 'b'}, {1, 2, "c", 'd'}, {2, 1, "e", 'f'}, {2, 2, "g", 'h'}}},
        {"bin_sauce_with_comments",
         ArtFormat::binary,
         "xy" + sauce(5, 40, 0, {"for the form", "second"}),
         {{1, 1, "x", 'y'}}},
        {"bin_ice_colours_lose_the_bright_background",
         ArtFormat::binary,
         "B\xc7" + sauce(5, 40, 1),
         {{1, 1, "B", 0x47}},
         {"1 cell has a bright background"}},
        {"bin_wider_than_80_is_cut",
         ArtFormat::binary,
         repeat("w\x07", 100) + "z\x07" + sauce(5, 50, 0),
         {{1, 1, std::string(80, 'w'), 0x07}, {2, 1, "z", 0x07}},
         {"art is 100 columns wide; columns 81 to 100 were cut"}},
        {"bin_taller_than_25_is_cut",
         ArtFormat::binary,
         repeat(repeat("r\x07", 80), 26) + "s\x07",
         fullRows(25, 'r'),
         {"art is 27 rows tall; rows 26 to 27 were cut"}},
        {"bin_one_cell",
         ArtFormat::binary,
         "q\x1f",
         {{1, 1, "q", 0x1F}}},
        {"xbin_plain",
         ArtFormat::xbin,
         xbin::header(2, 2, 0) + "a\x01"
                                 "b\x02"
                                 "c\x03"
                                 "d\x84",
         {{1, 1, "a", 1}, {1, 2, "b", 2}, {2, 1, "c", 3}, {2, 2, "d", 0x84}}},
        {"xbin_runs_of_each_kind",
         ArtFormat::xbin,
         xbin::header(3, 3, xbin::compressed) +
             "\x01"
             "a\x01"
             "b\x02" +
             "\x42"
             "c\x03\x04\x05" +
             "\x82\x06"
             "def" +
             "\xc0"
             "g\x0e",
         {{1, 1, "a", 1},
          {1, 2, "b", 2},
          {1, 3, "c", 3},
          {2, 1, "c", 4},
          {2, 2, "c", 5},
          {2, 3, "d", 6},
          {3, 1, "ef", 6},
          {3, 3, "g", 0x0E}}},
        {"xbin_non_blink_is_ice",
         ArtFormat::xbin,
         xbin::header(1, 1, xbin::nonBlink) + "B\xc7",
         {{1, 1, "B", 0x47}},
         {"bright background"}},
        {"xbin_standard_palette_is_no_news",
         ArtFormat::xbin,
         xbin::header(1, 1, xbin::palette) + xbin::standardPalette() + "p\x07",
         {{1, 1, "p", 7}}},
        {"xbin_own_palette_and_font_are_ignored",
         ArtFormat::xbin,
         xbin::header(1, 1, xbin::palette | xbin::font, 8) + xbin::standardPalette(6) +
             std::string(256 * 8, '\x55') + "f\x07",
         {{1, 1, "f", 7}},
         {"palette (colours 6 differ) is ignored",
          "font (256 characters, 8 pixels high) is ignored"}},
        {"xbin_wider_and_taller_than_the_page",
         ArtFormat::xbin,
         xbin::header(81, 26, xbin::compressed) +
             repeat("\xff"
                    "x\x07",
                    32) +
             "\xf9"
             "y\x07",
         fullRows(25, 'x'),
         {"art is 26 rows tall", "art is 81 columns wide"}},
        {"xbin_with_sauce",
         ArtFormat::xbin,
         xbin::header(1, 1, 0) + "s\x07" + sauce(6, 0, 0, {"hi"}),
         {{1, 1, "s", 7}}},
    };
    // Art larger than the page is laid out at its own width first and cut afterwards: with 100
    // columns, z is cell 101 and so starts row 2. A started row counts in full, so 26 full rows
    // and the single s make 27. Palette, font and image follow the header in that order, and the
    // ignored ones must still be skipped at their right sizes, 48 and 256 x 8 bytes, for f to be
    // found.
    return cases;
}

const std::vector<MalformedCase>& binaryAndXBinMalformedCases() {
    // A string with a zero byte inside a literal is given its length, as in "\x10\0" with 2.
    // Shortages are reported at the end of the file: 11 + 5 = 16 for the plain image, 11 + 3 = 14
    // for runs that stop after 2 of 4 cells. In xbin_run_cut_inside, 03h promises 4 cells of 2
    // bytes but only 3 bytes follow, so the error is at 11 + 1 + 3 = 15. For the missing comments,
    // substr(70) removes the end-of-text byte and the 69-byte block but leaves the count of 1 in
    // the record.
    static const std::vector<MalformedCase> cases = {
        {"bin_ends_inside_a_cell", ArtFormat::binary, "abc", "byte 2: the art ends inside a cell"},
        {"xbin_header_cut_short", ArtFormat::xbin, "XBIN\x1a\x01",
         "byte 6: the XBin header is cut short: 6 of 11 bytes"},
        {"xbin_wrong_id", ArtFormat::xbin,
         "XBIM\x1a" + word(1) + word(1) + std::string("\x10\0", 2) + "a\x07",
         "byte 3: not an XBin file"},
        {"xbin_no_columns", ArtFormat::xbin, xbin::header(0, 1, 0),
         "byte 5: the XBin is 0 columns wide"},
        {"xbin_palette_cut_short", ArtFormat::xbin,
         xbin::header(1, 1, xbin::palette) + std::string(20, '\0'),
         "byte 31: the XBin palette is cut short: 20 of 48 bytes"},
        {"xbin_font_cut_short", ArtFormat::xbin,
         xbin::header(1, 1, xbin::font) + std::string(100, '\0'),
         "byte 111: the XBin font is cut short: 100 of 4096 bytes"},
        {"xbin_font_of_no_height", ArtFormat::xbin, xbin::header(1, 1, xbin::font, 0),
         "byte 9: the XBin's font is 0 pixels high"},
        {"xbin_plain_image_cut_short", ArtFormat::xbin,
         xbin::header(2, 2, 0) + "a\x07"
                                 "b\x07"
                                 "c",
         "byte 16: the XBin image (2 x 2 cells) is cut short: 5 of 8 bytes"},
        {"xbin_runs_stop_early", ArtFormat::xbin,
         xbin::header(2, 2, xbin::compressed) + "\xc1"
                                                "a\x07",
         "byte 14: the XBin image is cut short: 2 cells are missing"},
        {"xbin_run_cut_inside", ArtFormat::xbin,
         xbin::header(2, 2, xbin::compressed) + "\x03"
                                                "a\x07"
                                                "b",
         "byte 15: the XBin image is cut short inside a run"},
        {"xbin_run_past_the_end", ArtFormat::xbin,
         xbin::header(2, 1, xbin::compressed) + "\xc2"
                                                "a\x07",
         "byte 11: an XBin run of 3 cells goes past the end of the image (2 cells left)"},
        {"sauce_comments_missing", ArtFormat::binary, "ab" + sauce(5, 40, 0, {"x"}).substr(70),
         "byte 106: SAUCE record claims 1 comment lines (69 bytes) but only 2 bytes"},
    };
    return cases;
}

// --- the checks --------------------------------------------------------------------------

class DrawsTheCells : public ::testing::TestWithParam<ImportCase> {};

TEST_P(DrawsTheCells, OfEachFixture) {
    const ImportCase& c = GetParam();
    const ArtImport imported = import(c.bytes, c.format);
    // Stops before the cells are compared. With parameters each fixture is a test of its own, so a
    // failure here doesn't keep the others from running.
    ASSERT_FALSE(imported.error) << imported.error->message;
    for (const std::string& warning : c.warnings) {
        // Parts of a warning are enough, and warnings that the table doesn't name are let through.
        EXPECT_THAT(imported.warnings, Contains(HasSubstr(warning)));
    }
    // Fixtures that list no warnings must give none, which keeps the import from warning about
    // harmless input such as the standard palette.
    if (c.warnings.empty()) {
        EXPECT_THAT(imported.warnings, IsEmpty());
    }
    const std::string file = pictureFile(imported);
    // 7 bytes of header and 80 x 25 cells of 2 bytes. This has to end the test on failure, since
    // substr(7) below throws on a string shorter than that.
    ASSERT_EQ(file.size(), 4007u);
    EXPECT_EQ(file.substr(0, 7), kWholePageHeader);
    const std::string want = testing::pageBody(c.drawn, c.blankAttribute);
    // The comparison yields a bool so that the failure message is the list of differing cells, not
    // 4000 raw bytes.
    EXPECT_TRUE(file.substr(7) == want) << testing::cellDifferences(want, file.substr(7));
}

// Has its own fixture class because a parameterised suite takes a single parameter type.
class RejectsMalformedFiles : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RejectsMalformedFiles, AndKeepsNothingOfThem) {
    const MalformedCase& c = GetParam();
    const ArtImport imported = import(c.bytes, c.format);
    // Guards the dereference of the error in the next check.
    ASSERT_TRUE(imported.error);
    // Offset and message are put into one text in the form the table uses, so a right message at a
    // wrong byte still fails.
    EXPECT_THAT("byte " + std::to_string(imported.error->offset) + ": " + imported.error->message,
                HasSubstr(c.complaint));
    // Even after an error the page can be written out, and it is the blank one: cells read before
    // the fault must not show.
    EXPECT_TRUE(pictureFile(imported) == kWholePageHeader + testing::pageBody({}));
    EXPECT_THAT(imported.warnings, IsEmpty());
    // The SAUCE record is dropped along with the cells.
    EXPECT_FALSE(imported.sauce);
}

// The case's name becomes the last part of the test's name, so within one suite names must be
// unique and hold only letters, digits and underscores.
auto caseName = [](const auto& info) { return std::string(info.param.name); };

// The first argument is a prefix, giving names such as
// Ansi/DrawsTheCells.OfEachFixture/save_and_restore, which a test filter can pick out. A new table
// needs a line like this one or its cases never run.
INSTANTIATE_TEST_SUITE_P(Ansi, DrawsTheCells, ::testing::ValuesIn(ansiCases()), caseName);
INSTANTIATE_TEST_SUITE_P(BinaryAndXBin, DrawsTheCells, ::testing::ValuesIn(binaryAndXBinCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Ansi, RejectsMalformedFiles, ::testing::ValuesIn(ansiMalformedCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(BinaryAndXBin, RejectsMalformedFiles,
                         ::testing::ValuesIn(binaryAndXBinMalformedCases()), caseName);

TEST(PictureImport, KeepsTheSauceRecordAndItsComments) {
    const ArtImport imported =
        import(withSauce("hi", {.flags = 1, .width = 80, .comments = {"for the form", "v2"}}),
               ArtFormat::ansi);
    ASSERT_FALSE(imported.error);
    // The checks below read through the optional, so an absent record has to end the test.
    ASSERT_TRUE(imported.sauce);
    // Title and author are not passed above; they are the defaults of the fixture helper.
    EXPECT_EQ(imported.sauce->title, "Test art");
    EXPECT_EQ(imported.sauce->author, "Someone");
    // Follows from flags = 1, the same bit that turns blink into a bright background in the ice
    // colour cases.
    EXPECT_TRUE(imported.sauce->iceColours());
    // Comments come back in order and without padding, although each takes 64 bytes in the file.
    EXPECT_EQ(imported.sauce->comments, (std::vector<std::string>{"for the form", "v2"}));
    // Art without a trailer is no error; the record is simply absent.
    EXPECT_FALSE(import("hi", ArtFormat::ansi).sauce);
}

// The format a name's ending or the --format word gives, in any letter case.
TEST(PictureImport, FormatFromTheNamesEndingOrItsWord) {
    // The names without a format cover an unknown ending, no dot at all, a dot only in the
    // directory, and a dot with nothing after it.
    const struct {
        const char* name;
        std::optional<ArtFormat> format;
    } cases[] = {
        {"a.ans", ArtFormat::ansi},     {"a.ANS", ArtFormat::ansi},
        {"a.bin", ArtFormat::binary},   {"dir/a.BIN", ArtFormat::binary},
        {"a.xb", ArtFormat::xbin},      {"a.Xb", ArtFormat::xbin},
        {"a.txt", std::nullopt},        {"ans", std::nullopt},
        {"dir.bin/a", std::nullopt},    {"a.", std::nullopt},
    };
    // The name is added to the message, as the loop would otherwise not show which row failed.
    for (const auto& c : cases) EXPECT_EQ(pic::formatOfName(c.name), c.format) << c.name;
    EXPECT_EQ(pic::formatOfWord("BIN"), ArtFormat::binary);
    // Words are matched whole, so the format's longer name gives nothing.
    EXPECT_EQ(pic::formatOfWord("xbin"), std::nullopt);
}

}  // namespace
}  // namespace briq
