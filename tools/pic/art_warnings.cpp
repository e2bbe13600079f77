/*
 * Turns how far the art reached and how many cells lost a bright background into sentences
 * appended to the caller's list; art that fits and a count of 0 add nothing.
 */
#include "pic/art_warnings.hpp"

namespace briq::pic {

void warnAboutCuts(const ArtCanvas& canvas, std::vector<std::string>& warnings) {
    constexpr int kRows = PicturePage::kRows;
    constexpr int kColumns = PicturePage::kColumns;
    // Exactly 25 rows give no warning. Art that reaches row 30 gives "rows 26 to 30 were cut",
    // since the first lost row is kRows + 1.
    if (canvas.rowsReached() > kRows) {
        auto rows = std::to_string(canvas.rowsReached());
        warnings.push_back("art is " + rows + " rows tall; rows " + std::to_string(kRows + 1) +
                           " to " + rows + " were cut");
    }
    if (canvas.columnsReached() > kColumns) {
        auto columns = std::to_string(canvas.columnsReached());
        warnings.push_back("art is " + columns + " columns wide; columns " +
                           std::to_string(kColumns + 1) + " to " + columns + " were cut");
    }
}

void warnAboutBrightBackgrounds(int cells, std::vector<std::string>& warnings) {
    if (cells == 0) return;
    warnings.push_back(std::to_string(cells) + (cells == 1 ? " cell has" : " cells have") +
                       " a bright background (iCE colours), which the form cannot show;"
                       " they got the dark background of the same hue");
}

}  // namespace briq::pic
