#pragma once
// `import ART [-o PICTURE] [-v]`: turns an ANSI art file into the form's picture file.

#include <span>
#include <string_view>

namespace briq::pic {

inline constexpr std::string_view kImportUsage =
    "import ART [-o PICTURE] [-v]\n"
    "    Reads ANSI art (.ANS, with or without a SAUCE record) and writes the picture file\n"
    "    (default briq-req.dat). Art beyond 80 x 25 is cut, with a warning. -v tells what the\n"
    "    SAUCE record says.";

// The arguments after "import". Returns the exit status: 0 done, 1 the input was malformed or a
// file could not be read or written (nothing is written then), 2 the arguments were wrong.
int runImport(std::span<const std::string_view> arguments);

}  // namespace briq::pic
