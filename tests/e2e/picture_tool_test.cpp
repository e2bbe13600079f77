// The picture tool as the picture maker runs it: the built briq-req-pic on files in a scratch
// folder, its exit status, its messages and the files it leaves. How each art format turns
// into cells is tested in-process against the import (tests/unit); here are the commands
// around it: import, export to art and PNG (decoded with libpng, held against the form's
// colours), check and preview.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "support/art_fixtures.hpp"
#include "support/png_image.hpp"

namespace briq {
namespace {

namespace fs = std::filesystem;

using testing::decodePng;
using testing::PngImage;
using testing::withSauce;

// The form's colours, 8 bits a primary.
constexpr std::array<std::uint32_t, 16> kFormColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A file that does not exist or cannot be opened gives an empty string, not an error, so a test
// that compares contents also fails when the tool wrote nothing. Binary mode keeps CR, LF and 1A
// bytes as they are.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The byte FD, then three little-endian words: segment B800H, offset 0000H and a body length of
// 0FA0H, which is 4000. The length 7 must be given, since the constructor would otherwise stop at
// the first zero byte.
const std::string kFullScreenHeader("\xFD\x00\xB8\x00\x00\xA0\x0F", 7);

// A full-screen picture from its 2000 cells: blanks in 7 on 0 unless set.
struct Picture {
    // Each cell is two bytes, the character and then its attribute, so 2000 cells make 4000 bytes.
    // The lambda runs anew for each Picture.
    std::string body = [] {
        std::string b;
        for (int i = 0; i < 2000; ++i) b += " \x07";
        return b;
    }();
    // Rows and columns count from 1. Row 25, column 80 gives (24 * 80 + 79) * 2 = 3998, the last
    // cell of the body. There is no range check, so callers must stay within 1 to 25 and 1 to 80.
    void set(int row, int column, char character, std::uint8_t attribute) {
        auto at = static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
        body[at] = character;
        body[at + 1] = static_cast<char>(attribute);
    }
    // Cells are filled in a straight line: text that passes column 80 goes on in column 1 of the
    // next row, and a CR or LF in it is stored as a character like the others.
    void write(int row, int column, const std::string& text, std::uint8_t attribute = 0x07) {
        for (std::size_t k = 0; k < text.size(); ++k)
            set(row, column + static_cast<int>(k), text[k], attribute);
    }
    std::string file() const { return kFullScreenHeader + body; }
};

// What one run of the tool left: the exit status, or -1 when the command did not exit normally,
// and the whole of its standard output and standard error.
struct ToolRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// Each test gets its own scratch folder. The usual course is put() for the inputs, run() for the
// command, then readFile(), png() or names() for what it left.
class PictureTool : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "picture-tool-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, which is why the pattern is a modifiable
        // string and dir_ is taken from it only afterwards. A failed assertion here keeps the test
        // body from running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path path(const std::string& name) const { return dir_ / name; }
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before a following run() reads it.
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // The shell first changes to the scratch folder, so tests name files without a path and the
    // messages show those short names. The arguments are put in unquoted, and the shell splits
    // them at blanks.
    ToolRun run(const std::string& arguments) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        std::string command = std::string("cd '") + dir_.string() + "' && '" + BRIQ_PIC_BINARY +
                              "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() +
                              "'";
        int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit status, so it has to be unpacked before
        // it can be compared with 0, 1 or 2.
        ToolRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
        // The two capture files lie in the scratch folder too. They are removed so that names()
        // lists just the test's inputs and what the tool left behind.
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    PngImage png(const std::string& name) const {
        // The span given to decodePng only points into this string, so the string needs a name
        // that outlives the call.
        const std::string bytes = readFile(path(name));
        return decodePng(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            found.push_back(entry.path().filename().string());
        // A directory is listed in no set order; sorting lets tests compare with a fixed list,
        // which they must write in sorted order.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir_;
};

// Every character and every attribute somewhere, except the characters that ANSI art takes
// for controls.
Picture everyCellKind(bool forAnsi) {
    // Characters run through 0 to 255 again and again. Attributes step by 7, which shares no
    // factor with 256, so they too take each value once in 256 cells: cell 36 has attribute 252,
    // cell 37 has 259 - 256 = 3.
    Picture picture;
    for (int i = 0; i < 2000; ++i) {
        auto character = static_cast<std::uint8_t>(i % 256);
        // The export to ANSI art replaces these characters with others, so a picture holding them
        // could not come back the same from a round trip.
        if (forAnsi && (character == 0x07 || character == 0x09 || character == 0x0A ||
                        character == 0x0D || character == 0x1A || character == 0x1B))
            character = 'x';
        // Turns the running index into a place counted from 1: cell 0 is row 1, column 1, cell 80
        // is row 2, column 1 and cell 1999 is row 25, column 80.
        picture.set(i / 80 + 1, i % 80 + 1, static_cast<char>(character),
                    static_cast<std::uint8_t>((i * 7) % 256));
    }
    picture.write(25, 70, "          ");         // a row that ends before column 80
    picture.write(12, 1, std::string(80, ' '));  // an empty row in between
    return picture;
}

TEST_F(PictureTool, ArtRoundTripsGiveTheSamePicture) {
    for (const char* art : {"out.bin", "out.ans"}) {
        SCOPED_TRACE(art);
        for (const std::string& picture : {readFile(BRIQ_SHIPPED_PICTURE),
                                           everyCellKind(std::string(art) == "out.ans").file()}) {
            put("in.dat", picture);
            ToolRun exported = run(std::string("export in.dat -o ") + art);
            // Asserted, not just expected: after a failed step the next one would work on a
            // missing file or on one left by the pass before.
            ASSERT_EQ(exported.status, 0) << exported.errors;
            // A character that had to be replaced would bring a warning here, so empty errors show
            // that the art holds the cells unchanged.
            EXPECT_EQ(exported.errors, "");
            ToolRun imported = run(std::string("import ") + art + " -o back.dat");
            ASSERT_EQ(imported.status, 0) << imported.errors;
            EXPECT_EQ(imported.errors, "");
            // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files of
            // 4007 bytes.
            EXPECT_TRUE(readFile(path("back.dat")) == picture);
        }
    }
}

TEST_F(PictureTool, BinaryExportIsTheBodyWithASauceRecord) {
    Picture picture = everyCellKind(false);
    put("in.dat", picture.file());
    ASSERT_EQ(run("export in.dat -o out.bin").status, 0);
    const std::string bin = readFile(path("out.bin"));
    // The 4000 bytes of cells, one end-of-file byte 1A, and the 128-byte SAUCE record. The
    // header's 7 bytes are not carried over.
    ASSERT_EQ(bin.size(), 4000u + 1 + 128);
    EXPECT_TRUE(bin.substr(0, 4000) == picture.body);
    EXPECT_EQ(bin[4000], '\x1a');
    const std::string record = bin.substr(4001);
    EXPECT_EQ(record.substr(0, 7), "SAUCE00");
    EXPECT_EQ(record[94], 5) << "binary text";
    EXPECT_EQ(record[95], 40) << "80 columns, halved";
    EXPECT_EQ(record[105], 0) << "blink, not iCE colours";
    // The size is a little-endian number of four bytes, 0FA0H = 4000, and counts the cells alone,
    // not the 1A or the record. The length 4 keeps the two zero bytes in the expected string.
    EXPECT_EQ(record.substr(90, 4), std::string("\xA0\x0F\0\0", 4)) << "the art's size";
}

TEST_F(PictureTool, AnsiExportWritesControlCharactersAsLookAlikes) {
    Picture picture;
    // The literal is split because a hex escape takes all hex digits that follow: written in one
    // piece, \x1b and the letter b would be read as a single escape.
    picture.write(1, 1,
                  "a\x1b"
                  "b\x0d"
                  "c\x1a");
    put("in.dat", picture.file());
    ToolRun result = run("export in.dat -o out.ans");
    ASSERT_EQ(result.status, 0);
    EXPECT_NE(result.errors.find("out.ans: warning: 3 cells hold a character that ANSI art takes"),
              std::string::npos)
        << result.errors;
    ASSERT_EQ(run("import out.ans -o back.dat").status, 0);
    Picture expected;
    // The letters stay where they were; 1B has become 11, 0D has become 0E and 1A has become 10,
    // which makes the 3 cells of the warning.
    expected.write(1, 1,
                   "a\x11"
                   "b\x0e"
                   "c\x10");
    EXPECT_TRUE(readFile(path("back.dat")) == expected.file());
}

TEST_F(PictureTool, PngShowsEachCellInTheFormsColours) {
    Picture picture;
    for (int colour = 0; colour < 16; ++colour) {
        picture.set(1, colour + 1, '\xDB', static_cast<std::uint8_t>(colour));  // full block
        // A blank shows only its background. Backgrounds stop at 7 because the top bit of the
        // attribute means blinking: 4 << 4 is 40H, plain red, while C0H is the same red with the
        // blink bit set.
        if (colour < 8) picture.set(2, colour + 1, ' ', static_cast<std::uint8_t>(colour << 4));
    }
    picture.set(2, 9, ' ', 0xC0);      // blinking, on red: drawn as shown, on red
    picture.set(2, 10, '\xDB', 0x8E);  // blinking yellow
    picture.set(25, 80, '\xDB', 0x0C);
    put("in.dat", picture.file());
    ToolRun result = run("export in.dat -o out.png");
    ASSERT_EQ(result.status, 0) << result.errors;
    const PngImage image = png("out.png");
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    // Gives one pixel of a cell of 8 by 16 pixels, by default one near its middle. Row 2, column 9
    // is read at x = 8 * 8 + 3 = 67 and y = 16 + 7 = 23.
    auto cellPixel = [&](int row, int column, int dx = 3, int dy = 7) {
        return image.at((column - 1) * 8 + dx, (row - 1) * 16 + dy);
    };
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(cellPixel(1, colour + 1), kFormColours[colour]);
        // The cell's bottom right pixel: the full block has to fill the last of the 8 columns and
        // the last of the 16 lines as well.
        EXPECT_EQ(cellPixel(1, colour + 1, 7, 15), kFormColours[colour]);
        if (colour < 8) {
            EXPECT_EQ(cellPixel(2, colour + 1), kFormColours[colour]);
        }
    }
    EXPECT_EQ(cellPixel(2, 9), kFormColours[4]);
    EXPECT_EQ(cellPixel(2, 10), kFormColours[14]);
    // This is x = 79 * 8 + 7 = 639 and y = 24 * 16 + 15 = 399, the very last pixel of the image.
    EXPECT_EQ(cellPixel(25, 80, 7, 15), kFormColours[12]);
    EXPECT_EQ(cellPixel(3, 1), kFormColours[0]);
}

TEST_F(PictureTool, ExportTakesThePageAsTheFormLoadsIt) {
    // Aimed at B000:8000, the same place as B800:0000; 5 trailing bytes are never read.
    std::string file("\xFD\x00\xB0\x00\x80\xA0\x0F", 7);
    Picture picture;
    picture.write(3, 4, "same", 0x1E);
    put("in.dat", file + picture.body + "extra");
    ASSERT_EQ(run("export in.dat -o out.bin").status, 0);
    EXPECT_TRUE(readFile(path("out.bin")).substr(0, 4000) == picture.body);

    // Half a page, 2000 bytes from offset 2000: the top half stays blank, and that is told.
    put("half.dat", std::string("\xFD\x00\xB8\xD0\x07\xD0\x07", 7) + picture.body.substr(0, 2000));
    ToolRun half = run("export half.dat -o half.bin");
    ASSERT_EQ(half.status, 0);
    EXPECT_NE(half.errors.find("warning: only 2000 of the page's 4000 bytes"), std::string::npos);
    // 2000 bytes are 1000 cells, or twelve and a half rows, so the body starts at row 13, column
    // 41. The text "same", at byte 326 of the body, lands at byte 2326 of the page: row 15, column
    // 44.
    EXPECT_TRUE(readFile(path("half.bin")).substr(0, 4000) ==
                Picture().body.substr(0, 2000) + picture.body.substr(0, 2000));
}

// One command that must fail on its input. The file is a std::string because some inputs hold zero
// bytes, and the complaint needs to be only the beginning of the message.
struct BadInputCase {
    const char* name;
    std::string arguments;
    std::string file;       // in.dat, or the answers for preview
    const char* complaint;  // after "briq-req-pic: "
};

TEST_F(PictureTool, BadInputsAreToldAndNothingIsWritten) {
    const std::string good = Picture().file();
    const std::vector<BadInputCase> cases = {
        {"export_header_cut_short", "export in.dat -o out.bin", std::string("\xFD\x00\xB8", 3),
         "in.dat, byte 3: the picture file is cut short: 3 of the header's 7 bytes"},
        {"export_empty", "export in.dat -o out.png", "",
         "in.dat, byte 0: the picture file is cut short"},
        {"export_body_cut_short", "export in.dat -o out.ans", good.substr(0, 1007),
         "in.dat, byte 1007: the picture's body is cut short: 1000 of 4000 bytes"},
        {"preview_body_cut_short", "preview in.dat -o out.png", good.substr(0, 11),
         "in.dat, byte 11: the picture's body is cut short: 4 of 4000 bytes"},
        {"preview_answer_with_a_comma", "preview good.dat -o out.png --answers in.dat",
         "Mira\r\n555, 0123\r\n", "in.dat, byte 6, line 2: the form would ask again"},
        {"preview_too_many_answers", "preview good.dat -o out.png --answers in.dat",
         std::string(15, '\n'), "in.dat, byte 14, line 15: the form asks only 14 questions"},
        {"preview_control_character", "preview good.dat -o out.png --answers in.dat", "a\tb",
         "in.dat, byte 0, line 1: a control character"},
        {"check_header_cut_short", "check in.dat", "\xFD",
         "in.dat, byte 1: the picture file is cut short"},
    };
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, so a file wrongly written in one cannot show up in
        // the listing of the next.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        // Written for all cases, though only those with --answers read it, so that one expected
        // listing serves the whole table.
        put("good.dat", good);
        put("in.dat", c.file);
        ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find(std::string("briq-req-pic: ") + c.complaint),
                  std::string::npos)
            << result.errors;
        // The listing rules out an output file and a leftover temporary alike. The extra
        // parentheses keep the macro from splitting its arguments at the comma inside the braces.
        EXPECT_EQ(names(), (std::vector<std::string>{"good.dat", "in.dat"}));
    }
}

