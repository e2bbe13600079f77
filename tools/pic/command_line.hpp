#pragma once
// A command's options and operands, read with getopt_long so that they behave as other Linux
// tools' do: options and operands in any order, "--" ends the options, "-oFILE" and
// "--format=bin" work too. getopt's own complaints are silenced: the command answers a wrong
// argument with its usage.

#include <getopt.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace briq::pic {

struct CommandLine {
    // Each option given, in order: its short letter (or the id of a long-only option) and
    // its value, empty for an option that takes none.
    std::vector<std::pair<int, std::string>> options;
    std::vector<std::string> operands;
};

// The arguments after the command's name. `shortOptions` and `longOptions` are as
// getopt_long takes them; the long table ends with an entry of zeros. Empty when an option is
// unknown or lacks its value.
std::optional<CommandLine> readCommandLine(std::string_view command,
                                           std::span<const std::string_view> arguments,
                                           const char* shortOptions, const option* longOptions);

}  // namespace briq::pic
