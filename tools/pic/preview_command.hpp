#pragma once
// `preview PICTURE -o IMAGE.png [--answers FILE]`: what the user sees, by running the form.

#include <span>
#include <string_view>

namespace briq::pic {

inline constexpr std::string_view kPreviewUsage =
    "preview PICTURE -o IMAGE.png [--answers FILE]\n"
    "    Runs the form over the picture without a terminal and renders two screens, one\n"
    "    above the other: the form waiting for the first answer, and the form with all\n"
    "    fourteen answers typed, just before the last Enter. The answers are sample ones, or\n"
    "    the lines of FILE (UTF-8 or code page 437, one answer a line, up to 14).";

int runPreview(std::span<const std::string_view> arguments);

}  // namespace briq::pic
