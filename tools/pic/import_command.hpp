#pragma once
// `import ART [-o PICTURE] [--format ans|bin|xb] [-v]`: turns an art file into the form's
// picture file.

#include <span>
#include <string_view>

namespace briq::pic {

inline constexpr std::string_view kImportUsage =
    "import ART [-o PICTURE] [--format ans|bin|xb] [-v]\n"
    "    Reads ANSI art (.ANS), binary text (.BIN) or XBin (.XB), with or without a SAUCE\n"
    "    record, and writes the picture file (default briq-req.dat). The format comes from\n"
    "    the name's ending unless --format says it. Art beyond 80 x 25 is cut, with a\n"
    "    warning. -v tells what the SAUCE record says.";

// The arguments after "import". Returns the exit status: 0 done, 1 the input was malformed or a
// file could not be read or written (nothing is written then), 2 the arguments were wrong.
int runImport(std::span<const std::string_view> arguments);

}  // namespace briq::pic
