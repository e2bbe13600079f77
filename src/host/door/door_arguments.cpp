/*
 * Scans the command line once, from left to right, for the two options a door knows and for an
 * argument that looks like a drop file. The scan stops at the first option without a value. A path
 * given by option beats one found by name, wherever each stands, and the first of several wins.
 */
#include "host/door/door_arguments.hpp"

#include <sys/stat.h>

#include <string_view>

#include "host/door/drop_file.hpp"

namespace briq {

namespace {

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool namesDropFile(const char* argument) {
    // The name is tested first, so the file system is asked only about arguments that could be
    // drop files.
    if (!dropFileFormatOfName(baseName(argument))) return false;
    struct stat info {};
    return ::stat(argument, &info) == 0 && !S_ISDIR(info.st_mode);
}

// The value of `--name VALUE` or `--name=VALUE` at argv[i] (i moves past VALUE); nothing
// when argv[i] is another argument.
const char* optionValue(std::string_view name, int argc, const char* const* argv, int& i,
                        std::string& error) {
    const std::string_view argument = argv[i];
    if (argument == name) {
        if (i + 1 >= argc || argv[i + 1] == nullptr) {
            error = std::string(name) + " needs a value";
            return nullptr;
        }
        ++i;
    } else if (!argument.starts_with(name) || argument.size() == name.size() ||
               argument[name.size()] != '=') {
        return nullptr;
    }
    // `argument` still views the option itself after i has moved. For "--connect=localhost:2323"
    // the value starts at 9 + 1 = 10.
    const char* value = argument == name ? argv[i] : argv[i] + name.size() + 1;
    if (*value == '\0') error = std::string(name) + " needs a value";
    return value;
}

}  // namespace

DoorArguments doorArgumentsFrom(int argc, const char* const* argv) {
    DoorArguments found;
    std::string named;  // the first argument that names a drop file by its name
    for (int i = 1; i < argc && argv[i] != nullptr && found.error.empty(); ++i) {
        if (const char* path = optionValue("--drop-file", argc, argv, i, found.error)) {
            if (found.dropFilePath.empty()) found.dropFilePath = path;
        } else if (const char* target = optionValue("--connect", argc, argv, i, found.error)) {
            if (found.connectTarget.empty()) found.connectTarget = target;
        } else if (found.error.empty() && named.empty() && namesDropFile(argv[i])) {
            named = argv[i];
        }
    }
    if (found.dropFilePath.empty()) found.dropFilePath = named;
    return found;
}

}  // namespace briq
