// The picture that ships with the form: built from data/briq-req.ans, a full-screen image
// whose answer places and prompt line are left dark for the form to write on.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "pic/art_import.hpp"
#include "pic/picture_page.hpp"

namespace briq {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an exception, so callers notice it by
// size or content.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShippedPicture : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = readFile(BRIQ_SHIPPED_PICTURE);
        // 4007 is the 7-byte header plus 80 * 25 cells of two bytes. A fatal failure here keeps
        // the test body from running, so byteAt does not index a file that is too short.
        ASSERT_EQ(file_.size(), 4007u) << BRIQ_SHIPPED_PICTURE;
    }

    std::uint8_t character(int row, int column) const { return byteAt(row, column, 0); }
    std::uint8_t attribute(int row, int column) const { return byteAt(row, column, 1); }
    // Both end columns are included, and columns count from 1 as on the screen.
    std::string text(int row, int first, int last) const {
        std::string s;
        for (int column = first; column <= last; ++column) s += char(character(row, column));
        return s;
    }

    std::string file_;

private:
    std::uint8_t byteAt(int row, int column, int which) const {
        // Skips the header, then counts cells row by row. Row 5, column 15 is cell 4 * 80 + 14 =
        // 334, so its character is at 7 + 668 = 675 and its attribute at 676. The last attribute,
        // at row 25, column 80, is at 4006, the end of the file.
        return static_cast<std::uint8_t>(file_[7 + ((row - 1) * 80 + column - 1) * 2 + which]);
    }
};

TEST_F(ShippedPicture, FillsTheWholeColourTextPage) {
    // The length 7 is given because the header holds zero bytes, which would otherwise end the
    // string. It reads as segment B800, offset 0 and length 0FA0, or 4000.
    EXPECT_EQ(file_.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
}

// Where the form prints: answers, the prompt line (erased up to column 77), and row 25, where
// Ctrl-T shows the function-key line and blanks it again.
struct Place {
    int row;
    int firstColumn;
    int lastColumn;
};

TEST_F(ShippedPicture, LeavesTheFormsPlacesBlankOnBlack) {
    std::vector<Place> places;
    // The answers start at column 15 because columns 1 to 14 of these rows hold the labels checked
    // in the next test.
    for (int row = 5; row <= 13; ++row) places.push_back({row, 15, 79});
    for (int row = 16; row <= 20; ++row) places.push_back({row, 3, 79});
    places.push_back({23, 3, 80});
    places.push_back({25, 1, 80});
    for (const Place& place : places) {
        for (int column = place.firstColumn; column <= place.lastColumn; ++column) {
            SCOPED_TRACE(std::to_string(place.row) + "," + std::to_string(column));
            EXPECT_EQ(character(place.row, column), 0x20);
            // Only the high four bits must be clear; the foreground colour in the low four is left
            // free.
            EXPECT_EQ(attribute(place.row, column) & 0xF0, 0) << "background or blink";
        }
    }
}

TEST_F(ShippedPicture, LabelsEachAnswerOnItsRowAndNothingBlinks) {
    const char* labels[] = {"Artist",      "BBS Number",  "BBS Name", "Affils",     "Affil ext 1",
                            "Affil ext 2", "Affil ext 3", "Sysop(s)", "Co-Sysop(s)"};
    for (int i = 0; i < 9; ++i) {
        // The label may stand anywhere in columns 1 to 14, so padding or decoration around it is
        // accepted. Index 0 belongs to row 5 and index 8 to row 13.
        EXPECT_NE(text(5 + i, 1, 14).find(labels[i]), std::string::npos) << text(5 + i, 1, 14);
    }
    EXPECT_NE(text(15, 1, 40).find("Comments to the artist"), std::string::npos);
    for (int row = 1; row <= 25; ++row) {
        // Bit 7 of an attribute is the blink bit, and it must be clear in all 2000 cells, not just
        // where the form writes.
        for (int column = 1; column <= 80; ++column) EXPECT_EQ(attribute(row, column) & 0x80, 0);
    }
}

TEST_F(ShippedPicture, ItsArtImportsWithoutWarnings) {
    const std::string art = readFile(std::string(BRIQ_SOURCE_DIR) + "/data/briq-req.ans");
    const pic::ArtImport imported = pic::importArt(
        std::span(reinterpret_cast<const std::uint8_t*>(art.data()), art.size()),
        pic::ArtFormat::ansi);
    // Stops the test on an import error, before the page is turned into file bytes.
    ASSERT_FALSE(imported.error) << imported.error->message;
    EXPECT_TRUE(imported.warnings.empty());
    const std::vector<std::uint8_t> picture = pic::pictureFileBytes(imported.page);
    // Compared inside EXPECT_TRUE, so a mismatch prints the short message below and not two binary
    // files.
    EXPECT_TRUE(std::string(picture.begin(), picture.end()) == file_)
        << "build/briq-req.dat is not the import of the art";
}

}  // namespace
}  // namespace briq
