#include "host/fd_stream.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace briq {

void FdStream::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking descriptor (standard error on a terminal): a slow line gets a
            // moment, a terminal that nobody reads never holds the ending up.
            constexpr int kPatienceMs = 250;
            pollfd out{fd_, POLLOUT, 0};
            if (::poll(&out, 1, kPatienceMs) > 0) continue;
            return;
        }
        if (wrote <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

}  // namespace briq
