/*
 * Fills the string in place through repeated reads, then cuts it to the bytes received.
 */
#include "host/files/read_limited.hpp"

#include <unistd.h>

#include <cerrno>

namespace briq {

int readLimited(int fd, std::size_t limit, std::string& content) {
    content.assign(limit + 1, '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        // `content` still has its full padded size here, so only a 0 return makes it usable.
        if (n < 0) return errno;
        done += static_cast<std::size_t>(n);
    }
    content.resize(done);
    return 0;
}

}  // namespace briq
