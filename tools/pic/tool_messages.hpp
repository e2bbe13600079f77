#pragma once
// How the tool talks to its user: complaints on standard error under the tool's name, and
// CP437 text turned into UTF-8 for the terminal.

#include <string>
#include <string_view>

namespace briq::pic {

inline constexpr std::string_view kToolName = "briq-req-pic";

// Writes "briq-req-pic: <message>" and a line end to standard error.
void complain(std::string_view message);

// Says that the command's arguments were wrong, shows its usage, and returns exit status 2.
int usageError(std::string_view command, std::string_view usage);

std::string utf8FromCp437(std::string_view text);

}  // namespace briq::pic
