#include "host/process/caller_terminal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace briq {

namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// The terminal on `fd` opened again through /proc, with `flags`; `fd` when that fails.
int ownDescriptionOf(int fd, int flags) {
    if (::isatty(fd) != 1) return fd;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const int own = ::open(path.c_str(), flags | O_NOCTTY | O_CLOEXEC);
    if (own < 0) return fd;
    if (::isatty(own) != 1) {
        ::close(own);
        return fd;
    }
    return own;
}

}  // namespace

int nonBlockingWriterFor(int fd) { return ownDescriptionOf(fd, O_WRONLY | O_NONBLOCK); }

void openClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (isOpen(fd)) continue;
        // The lowest free descriptor is the one closed, so open lands on it.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

CallerTerminal findCallerTerminal() {
    CallerTerminal found{.keysFd = STDIN_FILENO, .keysAreTerminal = ::isatty(STDIN_FILENO) == 1};
    if (::isatty(STDOUT_FILENO) == 1)
        found.pageFd = STDOUT_FILENO;
    else if (found.keysFromTerminal())
        found.pageFd = STDIN_FILENO;
    else
        found.pageFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (found.pageFd >= 0) found.writeFd = nonBlockingWriterFor(found.pageFd);
    return found;
}

}  // namespace briq
