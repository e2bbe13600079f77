#pragma once
// The inbox's arguments: `[--archive DIR] COMMAND [OPERAND] [OPTIONS]`, read with getopt_long
// so that options may stand before or after the command, "--" ends them, and "--by=Mira"
// works as well.

#include <optional>
#include <string>
#include <vector>

namespace briq::inbox {

enum class InboxOption { archive, artist, since, openOnly, format, by, poll, help, version };

struct InboxCommandLine {
    std::vector<std::pair<InboxOption, std::string>> options;  // in the order given
    std::vector<std::string> words;  // the command, then its operands

    bool has(InboxOption option) const;
    // The value the option was last given, if given.
    std::optional<std::string> value(InboxOption option) const;
};

// Nothing, with the fault, when an option is unknown or lacks its value.
std::optional<InboxCommandLine> readInboxCommandLine(int argc, char** argv, std::string& fault);

// The option's name as typed, for messages: "--artist".
std::string optionName(InboxOption option);

}  // namespace briq::inbox
