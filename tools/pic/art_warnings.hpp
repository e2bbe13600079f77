#pragma once
// The warnings that every art format shares: what was cut off the 80 x 25 page, and cells
// whose bright background the page cannot show.

#include <string>
#include <vector>

#include "pic/art_canvas.hpp"

namespace briq::pic {

// Adds a warning for rows below row 25 and for columns right of column 80 that the art drew.
void warnAboutCuts(const ArtCanvas& canvas, std::vector<std::string>& warnings);

// Adds a warning when `cells` cells lost their bright background (iCE colours).
void warnAboutBrightBackgrounds(int cells, std::vector<std::string>& warnings);

}  // namespace briq::pic
