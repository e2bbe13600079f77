/*
 * Turns an XBin file held in memory into a page with warnings. A reader object walks the file once
 * from front to back: the header sets the size and the flags, which decide whether a palette and a
 * font follow and how the cells are stored, and a shared position moves past each part in turn.
 * The parts therefore have to be read in file order. Cells go through RawCells, which also takes
 * the warnings gathered on the way.
 */
#include "pic/xbin_reader.hpp"

#include <array>
#include <cstdio>
#include <string_view>

#include "console/page_palette.hpp"
#include "pic/input_error.hpp"
#include "pic/raw_cells.hpp"

namespace briq::pic {

namespace {

constexpr std::string_view kId = "XBIN\x1a";
constexpr std::size_t kHeaderBytes = 11;
constexpr std::size_t kPaletteBytes = 48;
constexpr int kPageFontHeight = 16;

namespace flag {
constexpr std::uint8_t palette = 0x01, font = 0x02, compressed = 0x04, nonBlink = 0x08,
                       wideFont = 0x10;
}

// Good for one read(): the position is not reset, and the warnings are moved out at the end.
class XBinReader {
public:
    explicit XBinReader(std::span<const std::uint8_t> file) : file_(file) {}
    ImportedArt read();

private:
    void readHeader();
    void readPalette();
    void readFont();
    void readPlainCells(RawCells& cells);
    void readCompressedCells(RawCells& cells);
    std::uint8_t byteAt(std::size_t at, const char* what) const;
    std::span<const std::uint8_t> need(std::size_t bytes, const std::string& what) const;

