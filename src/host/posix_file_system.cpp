/*
 * Carries out file work with POSIX calls on plain descriptors, which the caller holds and must
 * close. Calls that a signal interrupts are repeated, except close, and other errors are raised
 * with the step they happened in. Writing to a file that may not exist takes separate calls: an
 * open that reports absence, a creation that leaves no descriptor open, and another open.
 */
#include "host/posix_file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "host/errno_failures.hpp"
#include "host/name_any_case.hpp"
#include "run/failure.hpp"

namespace briq {

namespace {

// open() retried while a signal interrupts it; -1 with errno set otherwise.
int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    // O_CLOEXEC keeps the descriptor out of programs started later; O_NOCTTY keeps a terminal
    // opened by path from becoming the controlling one.
    do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

std::string PosixFileSystem::currentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    // PATH_MAX is only a first guess: ERANGE means the path did not fit, and the buffer doubles
    // until it does.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) raiseFileFailure(FileStep::openRequest, errno);
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string PosixFileSystem::findNameAnyCase(const std::string& name) {
    return briq::findNameAnyCase(".", name);
}

FileSystem::Handle PosixFileSystem::openForReading(const std::string& path) {
    int fd = openRetrying(path, O_RDONLY);
    if (fd < 0) raiseFileFailure(FileStep::openPicture, errno);
    return fd;
}

std::size_t PosixFileSystem::read(Handle file, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    // One read may bring less than asked, as from a pipe, so it goes on until the buffer is full;
    // a count below the buffer's size therefore means the end of the file.
    while (done < buffer.size()) {
        ssize_t n = ::read(file, buffer.data() + done, buffer.size() - done);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            raiseFileFailure(FileStep::readPicture, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::optional<FileSystem::Handle> PosixFileSystem::openExistingForWriting(
    const std::string& path) {
    int fd = openRetrying(path, O_WRONLY);
    if (fd >= 0) return fd;
    if (errno == ENOENT) return std::nullopt;
    raiseFileFailure(FileStep::openRequest, errno);
}

void PosixFileSystem::createEmpty(const std::string& path) {
    // O_EXCL makes the check and the creation one step, so a file that appears in between is never
    // taken for a new one.
    int fd = openRetrying(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return;  // someone made it meanwhile: it will be opened as it is
        raiseFileFailure(FileStep::createRequest, errno);
    }
    if (::close(fd) != 0 && errno != EINTR) raiseFileFailure(FileStep::createRequest, errno);
}

void PosixFileSystem::cutAt(Handle file, std::uint64_t position) {
    struct stat info;
    if (::fstat(file, &info) != 0) raiseFileFailure(FileStep::cut, errno);
    // Devices and pipes have no length to cut, so they are left as they are.
    if (!S_ISREG(info.st_mode)) return;
    int result;
    do result = ::ftruncate(file, static_cast<off_t>(position));
    while (result != 0 && errno == EINTR);
    if (result != 0) raiseFileFailure(FileStep::cut, errno);
}

void PosixFileSystem::write(Handle file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(file, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raiseFileFailure(FileStep::writeOut, errno);
        if (n == 0) raiseFailure(failure::diskFull);
        // A short write is no error: after 300 of 1000 bytes, the loop goes on with the other 700.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

void PosixFileSystem::seekToEnd(Handle file) {
    // ESPIPE means a pipe or the like, which has no position: writes there append anyway.
    if (::lseek(file, 0, SEEK_END) < 0 && errno != ESPIPE)
        raiseFileFailure(FileStep::seekEnd, errno);
}

void PosixFileSystem::close(Handle file) {
    // Linux releases the descriptor even when close reports EINTR; retrying could close a
    // descriptor opened meanwhile, so EINTR counts as closed.
    if (::close(file) != 0 && errno != EINTR) raiseFileFailure(FileStep::close, errno);
}

}  // namespace briq
