#include "pic/command_line.hpp"

namespace briq::pic {

std::optional<CommandLine> readCommandLine(std::string_view command,
                                           std::span<const std::string_view> arguments,
                                           const char* shortOptions, const option* longOptions) {
    // getopt_long wants a C argument vector it may reorder: copies, with the command first.
    std::vector<std::string> words{std::string(command)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // A leading '-' hands each operand back in its place, as the value of "option" 1, so that
    // options may follow operands even when POSIXLY_CORRECT asks getopt to stop at the first.
    const std::string inOrder = std::string("-") + shortOptions;
    constexpr int kOperand = 1;
    opterr = 0;  // no message of getopt's own
    optind = 0;  // 0, not 1: glibc starts afresh, as if it had never been called
    CommandLine line;
    for (;;) {
        const int found = getopt_long(argc, argv.data(), inOrder.c_str(), longOptions, nullptr);
        if (found == -1) break;
        if (found == '?' || found == ':') return std::nullopt;
        if (found == kOperand) line.operands.emplace_back(optarg);
        else line.options.emplace_back(found, optarg != nullptr ? optarg : "");
    }
    // What follows "--".
    for (int i = optind; i < argc; ++i)
        line.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
    return line;
}

}  // namespace briq::pic
