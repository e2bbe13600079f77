#include "pic/art_writers.hpp"

#include <array>
#include <ctime>
#include <utility>

#include "pic/sauce.hpp"

namespace briq::pic {

namespace {

constexpr int kRows = PicturePage::kRows;
constexpr int kColumns = PicturePage::kColumns;

// ANSI numbers its colours red first; the PC attribute has blue in bit 0. The map is its own
// inverse.
constexpr std::array<int, 8> kAnsiColourOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// {character, the look-alike written for it}: chosen by the glyph in the PC's font.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 6> kAnsiLookAlikes{{
    {0x07, 0xF9},  // bullet       -> small bullet
    {0x09, 0x6F},  // circle       -> 'o'
    {0x0A, 0xDB},  // inverse ring -> full block
    {0x0D, 0x0E},  // note         -> beamed notes
    {0x1A, 0x10},  // right arrow  -> right-pointing triangle
    {0x1B, 0x11},  // left arrow   -> left-pointing triangle
}};

std::string today() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &utc);
    return text;
}

SauceRecord pageSauce(std::uint8_t dataType, std::uint8_t fileType) {
    SauceRecord sauce;
    sauce.title = "briq-req form picture";
    sauce.date = today();
    sauce.dataType = dataType;
    sauce.fileType = fileType;
    sauce.fontName = "IBM VGA";
    return sauce;
}

void appendTrailer(WrittenArt& art, const SauceRecord& sauce) {
    std::vector<std::uint8_t> trailer =
        sauceTrailer(sauce, static_cast<std::uint32_t>(art.bytes.size()));
    art.bytes.insert(art.bytes.end(), trailer.begin(), trailer.end());
}

// The SGR sequence that sets the pen to `attribute` from scratch.
std::string rendition(std::uint8_t attribute) {
    std::string sgr = "\x1b[0";
    if (attribute & 0x08) sgr += ";1";
    if (attribute & 0x80) sgr += ";5";
    sgr += ";3" + std::to_string(kAnsiColourOfPc[attribute & 0x07]);
    sgr += ";4" + std::to_string(kAnsiColourOfPc[(attribute >> 4) & 0x07]) + "m";
    return sgr;
}

std::uint8_t writableCharacter(std::uint8_t character, int& replaced) {
    for (auto [control, lookAlike] : kAnsiLookAlikes) {
        if (character == control) {
            ++replaced;
            return lookAlike;
        }
    }
    return character;
}

// The rightmost column of the row that differs from a cell never drawn; 0 for none.
int lastDrawnColumn(const PicturePage& page, int row) {
    for (int column = kColumns; column >= 1; --column) {
        if (!(page.at(row, column) == PictureCell{})) return column;
    }
    return 0;
}

}  // namespace

WrittenArt binaryArt(const PicturePage& page) {
    WrittenArt art{pageBytes(page), {}};
    SauceRecord sauce = pageSauce(SauceRecord::kBinaryText, kColumns / 2);
    appendTrailer(art, sauce);
    return art;
}

// A row that reaches column 80 needs no line end: the reader goes down as soon as column 80
// is written, and a line end there would leave an empty row.
WrittenArt ansiArt(const PicturePage& page) {
    WrittenArt art;
    std::string text;
    std::uint8_t pen = PictureCell{}.attribute;  // what a reader starts with
    int replaced = 0;
    int lastRow = kRows;
    while (lastRow > 0 && lastDrawnColumn(page, lastRow) == 0) --lastRow;
    for (int row = 1; row <= lastRow; ++row) {
        const int last = lastDrawnColumn(page, row);
        for (int column = 1; column <= last; ++column) {
            const PictureCell& cell = page.at(row, column);
            if (cell.attribute != pen) {
                text += rendition(cell.attribute);
                pen = cell.attribute;
            }
            text += static_cast<char>(writableCharacter(cell.character, replaced));
        }
        if (last < kColumns && row < lastRow) text += "\r\n";
    }
    if (pen != PictureCell{}.attribute) text += "\x1b[0m";
    art.bytes.assign(text.begin(), text.end());
    if (replaced > 0) {
        art.warnings.push_back(std::to_string(replaced) +
                               (replaced == 1 ? " cell holds" : " cells hold") +
                               " a character that ANSI art takes for a control (07h, 09h, 0Ah,"
                               " 0Dh, 1Ah or 1Bh); written as a look-alike");
    }
    SauceRecord sauce = pageSauce(SauceRecord::kCharacterData, SauceRecord::kAnsiFile);
    sauce.tInfo1 = kColumns;
    sauce.tInfo2 = static_cast<std::uint16_t>(lastRow);
    appendTrailer(art, sauce);
    return art;
}

}  // namespace briq::pic
