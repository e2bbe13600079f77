#pragma once
// `export PICTURE -o FILE [--format bin|ans|png]`: the page that the picture file shows, as
// art to edit or as an image to look at.

#include <span>
#include <string_view>

namespace briq::pic {

inline constexpr std::string_view kExportUsage =
    "export PICTURE -o FILE [--format bin|ans|png]\n"
    "    Writes the page that the picture file shows as binary text (.BIN) or ANSI art\n"
    "    (.ANS), each with a SAUCE record, or as a PNG image (80 x 25 cells of 8 x 16 pixels,\n"
    "    the PC font, the form's colours). The format comes from FILE's ending unless\n"
    "    --format says it.";

// Returns 0 done, 1 a malformed or unreadable input or an unwritable output (nothing is
// written then), 2 wrong arguments.
int runExport(std::span<const std::string_view> arguments);

}  // namespace briq::pic
