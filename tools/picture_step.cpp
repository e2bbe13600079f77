// The build's step that makes the shipped picture from its art: the picture tool's import,
// without the PNG renderer the tool links. Usage: briq_picture_step ART PICTURE

#include <exception>
#include <string_view>
#include <vector>

#include "pic/import_command.hpp"
#include "pic/tool_messages.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        briq::pic::complain("usage: briq_picture_step ART PICTURE");
        return 2;
    }
    const std::vector<std::string_view> arguments = {argv[1], "-o", argv[2]};
    try {
        return briq::pic::runImport(arguments);
    } catch (const std::exception& error) {
        briq::pic::complain(error.what());
        return 1;
    }
}
