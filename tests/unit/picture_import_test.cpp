// briq-req-pic import, run as the picture maker runs it: small ANSI art files in, the
// picture file's cells (or the complaint) out.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace briq {
namespace {

namespace fs = std::filesystem;

std::string csi(const std::string& body) { return "\x1b[" + body; }

struct SauceFields {
    std::uint8_t flags = 0;
    std::uint16_t width = 80;
    std::vector<std::string> comments;
};

// Art as an editor saves it: the art, 0x1A, the COMNT block if any, the 128-byte record.
std::string withSauce(const std::string& art, const SauceFields& fields) {
    auto padded = [](std::string text, std::size_t size) {
        text.resize(size, ' ');
        return text;
    };
    std::string comments;
    if (!fields.comments.empty()) comments = "COMNT";
    for (const std::string& line : fields.comments) comments += padded(line, 64);

    std::string record = "SAUCE00" + padded("Test art", 35) + padded("Someone", 20) +
                         padded("Some group", 20) + "20240101";
    record += std::string(4, '\0');  // file size, not read
    record += '\x01';                // character data
    record += '\x01';                // ANSI
    record += static_cast<char>(fields.width & 0xFF);
    record += static_cast<char>(fields.width >> 8);
    record += std::string(6, '\0');  // number of lines and the unused numbers
    record += static_cast<char>(fields.comments.size());
    record += static_cast<char>(fields.flags);
    record += padded("IBM VGA", 22);
    return art + '\x1a' + comments + record;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ToolRun {
    int status = -1;
    std::string output;
    std::string errors;
};

class PictureImport : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "picture-import-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path art() const { return dir_ / "art.ans"; }
    fs::path picture() const { return dir_ / "out.dat"; }

    ToolRun run(const std::string& arguments) {
        std::string command = std::string("'") + BRIQ_PIC_BINARY + "' " + arguments + " >'" +
                              (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() +
                              "'";
        int status = std::system(command.c_str());
        ToolRun result;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.output = readFile(dir_ / "stdout");
        result.errors = readFile(dir_ / "stderr");
        fs::remove(dir_ / "stdout");
        fs::remove(dir_ / "stderr");
        return result;
    }

    ToolRun import(const std::string& bytes, const std::string& options = "") {
        std::ofstream(art(), std::ios::binary) << bytes;
        return run("import '" + art().string() + "' -o '" + picture().string() + "' " + options);
    }

    // The names in the directory besides the art: a failed import must leave no temporary.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path() != art()) names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path dir_;
};

// Cells a fixture draws: `text` from (row, column) rightwards, all in `attribute`.
struct Run {
    int row;
    int column;
    std::string text;
    std::uint8_t attribute = 0x07;
};

struct CellCase {
    const char* name;
    std::string art;
    std::vector<Run> drawn;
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
                   {.flags = 1, .width = 80, .comments = {}}),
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
         withSauce("hello", {.flags = 0, .width = 80, .comments = {"first", "second"}}),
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
             std::vector<Run> runs;
             for (int i = 1; i <= 25; ++i) runs.push_back({i, 1, "r" + std::to_string(i)});
             return runs;
         }(),
         0x07, "art is 30 rows tall; rows 26 to 30 were cut"},
        {"too_wide_is_cut",
         withSauce(repeat('w', 100) + "z", {.flags = 0, .width = 100, .comments = {}}),
         {{1, 1, repeat('w', 80)}, {2, 1, "z"}},
         0x07,
         "art is 100 columns wide; columns 81 to 100 were cut"},
    };
    return cases;
}

std::string expectedBody(const CellCase& c) {
    std::string body;
    for (int i = 0; i < 2000; ++i) body += {' ', static_cast<char>(c.blankAttribute)};
    for (const Run& run : c.drawn) {
        for (std::size_t k = 0; k < run.text.size(); ++k) {
            auto at = static_cast<std::size_t>(((run.row - 1) * 80 + run.column - 1) * 2) + 2 * k;
            body[at] = run.text[k];
            body[at + 1] = static_cast<char>(run.attribute);
        }
    }
    return body;
}

