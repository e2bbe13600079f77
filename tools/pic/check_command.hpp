#pragma once
// `check PICTURE`: what of the picture the form will write over, and a header that aims the
// body outside the page.

#include <span>
#include <string_view>

namespace briq::pic {

inline constexpr std::string_view kCheckUsage =
    "check PICTURE\n"
    "    Tells which drawn cells the form writes over: the prompt line (row 23, columns 3-77),\n"
    "    the answer places as far as a typical answer reaches (rows 5-13 from column 15,\n"
    "    rows 16-20 from column 3) and row 25, where Ctrl-T shows the function-key line; and\n"
    "    a header whose body falls outside the page or is cut short. Exit status 0 when\n"
    "    there is nothing to tell, 1 when there is.";

int runCheck(std::span<const std::string_view> arguments);

}  // namespace briq::pic
