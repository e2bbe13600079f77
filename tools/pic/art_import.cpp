/*
 * Turns the bytes of an art file into a picture with its warnings, or into an error. The SAUCE
 * record is split off first, then the reader for the requested format gets the rest. For ANSI and
 * binary art the record sets width and iCE colours when its type agrees; when it does not, it
 * earns a note and the defaults hold. The record never changes the format, which the caller passes
 * in and can derive here from a file name.
 */
#include "pic/art_import.hpp"

#include <algorithm>

#include "console/ascii_case.hpp"
#include "pic/ansi_reader.hpp"
#include "pic/binary_reader.hpp"
#include "pic/file_io.hpp"
#include "pic/input_error.hpp"
#include "pic/xbin_reader.hpp"

namespace briq::pic {

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;
constexpr std::uint8_t kBinaryTextData = 5;
constexpr std::uint8_t kXBinData = 6;

bool isCharacterArt(const SauceRecord& sauce) {
    constexpr std::uint8_t kAnsiMation = 2;
    // File types 0, 1 and 2 pass; a higher one, though character data, is read with the default
    // options and noted.
    return sauce.dataType == SauceRecord::kCharacterData && sauce.fileType <= kAnsiMation;
}

std::string kindOf(const SauceRecord& sauce) {
    return "data type " + std::to_string(sauce.dataType) + ", file type " +
           std::to_string(sauce.fileType);
}

ImportedArt readAnsiArt(std::span<const std::uint8_t> art, const std::optional<SauceRecord>& sauce,
                        std::vector<std::string>& notes) {
    AnsiOptions options;
    if (sauce && isCharacterArt(*sauce)) {
        options.iceColours = sauce->iceColours();
        // The record can widen the art but not narrow it: a tInfo1 of 132 wraps after column 132,
        // while 0 or 40 leaves 80.
        options.width = std::max<int>(options.width, sauce->tInfo1);
    } else if (sauce) {
        notes.push_back("the SAUCE record says " + kindOf(*sauce) +
                        ", not ANSI art; reading it as ANSI all the same");
    }
    return readAnsi(art, options);
}

// A SAUCE record for binary text keeps half the width in its file type.
ImportedArt readBinaryArt(std::span<const std::uint8_t> art,
                          const std::optional<SauceRecord>& sauce,
                          std::vector<std::string>& notes) {
    BinaryOptions options;
    if (sauce && sauce->dataType == kBinaryTextData) {
        // A file type of 80 means 160 columns; 0 gives no width, so the default stays.
        if (sauce->fileType != 0) options.width = sauce->fileType * 2;
        options.iceColours = sauce->iceColours();
    } else if (sauce) {
        notes.push_back("the SAUCE record says " + kindOf(*sauce) +
                        ", not binary text; reading it as .BIN all the same");
    }
    // Editors put an end-of-text byte before the record; in an even-sized image it is none.
    if (sauce && art.size() % 2 == 1 && art.back() == kEndOfText) art = art.first(art.size() - 1);
    return readBinary(art, options);
}

ImportedArt readXBinArt(std::span<const std::uint8_t> art, const std::optional<SauceRecord>& sauce,
                        std::vector<std::string>& notes) {
    if (sauce && sauce->dataType != kXBinData) {
        notes.push_back("the SAUCE record says " + kindOf(*sauce) +
                        ", not XBin; reading it as XBin all the same");
    }
    // The record has no say here beyond the note: neither its width nor its colours are passed on.
    return readXBin(art);
}

}  // namespace

ArtImport importArt(std::span<const std::uint8_t> file, ArtFormat format) {
    ArtImport result;
    try {
        SplitArt split = splitSauce(file);
        result.sauce = split.sauce;
        ImportedArt art;
        switch (format) {
            case ArtFormat::ansi:
                art = readAnsiArt(split.art, split.sauce, result.warnings);
                break;
            case ArtFormat::binary:
                art = readBinaryArt(split.art, split.sauce, result.warnings);
                break;
            case ArtFormat::xbin:
                art = readXBinArt(split.art, split.sauce, result.warnings);
                break;
        }
        result.page = art.page;
        result.warnings.insert(result.warnings.end(), art.warnings.begin(), art.warnings.end());
    } catch (const InputError& error) {
        // Clears what was filled in before the throw, so a result with an error carries no record
        // and no notes from the failed import.
        result = ArtImport{};
        result.error = ArtError{error.offset(), error.what()};
    }
    return result;
}

std::optional<ArtFormat> formatOfWord(std::string_view word) {
    const std::string lower = ascii::lowerCase(word);
    if (lower == "ans") return ArtFormat::ansi;
    if (lower == "bin") return ArtFormat::binary;
    if (lower == "xb") return ArtFormat::xbin;
    return std::nullopt;
}

std::optional<ArtFormat> formatOfName(std::string_view fileName) {
    const auto ending = fileNameEnding(fileName);
    // A name without an ending has no format, like one with an unknown ending.
    return ending ? formatOfWord(*ending) : std::nullopt;
}

}  // namespace briq::pic
