/*
 * Turns the arguments into options and words with getopt_long, driven by a single table of option
 * shapes. readInboxCommandLine builds getopt's table from it and gives each option the id kFirstId
 * plus its row, so that an id leads straight back to its row. The options are kept as a plain
 * list, which has and value search afterwards, while optionName uses the same table to go from
 * option to name.
 */
#include "inbox/inbox_command_line.hpp"

#include <getopt.h>

#include <iterator>

namespace briq::inbox {

namespace {

struct OptionShape {
    const char* name;
    bool takesValue;
    InboxOption option;
};

constexpr OptionShape kOptions[] = {
    {"archive", true, InboxOption::archive}, {"artist", true, InboxOption::artist},
    {"since", true, InboxOption::since},     {"open", false, InboxOption::openOnly},
    {"format", true, InboxOption::format},   {"by", true, InboxOption::by},
    {"poll", false, InboxOption::poll},
    {"help", false, InboxOption::help},      {"version", false, InboxOption::version},
};
// Starting above every char value keeps these ids apart from 'h' and '?'. The second row,
// "artist", gets 257.
constexpr int kFirstId = 256;  // long options only, but -h for help
constexpr int kOperand = 1;    // what getopt hands back for an operand, in its place

}  // namespace

bool InboxCommandLine::has(InboxOption option) const {
    for (const auto& given : options)
        if (given.first == option) return true;
    return false;
}

// The walk does not stop at the first match, so `--by=A --by=B` gives "B". An option that takes no
// value gives an empty string when present.
std::optional<std::string> InboxCommandLine::value(InboxOption option) const {
    std::optional<std::string> found;
    for (const auto& given : options)
        if (given.first == option) found = given.second;
    return found;
}

std::string optionName(InboxOption option) {
    for (const OptionShape& shape : kOptions)
        if (shape.option == option) return std::string("--") + shape.name;
    return {};
}

std::optional<InboxCommandLine> readInboxCommandLine(int argc, char** argv, std::string& fault) {
    std::vector<option> table;
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
        table.push_back({kOptions[i].name, kOptions[i].takesValue ? required_argument : no_argument,
                         nullptr, kFirstId + static_cast<int>(i)});
    // getopt_long finds the end of the table by this row of zeros.
    table.push_back({nullptr, 0, nullptr, 0});

    InboxCommandLine line;
    opterr = 0;  // the fault is told here, in the program's own words
    // Zero, rather than 1, makes getopt drop what it remembers of an earlier scan.
    optind = 0;
    for (;;) {
        // The leading '-' has operands returned as they are met, instead of being moved behind the
        // options.
        const int found = getopt_long(argc, argv, "-h", table.data(), nullptr);
        if (found == -1) break;
        if (found == kOperand) {
            line.words.emplace_back(optarg);
        } else if (found == 'h') {
            line.options.emplace_back(InboxOption::help, "");
        } else if (found >= kFirstId) {
            line.options.emplace_back(kOptions[found - kFirstId].option, optarg != nullptr ? optarg : "");
        } else {
            const std::string word = optind > 0 && optind <= argc ? argv[optind - 1] : "";
            fault = optopt >= kFirstId ? optionName(kOptions[optopt - kFirstId].option) + " needs a value"
                                       : "unknown option " + word;
            return std::nullopt;
        }
    }
    // What follows "--" is left unread by getopt, so it is added here as words, even if it begins
    // with a dash.
    for (int i = optind; i < argc; ++i) line.words.emplace_back(argv[i]);
    return line;
}

}  // namespace briq::inbox