// Wrong arguments end with status 2 and the usage on standard error, apart from the status 1 of
// bad input. None of the named files exists, so the refusal cannot come from what they hold. Help
// that was asked for goes to standard output with status 0.
TEST_F(PictureTool, RefusesWrongArguments) {
    for (const char* arguments :
         {"", "paint a.ans", "import", "import a.ans -o", "import a.ans b.ans", "import -x a.ans",
          "import a.xb --format gif", "export", "export a.dat", "export a.dat -o out.gif",
          "export a.dat -o x --format jpg", "check", "check a b", "preview a.dat",
          "preview -o x.png"}) {
        SCOPED_TRACE(arguments);
        ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.errors.find("usage:"), std::string::npos) << result.errors;
    }
    ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage:"), std::string::npos);
}

TEST_F(PictureTool, CheckTellsWhatTheFormWritesOver) {
    Picture clean;
    clean.write(1, 1, "title row", 0x1F);
    clean.write(5, 1, "Artist", 0x0B);
    // Answers start in column 15. Column 55 here goes untold, while the blank in column 54 of row
    // 7 is told below, so the two mark the edge of what counts as written over.
    clean.write(5, 55, "right of a typical answer");
    clean.write(23, 1, "\xAF", 0x0E);  // columns 1 and 2 of the prompt line stay
    // Columns 78 to 80 lie right of all that is written on the prompt line; the preview test finds
    // its blanks ending in column 77.
    clean.write(23, 78, "|||");
    clean.write(20, 78, "|");
    put("clean.dat", clean.file());
    ToolRun quiet = run("check clean.dat");
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output, "clean.dat: the form writes over nothing drawn\n");

    // A copy of the clean picture, so the exact output below also shows that the marks in it stay
    // untold beside real findings.
    Picture busy = clean;
    busy.write(23, 10, "Prompt: here");
    busy.write(6, 20, "x");
    busy.write(7, 54, " ", 0x10);  // a blank on blue shows
    busy.write(16, 3, "comments");
    busy.write(25, 3, "credits  line");
    put("busy.dat", busy.file());
    ToolRun loud = run("check busy.dat");
    EXPECT_EQ(loud.status, 1);
    // Compared whole, which fixes the order from top to bottom and the grouping: cells side by
    // side make one finding, and the two blanks inside "credits  line" do not break it, so its 13
    // characters are columns 3 to 15.
    EXPECT_EQ(loud.output,
              "busy.dat: row 6, column 20: \"x\" is written over by an answer\n"
              "busy.dat: row 7, column 54: \" \" is written over by an answer\n"
              "busy.dat: row 16, columns 3-10: \"comments\" is written over by a comment line\n"
              "busy.dat: row 23, columns 10-21: \"Prompt: here\" is written over by the prompts"
              " and their erasing\n"
              "busy.dat: row 25, columns 3-15: \"credits  line\" is written over by the"
              " function-key line when Ctrl-T is pressed\n");
}

