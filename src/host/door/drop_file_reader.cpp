/*
 * Opens a drop file, checks what kind of file it is and how large, and hands its content to the
 * parser. Each failure comes back as a line that starts with the path, and parser faults add the
 * line number, so the result holds either a drop file or an error.
 */
#include "host/door/drop_file_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/files/read_limited.hpp"
#include "host/process/owned_fd.hpp"

namespace briq {

namespace {

// Far above the longest drop file (52 short lines), and little to read when the path names
// some large file by mistake.
constexpr std::size_t kLargestDropFile = 64 * 1024;

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

LoadedDropFile unreadable(const std::string& path, int error) {
    return {std::nullopt, path + ": cannot be read (" + std::strerror(error) + ")"};
}

}  // namespace

LoadedDropFile loadDropFile(const std::string& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO with no writer, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal.
    const OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) return unreadable(path, errno);
    struct stat info {};
    // Asks about the open descriptor, so the answer holds for the very file that is read below.
    if (::fstat(file.get(), &info) != 0) return unreadable(path, errno);
    if (!S_ISREG(info.st_mode)) return {std::nullopt, path + ": not a regular file"};
    std::string content;
    if (const int error = readLimited(file.get(), kLargestDropFile, content))
        return unreadable(path, error);
    // A file of exactly 65,536 bytes still passes.
    if (content.size() > kLargestDropFile) return {std::nullopt, path + ": too large for a drop file"};

    const std::string_view name = baseName(path);
    const DropFileFormat format =
        dropFileFormatOfName(name).value_or(dropFileFormatOfContent(content));
    DropFileResult parsed = parseDropFile(format, content, dorinfoNodeOfName(name));
    if (!parsed.dropFile)
        return {std::nullopt, path + " line " + std::to_string(parsed.line) + ": " + parsed.fault};
    return {std::move(parsed.dropFile), {}};
}

}  // namespace briq
