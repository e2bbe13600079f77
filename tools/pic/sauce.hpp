#pragma once
// The SAUCE record that art tools append to a file: 128 bytes at the very end, starting
// "SAUCE00", optionally preceded by a COMNT block of 64-byte comment lines. Text fields are
// CP437 with their padding removed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace briq::pic {

struct SauceRecord {
    std::string title;
    std::string author;
    std::string group;
    std::string date;  // CCYYMMDD
    std::uint8_t dataType = 0;
    std::uint8_t fileType = 0;
    std::uint16_t tInfo1 = 0;  // for character art: the width in columns
    std::uint16_t tInfo2 = 0;  // for character art: the number of lines
    std::uint8_t flags = 0;
    std::string fontName;
    std::vector<std::string> comments;

    static constexpr std::uint8_t kCharacterData = 1;
    static constexpr std::uint8_t kAsciiFile = 0;
    static constexpr std::uint8_t kAnsiFile = 1;
    static constexpr std::uint8_t kBinaryText = 5;  // data type; the file type is width / 2

    // The art was drawn with blink switched off, so the blink bit means a bright background.
    bool iceColours() const { return (flags & 0x01) != 0; }
};

struct SplitArt {
    std::span<const std::uint8_t> art;  // the bytes before the COMNT block and the record
    std::optional<SauceRecord> sauce;
};

// Separates the art from its SAUCE record, if the file has one. Throws InputError for a
// record that is cut short or whose COMNT block is missing or larger than the file.
SplitArt splitSauce(std::span<const std::uint8_t> file);

// What an editor appends to art of `artBytes` bytes: the end-of-text byte, the COMNT block
// when there are comments (each cut to 64 bytes), and the record. Text fields are cut to
// their size and padded with blanks, the font name with NULs.
std::vector<std::uint8_t> sauceTrailer(const SauceRecord& sauce, std::uint32_t artBytes);

}  // namespace briq::pic