    std::span<const std::uint8_t> file_;
    // Offset of the next unread byte. need() subtracts it from the file size, so it must not pass
    // the end.
    std::size_t at_ = 0;
    int width_ = 0;
    int height_ = 0;
    int fontHeight_ = 0;
    std::uint8_t flags_ = 0;
    std::vector<std::string> warnings_;
};

std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

ImportedArt XBinReader::read() {
    readHeader();
    if (flags_ & flag::palette) readPalette();
    // Called without a font too, since the header's font height alone can call for a warning.
    readFont();
    RawCells cells(width_, (flags_ & flag::nonBlink) != 0);
    if (flags_ & flag::compressed) {
        readCompressedCells(cells);
    } else {
        readPlainCells(cells);
    }
    return cells.finish(std::move(warnings_));
}

// The next `bytes` bytes, or an InputError at the end of the file saying what was cut.
std::span<const std::uint8_t> XBinReader::need(std::size_t bytes, const std::string& what) const {
    // Only looks: the caller moves at_ on once it has used the bytes.
    if (file_.size() - at_ < bytes) {
        throw InputError(file_.size(), what +
                                           " is cut short: " + std::to_string(file_.size() - at_) +
                                           " of " + std::to_string(bytes) + " bytes");
    }
    return file_.subspan(at_, bytes);
}

void XBinReader::readHeader() {
    // The length is checked before the letters, so a file under 11 bytes is told as cut short even
    // if it is no XBin at all.
    auto header = need(kHeaderBytes, "the XBin header");
    for (std::size_t i = 0; i < kId.size(); ++i) {
        if (header[i] != static_cast<std::uint8_t>(kId[i])) {
            throw InputError(i, "not an XBin file: it does not start with \"XBIN\" and 1Ah");
        }
    }
    width_ = word(header, 5);
    height_ = word(header, 7);
    fontHeight_ = header[9];
    flags_ = header[10];
    // Only the width is refused at 0: an image of 0 rows simply has no cells.
    if (width_ == 0) throw InputError(5, "the XBin is 0 columns wide");
    // With a font present, its height sizes the data that readFont has to skip.
    if ((flags_ & flag::font) && (fontHeight_ == 0 || fontHeight_ > 32)) {
        throw InputError(9, "the XBin's font is " + std::to_string(fontHeight_) +
                                " pixels high; 1 to 32 are possible");
    }
    at_ = kHeaderBytes;
}

void XBinReader::readPalette() {
    auto palette = need(kPaletteBytes, "the XBin palette");
    std::string differing;
    for (std::size_t colour = 0; colour < kPagePalette.size(); ++colour) {
        const std::array<std::uint8_t, 3> levels = kPagePalette[colour].sixBitLevels();
        for (std::size_t primary = 0; primary < 3; ++primary) {
            // One differing primary is enough, and the break keeps the colour from being listed
            // twice.
            if (palette[colour * 3 + primary] == levels[primary]) continue;
            differing += (differing.empty() ? "" : ", ") + std::to_string(colour);
            break;
        }
    }
    if (!differing.empty()) {
        warnings_.push_back("the XBin's own palette (colours " + differing +
                            " differ) is ignored: the form shows the standard 16 colours");
    }
    at_ += kPaletteBytes;
}

void XBinReader::readFont() {
    const bool wide = (flags_ & flag::wideFont) != 0;
    if (flags_ & flag::font) {
        const std::size_t characters = wide ? 512 : 256;
        // 256 characters 16 pixels high take 256 * 16 = 4096 bytes, and 512 take 8192. The bytes
        // must be there, but their contents are not looked at.
        need(characters * static_cast<std::size_t>(fontHeight_), "the XBin font");
        at_ += characters * static_cast<std::size_t>(fontHeight_);
        warnings_.push_back("the XBin's own font (" + std::to_string(characters) + " characters, " +
                            std::to_string(fontHeight_) +
                            " pixels high) is ignored: the form shows the PC's code page 437 font" +
                            (wide ? "; attribute bit 3 shows as a bright foreground" : ""));
    } else if (fontHeight_ != kPageFontHeight) {
        warnings_.push_back("the XBin asks for a font " + std::to_string(fontHeight_) +
                            " pixels high, which is ignored: the form's font is 16 pixels high");
    }
}

void XBinReader::readPlainCells(RawCells& cells) {
    // 80 x 25 is 2000 cells, so 4000 bytes; a short image is refused before any cell is put.
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    auto bytes = need(count * 2, "the XBin image (" + std::to_string(width_) + " x " +
                                     std::to_string(height_) + " cells)");
    for (std::size_t i = 0; i < count; ++i) cells.put(bytes[2 * i], bytes[2 * i + 1]);
    at_ += count * 2;
}

std::uint8_t XBinReader::byteAt(std::size_t at, const char* what) const {
    if (at >= file_.size()) {
        throw InputError(file_.size(), std::string("the XBin image is cut short inside ") + what);
    }
    return file_[at];
}

// Each run starts with a byte: the top two bits say what repeats (nothing, the character, the
// attribute, or both), the low six bits the number of cells less one.
void XBinReader::readCompressedCells(RawCells& cells) {
    // Counts down over the whole image, not a row, so a run may cross from one row to the next.
    std::size_t left = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    while (left > 0) {
        // Kept because at_ moves on, so that the error can point at the run's first byte.
        const std::size_t runAt = at_;
        if (at_ >= file_.size()) {
            throw InputError(
                at_, "the XBin image is cut short: " + std::to_string(left) + " cells are missing");
        }
        const std::uint8_t control = file_[at_++];
        // 43h is one character with 4 attributes: 4 cells in 6 bytes, this one included. 82h is
        // one attribute, then 3 characters; 00h is a single cell with both its bytes.
        const std::size_t count = (control & 0x3F) + 1u;
        const bool sameCharacter = (control & 0x40) != 0;
        const bool sameAttribute = (control & 0x80) != 0;
        // Keeps `left` from wrapping around in the subtraction at the end of the loop.
        if (count > left) {
            throw InputError(runAt, "an XBin run of " + std::to_string(count) +
                                        " cells goes past the end of the image (" +
                                        std::to_string(left) + " cells left)");
        }
        std::uint8_t character = 0;
        std::uint8_t attribute = 0;
        // A repeated byte is read once, before the loop; the others are read in it, cell by cell.
        if (sameCharacter) character = byteAt(at_++, "a run");
        if (sameAttribute) attribute = byteAt(at_++, "a run");
        for (std::size_t i = 0; i < count; ++i) {
            if (!sameCharacter) character = byteAt(at_++, "a run");
            if (!sameAttribute) attribute = byteAt(at_++, "a run");
            cells.put(character, attribute);
        }
        left -= count;
    }
}

}  // namespace

ImportedArt readXBin(std::span<const std::uint8_t> file) { return XBinReader(file).read(); }

}  // namespace briq::pic
