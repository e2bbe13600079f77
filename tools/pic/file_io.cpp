/*
 * Moves whole files between disk and memory with POSIX calls and turns their failures into
 * exceptions. Reading gathers blocks until the end of the file or the size limit. Writing fills a
 * temporary file, sets its mode, syncs and closes it, and renames it last; a failure on the way
 * removes it.
 */
#include "pic/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "host/process/owned_fd.hpp"
#include "host/process/write_all.hpp"

namespace briq::pic {

namespace {

constexpr std::size_t kLargestArt = 16 * 1024 * 1024;

// Reads errno, so call it before another system call can change it.
std::runtime_error systemError(const std::string& what, const std::string& path) {
    return std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(errno));
}

// The permissions a newly created file gets, as the user's umask says.
mode_t newFileMode() {
    // umask can be read only by setting it; the second call puts the old mask back.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void writeWhole(int fd, std::span<const std::uint8_t> bytes, const std::string& path) {
    if (int error = writeAll(fd, bytes)) {
        // writeAll returns its error code, while systemError looks in errno.
        errno = error;
        throw systemError("write", path);
    }
}

}  // namespace

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw systemError("read", path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw systemError("read", path);
        if (got == 0) return bytes;
        // Tested before the block is added; exactly 16 MiB is still accepted.
        if (bytes.size() + static_cast<std::size_t>(got) > kLargestArt) {
            throw std::runtime_error(path + " is larger than 16 MiB; it is no art file");
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string temporary = path + ".XXXXXX";
    OwnedFd file(::mkstemp(temporary.data()));
    if (file.get() < 0) throw systemError("create a temporary file for", path);
    try {
        // mkstemp creates the file for its owner alone, and the rename would keep that mode.
        if (::fchmod(file.get(), newFileMode()) != 0) throw systemError("set the mode of", path);
        writeWhole(file.get(), bytes, temporary);
        if (::fsync(file.get()) != 0) throw systemError("write", temporary);
        if (::close(file.release()) != 0) throw systemError("write", temporary);
        if (::rename(temporary.c_str(), path.c_str()) != 0) throw systemError("replace", path);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

}  // namespace briq::pic