// These are findings on standard output with status 1. A file too short to hold a header is told
// on standard error instead, as the table of bad inputs has it.
TEST_F(PictureTool, CheckTellsAHeaderThatAimsOutsideThePage) {
    const std::string body = Picture().body;
    struct HeaderCase {
        const char* name;
        std::string header;
        std::size_t bodyBytes;
        const char* finding;
    };
    // In partly_outside the offset 0BB8H is 3000, so the body would end at 3000 + 4000 = 7000,
    // which is 3000 bytes past the page. In part_of_the_page the length 0140H is 320, two rows.
    const std::vector<HeaderCase> cases = {
        {"wholly_outside", std::string("\xFD\x00\xB0\x00\x00\xA0\x0F", 7), 4000,
         "the header aims the body at B0000H (segment B000H, offset 0000H), wholly outside"},
        {"partly_outside", std::string("\xFD\x00\xB8\xB8\x0B\xA0\x0F", 7), 4000,
         "(segment B800H, offset 0BB8H): 3000 of its bytes fall outside the page"},
        {"cut_short", kFullScreenHeader, 100,
         "the file holds 100 of the 4000 body bytes its header gives"},
        {"empty_body", std::string("\xFD\x00\xB8\x00\x00\x00\x00", 7), 0,
         "the body is empty: the form asks its questions over a blank page"},
        {"part_of_the_page", std::string("\xFD\x00\xB8\x00\x00\x40\x01", 7), 320,
         "the body covers 320 of the page's 4000 bytes"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The body is cut to bodyBytes apart from the length in the header, which is how cut_short
        // promises 4000 bytes and holds 100.
        put("in.dat", c.header + body.substr(0, c.bodyBytes));
        ToolRun result = run("check in.dat");
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.output.find(c.finding), std::string::npos) << result.output;
    }
}

