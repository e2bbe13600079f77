// The picture tool's import of binary text (.BIN) and XBin (.XB), in-process through its one
// entry point: small files in, the page's cells and the warnings (or the error and its byte)
// out. What the command makes of these is tested on the built tool in tests/e2e.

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
using testing::repeat;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The low byte goes first: 81 becomes 51h 00h. The braces build the string from two chars, so a
// zero byte stays in it, which a C string would lose. The value must lie within 0 to 65535, since
// the upper part is cast to one byte.
std::string word(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// A SAUCE trailer: end of text, the COMNT block if any, the record.
std::string sauce(int dataType, int fileType, int flags,
                  const std::vector<std::string>& comments = {}) {
    // The record's width field stays 0 because binary text gets its width from fileType, which
    // holds half the columns: 1 makes rows of 2 cells, 40 rows of 80 and 50 rows of 100.
    return testing::withSauce("", {.dataType = static_cast<std::uint8_t>(dataType),
                                   .fileType = static_cast<std::uint8_t>(fileType),
                                   .flags = static_cast<std::uint8_t>(flags),
                                   .width = 0,
                                   .comments = comments});
}

namespace xbin {
// Bits of the header's last byte, to be joined with |.
constexpr int palette = 1, font = 2, compressed = 4, nonBlink = 8;

// Eleven bytes: the id at 0, width at 5, height at 7, font height at 9 and flags at 10. The byte
// offsets that the malformed cases expect count on this layout. The sum must begin with a
// std::string so that each + appends, zero bytes included.
std::string header(int width, int height, int flags, int fontHeight = 16) {
    return std::string("XBIN\x1a") + word(width) + word(height) + static_cast<char>(fontHeight) +
           static_cast<char>(flags);
}

// The page's own colours as 6-bit levels; `changed` gets another colour.
std::string standardPalette(int changed = -1) {
    // Colour 6 is {42, 21, 0}, with half the green that the pattern of the other dark colours
    // would give it.
    const int levels[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                               {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                               {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                               {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    std::string p;
    for (int c = 0; c < 16; ++c) {
        // 33 is no level in the table, so the changed colour differs whichever one is picked. The
        // default of -1 matches no index and leaves all 16 as they are. The result is 48 bytes, 3
        // for each colour.
        for (int k = 0; k < 3; ++k) p += static_cast<char>(c == changed ? 33 : levels[c][k]);
    }
    return p;
}
}  // namespace xbin

std::vector<DrawnRun> fullRows(int rows, char character) {
    std::vector<DrawnRun> runs;
    for (int row = 1; row <= rows; ++row)
        runs.push_back({row, 1, std::string(80, character), 0x07});
    return runs;
}

// One well-formed file and what must come of it. An empty warnings list is a check too: the import
// must then give none.
struct FormatCase {
    const char* name;
    ArtFormat format;
    std::string bytes;
    std::vector<DrawnRun> cells;             // every other cell is a blank in 7 on 0
    std::vector<std::string> warnings;  // texts that the warnings must hold; none when empty
};

const std::vector<FormatCase>& formatCases() {
    // A hex escape takes in every hex digit after it, so literals are split where a letter such as
    // a or c follows one: "\x01" "a" is two bytes, "\x01a" would be one. In xbin_runs_of_each_kind
    // the top two bits of a control byte choose the kind and the low six hold the count less one:
    // 01h is 2 full cells, 42h is 3 cells of one character, 82h is 3 cells of one attribute, C0h
    // is 1 cell repeated. That makes 9 cells for 3 x 3, with runs going on across row ends.
    static const std::vector<FormatCase> cases = {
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
    // In the 81 x 26 case above, 32 runs of 64 cells and one of 58 (F9h) make 2048 + 58 = 2106 =
    // 81 x 26. Row 26 starts after 2025 cells, so all the y cells lie in the row that is cut and
    // only x is left.
    return cases;
}

// The span only views the string's bytes, so the string must outlive the call.
ArtImport import(const std::string& bytes, ArtFormat format) {
    return pic::importArt(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), format);
}

std::string pageOf(const ArtImport& imported) {
    const std::vector<std::uint8_t> bytes = pic::pageBytes(imported.page);
    return {bytes.begin(), bytes.end()};
}

TEST(PictureFormats, DrawsTheCellsOfEachFixture) {
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        const ArtImport imported = import(c.bytes, c.format);
        // The message is read only when the check fails, which is just when there is an error to
        // read. A failure here ends the whole test, so the cases after it don't run.
        ASSERT_FALSE(imported.error) << imported.error->message;
        for (const std::string& warning : c.warnings) {
            // Each text needs one warning that contains it; further warnings don't fail the case.
            EXPECT_THAT(imported.warnings, Contains(HasSubstr(warning)));
        }
        if (c.warnings.empty()) {
            EXPECT_THAT(imported.warnings, IsEmpty());
        }
        const std::string want = testing::pageBody(c.cells);
        // Compared with == inside EXPECT_TRUE so that a failure lists the differing cells instead
        // of printing two whole pages of raw bytes.
        EXPECT_TRUE(pageOf(imported) == want) << testing::cellDifferences(want, pageOf(imported));
    }
}

struct MalformedCase {
    const char* name;
    ArtFormat format;
    std::string bytes;
    const char* complaint;  // the error: "byte N: what"
};

TEST(PictureFormats, RejectsMalformedFilesAndKeepsNothingOfThem) {
    // The offset is where the trouble shows. "abc" fails at 2, the start of the half cell; data
    // that stops early fails at the end of the file, as in 11 + 20 = 31 for the palette; a run
    // that is too long fails at its control byte, 11. In the last case substr(70) drops the
    // end-of-text byte and the comment block (1 + 5 + 64), so the record starts at 2 and its
    // comment count lies at 2 + 104 = 106.
    const std::vector<MalformedCase> cases = {
        {"bin_ends_inside_a_cell", ArtFormat::binary, "abc", "byte 2: the art ends inside a cell"},
        {"xbin_header_cut_short", ArtFormat::xbin, "XBIN\x1a\x01",
         "byte 6: the XBin header is cut short: 6 of 11 bytes"},
        {"xbin_wrong_id", ArtFormat::xbin,
         "XBIM\x1a" + word(1) + word(1) + std::string("\x10\0", 2) + "a\x07",
         "byte 3: not an XBin file"},
        {"xbin_no_columns", ArtFormat::xbin, xbin::header(0, 1, 0), "byte 5: the XBin is 0 columns wide"},
        {"xbin_palette_cut_short", ArtFormat::xbin,
         xbin::header(1, 1, xbin::palette) + std::string(20, '\0'),
         "byte 31: the XBin palette is cut short: 20 of 48 bytes"},
        {"xbin_font_cut_short", ArtFormat::xbin, xbin::header(1, 1, xbin::font) + std::string(100, '\0'),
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
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ArtImport imported = import(c.bytes, c.format);
        // Must stop the test here, as the next check dereferences the error.
        ASSERT_TRUE(imported.error);
        // Joining offset and message lets one text in the table check both.
        EXPECT_THAT("byte " + std::to_string(imported.error->offset) + ": " +
                        imported.error->message,
                    HasSubstr(c.complaint));
        // The page must be wholly blank even where good cells came before the fault, as in
        // xbin_runs_stop_early.
        EXPECT_TRUE(pageOf(imported) == testing::pageBody({}));
        EXPECT_THAT(imported.warnings, IsEmpty());
    }
}

// The format a name's ending or the --format word gives, in any letter case.
TEST(PictureFormats, FromTheNamesEndingOrItsWord) {
    // Only what follows the last dot of the file's own name counts: "ans" has no dot, the dot of
    // "dir.bin/a" belongs to the directory, and "a." has nothing after it.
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
    for (const auto& c : cases) EXPECT_EQ(pic::formatOfName(c.name), c.format) << c.name;
    EXPECT_EQ(pic::formatOfWord("BIN"), ArtFormat::binary);
    // The format's full name is not an accepted word.
    EXPECT_EQ(pic::formatOfWord("xbin"), std::nullopt);
}

}  // namespace
}  // namespace briq
