// briq-req-pic import of binary text (.BIN) and XBin (.XB): small files in, the picture
// file's cells, the warnings or the complaint out.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace briq {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string word(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A SAUCE trailer: end of text, the COMNT block if any, the record.
std::string sauce(int dataType, int fileType, int flags,
                  const std::vector<std::string>& comments = {}) {
    std::string block;
    if (!comments.empty()) block = "COMNT";
    for (std::string line : comments) {
        line.resize(64, ' ');
        block += line;
    }
    std::string record = "SAUCE00" + std::string(35 + 20 + 20, ' ') + "20240101";
    record += std::string(4, '\0');
    record += static_cast<char>(dataType);
    record += static_cast<char>(fileType);
    record += std::string(8, '\0');
    record += static_cast<char>(comments.size());
    record += static_cast<char>(flags);
    record += std::string(22, '\0');
    return "\x1a" + block + record;
}

namespace xbin {
constexpr int palette = 1, font = 2, compressed = 4, nonBlink = 8;

std::string header(int width, int height, int flags, int fontHeight = 16) {
    return std::string("XBIN\x1a") + word(width) + word(height) + static_cast<char>(fontHeight) +
           static_cast<char>(flags);
}

// The page's own colours as 6-bit levels; `changed` gets another colour.
std::string standardPalette(int changed = -1) {
    const int levels[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                               {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                               {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                               {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    std::string p;
    for (int c = 0; c < 16; ++c) {
        for (int k = 0; k < 3; ++k) p += static_cast<char>(c == changed ? 33 : levels[c][k]);
    }
    return p;
}
}  // namespace xbin

struct ToolRun {
    int status = -1;
    std::string errors;
};

class PictureFormats : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "picture-formats-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path picture() const { return dir_ / "out.dat"; }

    ToolRun import(const std::string& name, const std::string& bytes,
                   const std::string& options = "") {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        std::string command = std::string("'") + BRIQ_PIC_BINARY + "' import '" +
                              (dir_ / name).string() + "' -o '" + picture().string() + "' " +
                              options + " 2>'" + (dir_ / "stderr").string() + "'";
        int status = std::system(command.c_str());
        ToolRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir_ / "stderr")};
        fs::remove(dir_ / "stderr");
        fs::remove(dir_ / name);
        return result;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            found.push_back(entry.path().filename().string());
        return found;
    }

    fs::path dir_;
};

// Cells the fixture draws: `text` from (row, column) rightwards, all in `attribute`.
struct Run {
    int row;
    int column;
    std::string text;
    std::uint8_t attribute;
};

std::vector<Run> fullRows(int rows, char character) {
    std::vector<Run> runs;
    for (int row = 1; row <= rows; ++row)
        runs.push_back({row, 1, std::string(80, character), 0x07});
    return runs;
}

struct FormatCase {
    const char* name;
    const char* file;  // the name's ending picks the format
    std::string bytes;
    std::vector<Run> cells;             // every other cell is a blank in 7 on 0
    std::vector<std::string> warnings;  // texts that the warnings must hold; none when empty
    const char* options = "";
};

const std::vector<FormatCase>& formatCases() {
    static const std::vector<FormatCase> cases = {
        {"bin_rows_of_160_bytes",
         "a.bin",
         repeat("a\x1e", 80) + "b\x4f" + "c\x8a",
         {{1, 1, std::string(80, 'a'), 0x1E}, {2, 1, "b", 0x4F}, {2, 2, "c", 0x8A}}},
        {"bin_width_from_sauce",
         "a.BIN",
         "ab"
         "cd"
         "ef"
         "gh" +
             sauce(5, 1, 0),
         {{1, 1, "a", 'b'}, {1, 2, "c", 'd'}, {2, 1, "e", 'f'}, {2, 2, "g", 'h'}}},
        {"bin_sauce_with_comments",
         "a.bin",
         "xy" + sauce(5, 40, 0, {"for the form", "second"}),
         {{1, 1, "x", 'y'}}},
        {"bin_ice_colours_lose_the_bright_background",
         "a.bin",
         "B\xc7" + sauce(5, 40, 1),
         {{1, 1, "B", 0x47}},
         {"1 cell has a bright background"}},
        {"bin_wider_than_80_is_cut",
         "a.bin",
         repeat("w\x07", 100) + "z\x07" + sauce(5, 50, 0),
         {{1, 1, std::string(80, 'w'), 0x07}, {2, 1, "z", 0x07}},
         {"art is 100 columns wide; columns 81 to 100 were cut"}},
        {"bin_taller_than_25_is_cut",
         "a.bin",
         repeat(repeat("r\x07", 80), 26) + "s\x07",
         fullRows(25, 'r'),
         {"art is 27 rows tall; rows 26 to 27 were cut"}},
        {"format_option_overrides_the_name",
         "a.ans",
         "q\x1f",
         {{1, 1, "q", 0x1F}},
         {},
         "--format bin"},
        {"xbin_plain",
         "a.xb",
         xbin::header(2, 2, 0) + "a\x01"
                                 "b\x02"
                                 "c\x03"
                                 "d\x84",
         {{1, 1, "a", 1}, {1, 2, "b", 2}, {2, 1, "c", 3}, {2, 2, "d", 0x84}}},
        {"xbin_runs_of_each_kind",
         "a.xb",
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
         "a.xb",
         xbin::header(1, 1, xbin::nonBlink) + "B\xc7",
         {{1, 1, "B", 0x47}},
         {"bright background"}},
        {"xbin_standard_palette_is_no_news",
         "a.xb",
         xbin::header(1, 1, xbin::palette) + xbin::standardPalette() + "p\x07",
         {{1, 1, "p", 7}}},
        {"xbin_own_palette_and_font_are_ignored",
         "a.xb",
         xbin::header(1, 1, xbin::palette | xbin::font, 8) + xbin::standardPalette(6) +
             std::string(256 * 8, '\x55') + "f\x07",
         {{1, 1, "f", 7}},
         {"palette (colours 6 differ) is ignored",
          "font (256 characters, 8 pixels high) is ignored"}},
        {"xbin_wider_and_taller_than_the_page",
         "a.xb",
         xbin::header(81, 26, xbin::compressed) +
             repeat("\xff"
                    "x\x07",
                    32) +
             "\xf9"
             "y\x07",
         fullRows(25, 'x'),
         {"art is 26 rows tall", "art is 81 columns wide"}},
        {"xbin_with_sauce",
         "a.xb",
         xbin::header(1, 1, 0) + "s\x07" + sauce(6, 0, 0, {"hi"}),
         {{1, 1, "s", 7}}},
    };
    return cases;
}

std::string expectedBody(const std::vector<Run>& runs) {
    std::string body = repeat(std::string(" \x07", 2), 2000);
    for (const Run& run : runs) {
        for (std::size_t k = 0; k < run.text.size(); ++k) {
            auto at = static_cast<std::size_t>(((run.row - 1) * 80 + run.column - 1) * 2) + 2 * k;
            body[at] = run.text[k];
            body[at + 1] = static_cast<char>(run.attribute);
        }
    }
    return body;
}

TEST_F(PictureFormats, DrawsTheCellsOfEachFixture) {
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        ToolRun result = import(c.file, c.bytes, c.options);
        ASSERT_EQ(result.status, 0) << result.errors;
        for (const std::string& warning : c.warnings) {
            EXPECT_NE(result.errors.find(warning), std::string::npos) << result.errors;
        }
        if (c.warnings.empty()) {
            EXPECT_EQ(result.errors, "");
        }
        const std::string file = readFile(picture());
        ASSERT_EQ(file.size(), 4007u);
        EXPECT_EQ(file.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
        EXPECT_TRUE(file.substr(7) == expectedBody(c.cells));
    }
}

struct MalformedCase {
    const char* name;
    const char* file;
    std::string bytes;
    const char* complaint;  // after "<file>, "
};

TEST_F(PictureFormats, RejectsMalformedFilesAndWritesNothing) {
    const std::vector<MalformedCase> cases = {
        {"bin_ends_inside_a_cell", "a.bin", "abc", "byte 2: the art ends inside a cell"},
        {"xbin_header_cut_short", "a.xb", "XBIN\x1a\x01",
         "byte 6: the XBin header is cut short: 6 of 11 bytes"},
        {"xbin_wrong_id", "a.xb",
         "XBIM\x1a" + word(1) + word(1) + std::string("\x10\0", 2) + "a\x07",
         "byte 3: not an XBin file"},
        {"xbin_no_columns", "a.xb", xbin::header(0, 1, 0), "byte 5: the XBin is 0 columns wide"},
        {"xbin_palette_cut_short", "a.xb",
         xbin::header(1, 1, xbin::palette) + std::string(20, '\0'),
         "byte 31: the XBin palette is cut short: 20 of 48 bytes"},
        {"xbin_font_cut_short", "a.xb", xbin::header(1, 1, xbin::font) + std::string(100, '\0'),
         "byte 111: the XBin font is cut short: 100 of 4096 bytes"},
        {"xbin_font_of_no_height", "a.xb", xbin::header(1, 1, xbin::font, 0),
         "byte 9: the XBin's font is 0 pixels high"},
        {"xbin_plain_image_cut_short", "a.xb",
         xbin::header(2, 2, 0) + "a\x07"
                                 "b\x07"
                                 "c",
         "byte 16: the XBin image (2 x 2 cells) is cut short: 5 of 8 bytes"},
        {"xbin_runs_stop_early", "a.xb",
         xbin::header(2, 2, xbin::compressed) + "\xc1"
                                                "a\x07",
         "byte 14: the XBin image is cut short: 2 cells are missing"},
        {"xbin_run_cut_inside", "a.xb",
         xbin::header(2, 2, xbin::compressed) + "\x03"
                                                "a\x07"
                                                "b",
         "byte 15: the XBin image is cut short inside a run"},
        {"xbin_run_past_the_end", "a.xb",
         xbin::header(2, 1, xbin::compressed) + "\xc2"
                                                "a\x07",
         "byte 11: an XBin run of 3 cells goes past the end of the image (2 cells left)"},
        {"sauce_comments_missing", "a.bin", "ab" + sauce(5, 40, 0, {"x"}).substr(70),
         "byte 106: SAUCE record claims 1 comment lines (69 bytes) but only 2 bytes"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(picture(), std::ios::binary) << "old";
        ToolRun result = import(c.file, c.bytes);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find((dir_ / c.file).string() + ", " + c.complaint),
                  std::string::npos)
            << result.errors;
        EXPECT_NE(result.errors.find("nothing written"), std::string::npos);
        EXPECT_EQ(readFile(picture()), "old");
        EXPECT_EQ(names(), std::vector<std::string>{"out.dat"});
    }
}

}  // namespace
}  // namespace briq