TEST_F(PictureTool, PreviewShowsTheFormAtTheFirstQuestionAndAfterTheLastAnswer) {
    Picture picture;
    for (int row = 1; row <= 25; ++row) picture.write(row, 1, "\xDB\xDB", 0x09);  // a blue edge
    picture.write(23, 3, std::string(78, '\xDB'), 0x04);  // red under the whole prompt line
    put("in.dat", picture.file());
    std::string answers;
    // Answer number i is i full blocks, so its length tells which answer stands where: the ninth,
    // from column 15, must end in column 23, and the fourteenth, from column 3, in column 16.
    for (int i = 1; i <= 14; ++i)
        answers += std::string(static_cast<std::size_t>(i), '\xDB') + "\n";
    put("answers.txt", answers);
    ToolRun result = run("preview in.dat -o form.png --answers answers.txt");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(names(), (std::vector<std::string>{"answers.txt", "form.png", "in.dat"}));

    const PngImage image = png("form.png");
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, (25 + 1 + 25) * 16) << "two screens and a rule between them";
    // The second screen starts 26 rows down, after 25 rows and the rule. Row 5, column 15 of
    // screen 2 is x = 14 * 8 + 3 = 115 and y = (26 + 4) * 16 + 7 = 487.
    auto pixel = [&](int screen, int row, int column) {
        return image.at((column - 1) * 8 + 3, ((screen == 1 ? 0 : 26) + row - 1) * 16 + 7);
    };
    for (int screen = 1; screen <= 2; ++screen) {
        SCOPED_TRACE(screen);
        EXPECT_EQ(pixel(screen, 10, 1), kFormColours[9]) << "the picture";
        EXPECT_EQ(pixel(screen, 23, 78), kFormColours[4]) << "never written by the form";
        EXPECT_EQ(pixel(screen, 23, 80), kFormColours[4]);
    }
    // The first prompt in 15 on 0 over the red; its 16 leading blanks black it out.
    EXPECT_EQ(pixel(1, 23, 10), kFormColours[0]);
    // Still red on the first screen, so the black found in columns 76 and 77 of the second screen
    // comes from a later question.
    EXPECT_EQ(pixel(1, 23, 61), kFormColours[4]) << "right of prompt 1";
    EXPECT_EQ(pixel(1, 5, 15), kFormColours[0]) << "no answer yet";
    // After the last answer: the answers in 7 on 0, the comments in 15 on 0, prompt 10 shown.
    EXPECT_EQ(pixel(2, 5, 15), kFormColours[7]);
    EXPECT_EQ(pixel(2, 13, 23), kFormColours[7]) << "the ninth answer, 9 blocks";
    EXPECT_EQ(pixel(2, 13, 24), kFormColours[0]);
    EXPECT_EQ(pixel(2, 16, 3), kFormColours[15]);
    EXPECT_EQ(pixel(2, 20, 16), kFormColours[15]) << "the last answer, typed, not yet accepted";
    EXPECT_EQ(pixel(2, 20, 17), kFormColours[0]);
    EXPECT_EQ(pixel(2, 23, 76), kFormColours[0]) << "erased by the blanks before questions 3 to 9";
    // The last column blanked; column 78, checked in the loop above for both screens, stays red.
    EXPECT_EQ(pixel(2, 23, 77), kFormColours[0]);
}

