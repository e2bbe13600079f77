/*
 * Lays cells on the page canvas one at a time, counting backgrounds that lose their brightness,
 * and ends with the page and its warnings.
 */
#include "pic/raw_cells.hpp"

#include "pic/art_warnings.hpp"

namespace briq::pic {

namespace {
constexpr std::uint8_t kBlinkBit = 0x80;
}

void RawCells::put(std::uint8_t character, std::uint8_t attribute) {
    // In iCE colours 9Fh becomes 1Fh; otherwise bit 7 stays, as blink.
    if (iceColours_ && (attribute & kBlinkBit) != 0) {
        attribute &= static_cast<std::uint8_t>(~kBlinkBit);
        ++brightBackgrounds_;
    }
    canvas_.put(character, attribute);
}

ImportedArt RawCells::finish(std::vector<std::string> warnings) const {
    warnAboutCuts(canvas_, warnings);
    warnAboutBrightBackgrounds(brightBackgrounds_, warnings);
    return {canvas_.page(), std::move(warnings)};
}

}  // namespace briq::pic
