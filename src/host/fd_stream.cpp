#include "host/fd_stream.hpp"

#include <unistd.h>

#include <cerrno>

namespace briq {

void FdStream::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

}  // namespace briq