// The first few cells that differ, as "row,column: want 'a'/07 got ' '/07".
std::string differences(const std::string& want, const std::string& got) {
    std::ostringstream out;
    int shown = 0;
    for (std::size_t i = 0; i + 1 < want.size() && shown < 5; i += 2) {
        if (want.compare(i, 2, got, i, 2) == 0) continue;
        char text[80];
        std::snprintf(text, sizeof text, "%zu,%zu: want %02X/%02X got %02X/%02X\n", i / 160 + 1,
                      i % 160 / 2 + 1, static_cast<std::uint8_t>(want[i]),
                      static_cast<std::uint8_t>(want[i + 1]), static_cast<std::uint8_t>(got[i]),
                      static_cast<std::uint8_t>(got[i + 1]));
        out << text;
        ++shown;
    }
    return out.str();
}

TEST_F(PictureImport, DrawsTheCellsOfEachFixture) {
    const std::string header("\xFD\x00\xB8\x00\x00\xA0\x0F", 7);
    for (const CellCase& c : cellCases()) {
        SCOPED_TRACE(c.name);
        ToolRun result = import(c.art);
        ASSERT_EQ(result.status, 0) << result.errors;
        if (c.warning) {
            EXPECT_NE(result.errors.find(c.warning), std::string::npos) << result.errors;
            EXPECT_NE(result.errors.find("art.ans: warning: "), std::string::npos);
        } else {
            EXPECT_EQ(result.errors, "");
        }
        std::string file = readFile(picture());
        ASSERT_EQ(file.size(), 4007u);
        EXPECT_EQ(file.substr(0, 7), header);
        std::string want = expectedBody(c);
        EXPECT_TRUE(file.substr(7) == want) << differences(want, file.substr(7));
    }
}

TEST_F(PictureImport, TellsTheSauceRecordAndItsComments) {
    ToolRun result = import(
        withSauce("hi", {.flags = 1, .width = 80, .comments = {"for the form", "v2"}}), "-v");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("title:   Test art\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("author:  Someone\n"), std::string::npos);
    EXPECT_NE(result.output.find("colours: iCE\n"), std::string::npos);
    EXPECT_NE(result.output.find("comment: for the form\ncomment: v2\n"), std::string::npos);
    EXPECT_NE(result.output.find("(4007 bytes)"), std::string::npos);
}

struct MalformedCase {
    const char* name;
    std::string art;
    const char* complaint;  // after "art.ans, "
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

TEST_F(PictureImport, RejectsMalformedArtAndKeepsTheOldPicture) {
    for (const MalformedCase& c : malformedCases()) {
        SCOPED_TRACE(c.name);
        std::ofstream(picture(), std::ios::binary) << "old";
        ToolRun result = import(c.art);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(
            result.errors.find(std::string("briq-req-pic: ") + art().string() + ", " + c.complaint),
            std::string::npos)
            << result.errors;
        EXPECT_EQ(readFile(picture()), "old");
        EXPECT_EQ(leftovers(), std::vector<std::string>{"out.dat"});
    }
}

TEST_F(PictureImport, ReportsFilesItCannotReadOrWrite) {
    ToolRun missing =
        run("import '" + (dir_ / "none.ans").string() + "' -o '" + picture().string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("none.ans: No such file or directory"), std::string::npos)
        << missing.errors;

    ToolRun noDirectory = import("hi", "-o '" + (dir_ / "no" / "out.dat").string() + "'");
    EXPECT_EQ(noDirectory.status, 1);
    EXPECT_NE(noDirectory.errors.find("cannot create a temporary file"), std::string::npos)
        << noDirectory.errors;
    EXPECT_FALSE(fs::exists(picture()));
}

TEST_F(PictureImport, RefusesWrongArguments) {
    for (const char* arguments : {"", "import", "import a.ans -o", "import a.ans b.ans",
                                  "import -x a.ans", "paint a.ans"}) {
        SCOPED_TRACE(arguments);
        ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.errors.find("usage:"), std::string::npos) << result.errors;
    }
    EXPECT_EQ(run("--help").status, 0);
}

}  // namespace
}  // namespace briq
