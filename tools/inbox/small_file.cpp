#include "inbox/small_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/process/owned_fd.hpp"
#include "host/process/write_all.hpp"

namespace briq::inbox {

SmallFile readSmallFile(int folder, const std::string& name, std::size_t limit, bool knownPlain) {
    auto unreadable = [](std::string fault) {
        return SmallFile{SmallFile::Outcome::unreadable, {}, std::move(fault)};
    };
    // Non-blocking, so that a FIFO of that name cannot hold the list up.
    const OwnedFd file(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) return {};
        return unreadable(std::strerror(errno));
    }
    struct stat info;
    if (!knownPlain && ::fstat(file.get(), &info) != 0) return unreadable(std::strerror(errno));
    if (!knownPlain && !S_ISREG(info.st_mode)) return unreadable("not a regular file");
    // One byte past the limit tells a longer file without trusting its size. A regular file
    // that gives fewer bytes than asked for has given them all, so a large archive is read
    // with one read per file, into a buffer each thread makes once.
    thread_local std::string buffer;
    if (buffer.size() < limit + 1) buffer.resize(limit + 1);
    std::size_t done = 0;
    while (done < limit + 1) {
        const std::size_t asked = limit + 1 - done;
        const ssize_t n = ::read(file.get(), buffer.data() + done, asked);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unreadable(std::strerror(errno));
        done += static_cast<std::size_t>(n);
        if (static_cast<std::size_t>(n) < asked) break;
    }
    if (done > limit) return unreadable("longer than " + std::to_string(limit) + " bytes");
    return {SmallFile::Outcome::read, buffer.substr(0, done), {}};
}

std::string replaceFile(int folder, const std::string& name, const std::string& content) {
    const std::string temporary = "." + name + "." + std::to_string(::getpid()) + ".tmp";
    const int fd = ::openat(folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    int error = writeAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0 && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return std::strerror(error);
    }
    ::fsync(folder);
    return {};
}

}  // namespace briq::inbox