TEST_F(PictureTool, PreviewWithoutAnswersTypesSampleOnes) {
    put("in.dat", Picture().file());
    ToolRun result = run("preview in.dat -o form.png");
    ASSERT_EQ(result.status, 0) << result.errors;
    const PngImage image = png("form.png");
    ASSERT_EQ(image.height, 51 * 16);
    // Some of the first answer's glyph at row 5, column 15 of the second screen is grey.
    bool grey = false;
    // Which character the sample answer starts with is left open, so the whole cell of 8 by 16
    // pixels is searched. The picture itself is blank, so grey here can only come from the answer.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            grey = grey || image.at(14 * 8 + x, (26 + 4) * 16 + y) == kFormColours[7];
    EXPECT_TRUE(grey);
}

TEST_F(PictureTool, ImportTakesTheFormatFromTheNameOrTheOptionAndTellsItsWarnings) {
    // At a width of 100 the z starts row 2 and columns 81 to 100 are dropped. Had the art been
    // wrapped at 80 columns instead, the z would stand in row 2, column 21.
    put("wide.ans", withSauce(std::string(100, 'w') + "z", {.width = 100}));
    ToolRun wide = run("import wide.ans -o wide.dat");
    ASSERT_EQ(wide.status, 0) << wide.errors;
    EXPECT_NE(wide.errors.find("briq-req-pic: wide.ans: warning: art is 100 columns wide"),
              std::string::npos)
        << wide.errors;
    Picture cut;
    cut.write(1, 1, std::string(80, 'w'));
    cut.write(2, 1, "z");
    EXPECT_TRUE(readFile(path("wide.dat")) == cut.file());

    Picture one;
    one.set(1, 1, 'q', 0x1F);
    put("q.BIN", "q\x1f");  // the ending in any letter case
    // The same two bytes under a name that says ANSI art: only if the option wins over the ending
    // do they give one cell, a q with attribute 1F.
    put("q.ans", "q\x1f");
    // The format comes from the ending, then from an option after the operand, then from options
    // before it, with the values joined on by an equals sign or by nothing.
    for (const char* arguments : {"import q.BIN -o q.dat", "import q.ans -o q.dat --format bin",
                                  "import --format=bin -oq.dat q.ans"}) {
        SCOPED_TRACE(arguments);
        ToolRun result = run(arguments);
        ASSERT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        EXPECT_TRUE(readFile(path("q.dat")) == one.file());
    }
    // Options after the operand, even where getopt is asked to stop at the first operand.
    ::setenv("POSIXLY_CORRECT", "1", 1);
    // The tool inherits the variable through std::system, so the run must stand between setting
    // and unsetting it. Left set, it would reach the later runs of this process too.
    ToolRun strict = run("import q.ans -o strict.dat --format bin");
    ::unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(strict.status, 0) << strict.errors;
    EXPECT_TRUE(readFile(path("strict.dat")) == one.file());
}

