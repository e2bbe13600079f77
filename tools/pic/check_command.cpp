/*
 * Parses one picture file and prints what checkPicture finds, one line each, on standard output.
 */
#include "pic/check_command.hpp"

#include <iostream>
#include <string>

#include "pic/command_line.hpp"
#include "pic/file_io.hpp"
#include "pic/input_error.hpp"
#include "pic/picture_check.hpp"
#include "pic/tool_messages.hpp"

namespace briq::pic {

int runCheck(std::span<const std::string_view> arguments) {
    // The command takes no options, so the table is just its end mark.
    constexpr option kNoLongOptions[] = {{nullptr, 0, nullptr, 0}};
    std::optional<CommandLine> line = readCommandLine("check", arguments, "", kNoLongOptions);
    if (!line || line->operands.size() != 1) return usageError("check", kCheckUsage);
    const std::string name = line->operands[0];
    // Stays outside the try: a file that cannot be read throws a plain runtime_error, which has no
    // byte offset to report.
    std::vector<std::uint8_t> file = readWholeFile(name);
    PictureFile picture;
    try {
        picture = readPictureFile(file);
    } catch (const InputError& error) {
        complain(name + ", byte " + std::to_string(error.offset()) + ": " + error.what());
        return 1;
    }
    const std::vector<std::string> findings = checkPicture(picture);
    for (const std::string& finding : findings) std::cout << name << ": " << finding << "\n";
    if (findings.empty()) std::cout << name << ": the form writes over nothing drawn\n";
    // Findings give the same status as a malformed file, so a script sees 0 for a picture with
    // nothing to tell.
    return findings.empty() ? 0 : 1;
}

}  // namespace briq::pic
