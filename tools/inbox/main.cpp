// briq-req-inbox: the receiving side of the form's archive folder. The art group lists,
// reads, takes on and watches the requests that callers' runs of the form stored there.

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <iostream>
#include <string_view>

#include "host/process/owned_fd.hpp"
#include "inbox/archive_choice.hpp"
#include "inbox/inbox_command_line.hpp"
#include "inbox/inbox_context.hpp"
#include "inbox/inbox_output.hpp"
#include "inbox/list_command.hpp"
#include "inbox/mark_commands.hpp"
#include "inbox/show_command.hpp"
#include "inbox/watch_command.hpp"

namespace {

using namespace briq::inbox;

// One row of the command table: what the usage text prints, what runCommand checks before anything
// is opened, and the function that then does the work and returns the exit status.
struct Command {
    std::string_view name;
    std::string_view usage;
    std::size_t operands;  // besides the command's name
    std::initializer_list<InboxOption> options;  // those it takes besides --archive
    int (*run)(const InboxContext&);
};

// Usage, lookup and argument checks all read this table, so a new command needs only its row here
// and its function. An option missing from a row is refused for that command, even if the function
// would read it.
const Command kCommands[] = {
    {"list", "list [--artist NAME] [--since DATE] [--open] [--format table|csv|json]", 0,
     {InboxOption::artist, InboxOption::since, InboxOption::openOnly, InboxOption::format}, runList},
    {"show", "show NAME", 1, {}, runShow},
    {"take", "take NAME [--by ARTIST]", 1, {InboxOption::by}, runTake},
    {"done", "done NAME", 1, {}, runDone},
    {"watch", "watch [--artist NAME] [--format table|csv|json] [--poll]", 0,
     {InboxOption::artist, InboxOption::format, InboxOption::poll}, runWatch},
};

// The caller picks stream and status: asked-for help goes to standard output with 0, a mistake to
// standard error with 2.
int showUsage(std::ostream& out, int status) {
    out << "usage: " << kProgramName << " [--archive DIR] COMMAND\n";
    for (const Command& command : kCommands) out << "  " << command.usage << "\n";
    out << "DIR is the archive folder, by default briq-req.ini's archiveFolder here.\n"
           "NAME is a request's file name, its start, or its arrival as list shows it.\n"
           "See man briq-req-inbox.\n";
    return status;
}

int usageError(std::string_view fault) {
    complain(fault);
    return showUsage(std::cerr, 2);
}

// The options given that the command does not take, named; empty when there are none.
std::string foreignOption(const Command& command, const InboxCommandLine& line) {
    // Stops at the first option that is not the command's own. --archive is passed over because
    // every command takes it, and main has already dealt with help and version by now.
    for (const auto& [option, value] : line.options) {
        if (option == InboxOption::archive) continue;
        bool taken = false;
        for (InboxOption own : command.options) taken = taken || own == option;
        if (!taken) return optionName(option);
    }
    return {};
}

int runCommand(const Command& command, const InboxCommandLine& line) {
    if (const std::string foreign = foreignOption(command, line); !foreign.empty())
        return usageError(std::string(command.name) + " takes no " + foreign);
    // The words include the command itself, so "show NAME" has two. The functions of commands with
    // an operand read words[1] without checking, and rely on this test for it.
    if (line.words.size() != command.operands + 1)
        return usageError(std::string("usage: ") + std::string(kProgramName) + " " + std::string(command.usage));
    std::string fault;
    const std::optional<std::string> folder = chooseArchive(line, fault);
    if (!folder) {
        complain(fault);
        return 2;
    }
    // O_DIRECTORY makes the open fail when the path is an ordinary file. The descriptor belongs to
    // this object and is lent to the command as a plain number, so it must stay open until run has
    // returned; the later file work goes through it.
    const briq::OwnedFd open(::open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (open.get() < 0) {
        complain("archive folder " + *folder + ": " + std::strerror(errno));
        return 1;
    }
    return command.run(InboxContext{line, open.get(), *folder});
}

}  // namespace

int main(int argc, char** argv) {
    std::string fault;
    const std::optional<InboxCommandLine> line = readInboxCommandLine(argc, argv, fault);
    if (!line) return usageError(fault);
    // Help and version come before the test for a command, so they work without one and without an
    // archive folder.
    if (line->has(InboxOption::help)) return showUsage(std::cout, 0);
    if (line->has(InboxOption::version)) {
        std::cout << kProgramName << " " << BRIQ_VERSION << "\n";
        return 0;
    }
    if (line->words.empty()) return usageError("no command given");
    for (const Command& command : kCommands) {
        if (command.name != line->words.front()) continue;
        // An exception from a command ends as a message and status 1, the status also used when
        // the folder cannot be opened; mistakes in the command line give 2.
        try {
            return runCommand(command, *line);
        } catch (const std::exception& error) {
            complain(error.what());
            return 1;
        }
    }
    return usageError("unknown command " + line->words.front());
}
