/*
 * Repeats write(2) until the buffer is empty or an error stands; the poll helpers give a caller a
 * bounded wait to pass as `whenFull`.
 */
#include "host/process/write_all.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace briq {

int writeAll(int fd, const void* bytes, std::size_t size, WhenFull whenFull,
             void* context) noexcept {
    const int savedErrno = errno;
    auto next = static_cast<const unsigned char*>(bytes);
    int error = 0;
    while (size > 0 && error == 0) {
        const ssize_t n = ::write(fd, next, size);
        if (n > 0) {
            next += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        error = n == 0 ? ENOSPC : errno;
        const bool full = error == EAGAIN || error == EWOULDBLOCK;
        // Clearing the error means another try. Without `whenFull`, 10 bytes of which 4 were taken
        // before EAGAIN end with EAGAIN and 6 unsent.
        if (error == EINTR || (full && whenFull != nullptr && whenFull(fd, context))) error = 0;
    }
    errno = savedErrno;
    return error;
}

bool writableWithin(int fd, int milliseconds) noexcept {
    pollfd out{fd, POLLOUT, 0};
    return ::poll(&out, 1, milliseconds) > 0;
}

bool givenAMoment(int fd, void*) noexcept {
    constexpr int kPatienceMs = 250;
    return writableWithin(fd, kPatienceMs);
}

}  // namespace briq
