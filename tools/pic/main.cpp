// briq-req-pic: the picture maker's tool. One program with commands, so that import, export,
// check and preview share their reading and writing.

#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "pic/check_command.hpp"
#include "pic/export_command.hpp"
#include "pic/import_command.hpp"
#include "pic/preview_command.hpp"
#include "pic/tool_messages.hpp"

namespace {

using briq::pic::kToolName;

// One row of the command table; what `run` returns becomes the program's exit status.
struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(std::span<const std::string_view> arguments);
};

// Both the usage text and the lookup walk this table, so a new command needs just a row here; the
// usage keeps this order.
constexpr Command kCommands[] = {
    {"import", briq::pic::kImportUsage, briq::pic::runImport},
    {"export", briq::pic::kExportUsage, briq::pic::runExport},
    {"check", briq::pic::kCheckUsage, briq::pic::runCheck},
    {"preview", briq::pic::kPreviewUsage, briq::pic::runPreview},
};

// Hands `status` back so that callers can return the call itself: help that was asked for goes to
// standard output with 0, a wrong call to standard error with 2.
int showUsage(std::ostream& out, int status) {
    out << "usage:\n";
    for (const Command& command : kCommands)
        out << "  " << kToolName << " " << command.usage << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return showUsage(std::cerr, 2);
    if (arguments[0] == "help" || arguments[0] == "--help" || arguments[0] == "-h") {
        return showUsage(std::cout, 0);
    }
    for (const Command& command : kCommands) {
        if (command.name != arguments[0]) continue;
        try {
            // Drops the command's name, so `run` sees just what follows it.
            return command.run(std::span(arguments).subspan(1));
        } catch (const std::exception& error) {
            // Exceptions that a command lets through, such as an unreadable file, end here as a
            // message and status 1.
            briq::pic::complain(error.what());
            return 1;
        }
    }
    briq::pic::complain("unknown command " + std::string(arguments[0]));
    return showUsage(std::cerr, 2);
}
