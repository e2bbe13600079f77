/*
 * Checks how a saved screen picture is read into the text page, using file systems held in memory.
 * Each table case builds a file from a seven-byte header and a patterned body, loads it, then
 * compares the page byte by byte with a blank one overlaid by the bytes expected to land. Failing
 * loads go through the same comparison, so what a broken file leaves on the screen is checked too.
 * Two separate tests cover finding the file by name and a read error from the device.
 */
#include "form/picture_loader.hpp"

#include <gtest/gtest.h>

#include "console/text_screen.hpp"
#include "run/failure.hpp"
#include "form/memory_file_system.hpp"
#include "support/faulty_file_system.hpp"

namespace briq {
namespace {

// Numbers go low byte first: a length of 4000 is 0x0FA0 and becomes A0 0F.
std::string header(std::uint16_t segment, std::uint16_t offset, std::uint16_t length,
                   char marker = '\xFD') {
    return {marker,
            static_cast<char>(segment & 0xFF), static_cast<char>(segment >> 8),
            static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8),
            static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
}

std::string body(std::size_t length, char first = 'A') {
    std::string bytes(length, 0);
    // Neighbouring bytes differ, so a body stored one place off fails the comparison. The pattern
    // repeats after 26 bytes.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(first + i % 26);
    return bytes;
}

struct PictureCase {
    const char* name;
    std::string file;
    int failure;                 // 0: the load succeeds
    int firstStored;             // page byte where the stored bytes begin, -1: nothing stored
    std::string stored;          // the bytes expected there
};

class LoadPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(LoadPicture, StoresWhatLiesInThePage) {
    MemoryFileSystem files;
    files.files["briq-req.dat"] = GetParam().file;
    TextScreen screen;
    TextScreen blank;
    // Stays 0 when nothing is thrown, which matches the table's value for success.
    int raised = 0;
    try {
        loadPicture(files, screen);
    } catch (const Failure& failure) {
        raised = failure.number();
    }
    EXPECT_EQ(raised, GetParam().failure);
    EXPECT_EQ(files.openHandles(), 0);
    const auto page = screen.page();
    const std::string& stored = GetParam().stored;
    for (int i = 0; i < TextScreen::kPageBytes; ++i) {
        // With firstStored at -1, k would be 1 at page byte 0 and look valid, so the sign of
        // firstStored is tested separately.
        const int k = i - GetParam().firstStored;
        const bool inStored = GetParam().firstStored >= 0 && k >= 0 &&
                              k < static_cast<int>(stored.size());
        const std::uint8_t expected =
            inStored ? static_cast<std::uint8_t>(stored[k]) : blank.page()[i];
        ASSERT_EQ(page[i], expected) << "page byte " << i;
    }
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.attribute(), 7);
}

// A start address is segment * 16 + offset, and the page begins at 0xB8000. So B000:8000 names the
// page itself, while B7FF:000C is 0xB7FFC, four bytes early, and the body's fifth byte lands on
// page byte 0. ShortBodyKeepsWhatItHeld promises 5000 bytes and holds 4500: the 4000 that fit are
// stored and the load still fails.
INSTANTIATE_TEST_SUITE_P(
    Format, LoadPicture,
    ::testing::Values(
        PictureCase{"FullScreen", header(0xB800, 0, 4000) + body(4000), 0, 0, body(4000)},
        PictureCase{"MarkerNotExamined", header(0xB800, 0, 10, 'x') + body(10), 0, 0, body(10)},
        PictureCase{"OtherSegmentNamingThePage", header(0xB000, 0x8000, 6) + body(6), 0, 0,
                    body(6)},
        PictureCase{"Offset", header(0xB800, 160, 4) + body(4), 0, 160, body(4)},
        PictureCase{"BodyPastThePageDropped", header(0xB800, 0, 4096) + body(4096), 0, 0,
                    body(4000)},
        PictureCase{"StartsBeforeThePage", header(0xB7FF, 0xC, 8) + body(8), 0, 0,
                    body(8).substr(4)},
        PictureCase{"WhollyOutside", header(0xB000, 0, 100) + body(100), 0, -1, ""},
        PictureCase{"LengthZero", header(0xB800, 0, 0) + "trailing", 0, -1, ""},
        PictureCase{"TrailingBytesIgnored", header(0xB800, 0, 3) + "abcdef", 0, 0, "abc"},
        PictureCase{"ShortHeader", std::string("\xFD\x00\xB8\x00", 4), failure::badFileMode, -1,
                    ""},
        PictureCase{"EmptyFile", "", failure::badFileMode, -1, ""},
        PictureCase{"ShortBodyKeepsWhatItHeld", header(0xB800, 0, 5000) + body(4500),
                    failure::badFileMode, 0, body(4000)},
        PictureCase{"ShortBodyInFirstChunk", header(0xB800, 2, 100) + body(10),
                    failure::badFileMode, 2, body(10)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadPicture, MissingFileAndOtherLetterCase) {
    MemoryFileSystem files;
    TextScreen screen;
    EXPECT_THROW(loadPicture(files, screen), Failure);
    files.files["BRIQ-REQ.DAT"] = header(0xB800, 0, 2) + "Zz";
    loadPicture(files, screen);
    // The first body byte is the cell's character and the second its attribute.
    EXPECT_EQ(screen.cell(1, 1), (ScreenCell{'Z', 'z'}));
}

TEST(LoadPicture, DeviceErrorWhileReadingFailsAtOnce) {
    testing::FaultyFileSystem files;
    files.files["briq-req.dat"] = header(0xB800, 0, 4000) + body(4000);
    files.failReadWith = failure::diskNotReady;
    files.readsGranted = 1;
    TextScreen screen;
    try {
        loadPicture(files, screen);
        // Reached only if the load returns normally, which would hide the read error.
        FAIL();
    } catch (const Failure& failure) {
        // The device's own number must come through, not the badFileMode that a file ending early
        // gives.
        EXPECT_EQ(failure.number(), failure::diskNotReady);
    }
    EXPECT_EQ(files.openHandles(), 0);
}

}  // namespace
}  // namespace briq
