/*
 * Writes text in a loop that carries on after short and interrupted writes; page messages are
 * encoded first.
 */
#include "caller_output.hpp"

#include "page_line.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace web_caller {

void say(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            pollfd ready{fd, POLLOUT, 0};
            // A second without room, or an interrupted poll, falls through to the return below.
            if (poll(&ready, 1, 1000) > 0) continue;
        }
        if (written <= 0) return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

void sayToPage(std::string_view text) { say(STDOUT_FILENO, pageLine(text)); }

}  // namespace web_caller