TEST_F(PictureTool, ImportTellsTheSauceRecordAndItsComments) {
    put("art.ans", withSauce("hi", {.flags = 1, .width = 80, .comments = {"for the form", "v2"}}));
    ToolRun result = run("import art.ans -o out.dat -v");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("title:   Test art\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("author:  Someone\n"), std::string::npos);
    EXPECT_NE(result.output.find("colours: iCE\n"), std::string::npos);
    // Searched for as one string, which also holds the two comments to their order with nothing
    // between them.
    EXPECT_NE(result.output.find("comment: for the form\ncomment: v2\n"), std::string::npos);
    // 7 header bytes and 4000 of cells: the file is full size though the art is only two
    // characters.
    EXPECT_NE(result.output.find("wrote out.dat (4007 bytes)"), std::string::npos);
}

TEST_F(PictureTool, ImportOfMalformedArtKeepsTheOldPicture) {
    // The escape sequence starts at byte 2, counted from 0, and the file ends before the letter
    // that would complete it.
    put("art.ans", "ab\x1b[1;3");
    // An earlier picture under the output's name; both its content and the folder's listing are
    // checked after the failure.
    put("out.dat", "old");
    ToolRun result = run("import art.ans -o out.dat");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("briq-req-pic: art.ans, byte 2: escape sequence cut off"),
              std::string::npos)
        << result.errors;
    EXPECT_NE(result.errors.find("; nothing written"), std::string::npos);
    EXPECT_EQ(readFile(path("out.dat")), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"art.ans", "out.dat"})) << "no temporary left";
}

TEST_F(PictureTool, ImportReportsFilesItCannotReadOrWrite) {
    ToolRun missing = run("import none.ans -o out.dat");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("none.ans: No such file or directory"), std::string::npos)
        << missing.errors;

    put("art.ans", "hi");
    // The folder "no" is never made. The complaint is about the temporary file, so output goes to
    // one first and not straight to the name asked for.
    ToolRun noDirectory = run("import art.ans -o no/out.dat");
    EXPECT_EQ(noDirectory.status, 1);
    EXPECT_NE(noDirectory.errors.find("cannot create a temporary file"), std::string::npos)
        << noDirectory.errors;
    // Neither failed import left an output, a temporary or a new folder.
    EXPECT_EQ(names(), std::vector<std::string>{"art.ans"});
}

}  // namespace
}  // namespace briq
