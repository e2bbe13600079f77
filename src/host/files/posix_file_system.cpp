#include "host/files/posix_file_system.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "host/files/errno_failures.hpp"
#include "host/files/name_any_case.hpp"
#include "host/files/trusted_links.hpp"
#include "host/process/owned_fd.hpp"
#include "host/process/request_guard.hpp"
#include "host/process/write_all.hpp"
#include "run/failure.hpp"

namespace briq {

namespace {

// open() retried while a signal interrupts it; -1 with errno set otherwise.
int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// open() through links of root's and the user's alone, retried while a signal interrupts it.
int openTrusting(const std::string& path, int flags) {
    int fd;
    do fd = openFollowingTrustedLinks(path, flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

enum class FileKind { regular, device, other };

struct OpenedFile {
    FileKind kind;
    bool writable;  // some write permission bit is set
};

// What a descriptor refers to; a FIFO, a socket or a directory is `other`.
OpenedFile lookAt(int fd, FileStep step) {
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        raiseFileFailure(step, error);
    }
    const bool writable = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (S_ISREG(info.st_mode)) return {FileKind::regular, writable};
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return {FileKind::device, writable};
    return {FileKind::other, writable};
}

FileKind kindOf(int fd, FileStep step) { return lookAt(fd, step).kind; }

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// fsync, retried while a signal interrupts it; a file that cannot be synced (a device,
// a pipe) has nothing to make durable.
int syncError(int fd) {
    int result;
    do result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

// Opening without waiting gives ENXIO both for a FIFO or socket and for a device that no
// driver claims; only the name's type tells them apart.
bool isFifoOrSocket(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

// Files are opened with O_NONBLOCK only so that the open cannot wait; reads and writes of a
// device go on as they always did.
void blockingAgain(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

[[noreturn]] void closeAndRaise(int fd, int failureNumber) {
    ::close(fd);
    raiseFailure(failureNumber);
}

// Another run writing the same request must never interleave with this one: the lock is
// taken before anything is cut or written and lasts until the descriptor is closed.
void lockAgainstOtherRuns(int fd) {
    int result;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) closeAndRaise(fd, failureForErrno(FileStep::openRequest, errno));
}

}  // namespace

std::string PosixFileSystem::currentDirectory() {
    std::vector<char> buffer(PATH_MAX);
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
    int fd = openTrusting(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENXIO && isFifoOrSocket(path)) raiseFailure(failure::fileNotFound);
        raiseFileFailure(FileStep::openPicture, error);
    }
    if (kindOf(fd, FileStep::openPicture) == FileKind::other)
        closeAndRaise(fd, failure::fileNotFound);
    blockingAgain(fd);
    return fd;
}

std::size_t PosixFileSystem::read(Handle file, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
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
    int fd = openTrusting(path, O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return std::nullopt;
        if (error == ENXIO && isFifoOrSocket(path)) raiseFailure(failure::pathFileAccessError);
        raiseFileFailure(FileStep::openRequest, error);
    }
    const OpenedFile file = lookAt(fd, FileStep::openRequest);
    switch (file.kind) {
        case FileKind::other:
            closeAndRaise(fd, failure::pathFileAccessError);
        case FileKind::regular:
            // Read-only for everyone: root, whom modes do not stop, keeps off it too.
            if (!file.writable) closeAndRaise(fd, failure::pathFileAccessError);
            lockAgainstOtherRuns(fd);
            break;
        case FileKind::device:
            break;  // shared by every run, like /dev/null: nothing of it is one run's
    }
    blockingAgain(fd);
    request_guard::opened(fd, file.kind == FileKind::regular, createdHere_);
    return fd;
}

void PosixFileSystem::createEmpty(const std::string& path) {
    int fd = openRetrying(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return;  // someone made it meanwhile: it will be opened as it is
        raiseFileFailure(FileStep::createRequest, errno);
    }
    createdHere_ = true;
    createdIn_ = folderOf(path);
    if (::close(fd) != 0 && errno != EINTR) raiseFileFailure(FileStep::createRequest, errno);
}

void PosixFileSystem::cutAt(Handle file, std::uint64_t position) {
    struct stat info;
    if (::fstat(file, &info) != 0) raiseFileFailure(FileStep::cut, errno);
    if (!S_ISREG(info.st_mode)) return;
    request_guard::changing(file);
    int result;
    do result = ::ftruncate(file, static_cast<off_t>(position));
    while (result != 0 && errno == EINTR);
    if (result != 0) raiseFileFailure(FileStep::cut, errno);
}

void PosixFileSystem::write(Handle file, std::span<const std::uint8_t> bytes) {
    request_guard::changing(file);
    // A write that takes nothing comes back as ENOSPC: the disk is full.
    if (int error = writeAll(file, bytes)) raiseFileFailure(FileStep::writeOut, error);
}

void PosixFileSystem::seekToEnd(Handle file) {
    if (::lseek(file, 0, SEEK_END) < 0 && errno != ESPIPE)
        raiseFileFailure(FileStep::seekEnd, errno);
}

void PosixFileSystem::syncToDisk(Handle file) {
    if (const int error = syncError(file)) raiseFileFailure(FileStep::close, error);
    if (createdHere_) {
        // A folder it cannot read is left to the system: the request is there all the same.
        const OwnedFd folder(
            openRetrying(createdIn_, O_RDONLY | O_DIRECTORY | O_NONBLOCK));
        if (folder.get() >= 0)
            if (const int error = syncError(folder.get())) raiseFileFailure(FileStep::close, error);
    }
    request_guard::whole(file);
}

void PosixFileSystem::discard(Handle file) noexcept {
    struct stat info;
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) return;
    int result;
    do result = ::ftruncate(file, 0);
    while (result != 0 && errno == EINTR);
    if (result == 0) request_guard::emptied(file);
}

void PosixFileSystem::checkStillAtPath(Handle file, const std::string& path) {
    struct stat open, named;
    if (::fstat(file, &open) != 0) raiseFileFailure(FileStep::close, errno);
    // Whatever keeps stat from the name (the name or its folder gone, a folder made
    // unsearchable) leaves the request where nobody finds it.
    if (::stat(path.c_str(), &named) != 0) raiseFailure(failure::pathNotFound);
    if ((S_ISREG(open.st_mode) && open.st_nlink == 0) || open.st_dev != named.st_dev ||
        open.st_ino != named.st_ino)
        raiseFailure(failure::pathNotFound);
}

void PosixFileSystem::close(Handle file) {
    request_guard::closed(file);
    // Linux releases the descriptor even when close reports EINTR; retrying could close a
    // descriptor opened meanwhile, so EINTR counts as closed.
    if (::close(file) != 0 && errno != EINTR) raiseFileFailure(FileStep::close, errno);
}

}  // namespace briq
