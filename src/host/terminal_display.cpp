#include "host/terminal_display.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/text_screen.hpp"
#include "host/signals.hpp"
#include "host/terminal_mode.hpp"

namespace briq {

TerminalDisplay::TerminalDisplay(int fd, TerminalCapabilities capabilities)
    : fd_(fd), renderer_(std::move(capabilities), terminal_mode::windowSize(fd)) {}

TerminalDisplay::TerminalDisplay() : renderer_(TerminalCapabilities{}, TerminalSize{}) {}

TerminalDisplay TerminalDisplay::headless() { return TerminalDisplay(); }

void TerminalDisplay::present(TextScreen& screen) {
    int bells = screen.takeBells();
    if (fd_ < 0 || gone_) return;
    if (repaintRequested_ != 0) {
        repaintRequested_ = 0;
        renderer_.resize(terminal_mode::windowSize(fd_));
    }
    bool takingOver = !renderer_.tookOver();
    std::string bytes = renderer_.present(screen, bells);
    // Before the first byte goes out, so that a fatal signal during the write still puts
    // the terminal's modes back.
    if (takingOver && renderer_.tookOver()) terminal_mode::noteScreenTakenOver();
    send(bytes);
}

void TerminalDisplay::handBack(TextScreen& screen) {
    int bells = screen.takeBells();
    if (fd_ < 0 || gone_) return;
    if (repaintRequested_ != 0) {
        repaintRequested_ = 0;
        renderer_.resize(terminal_mode::windowSize(fd_));
    }
    send(renderer_.handBack(screen, bells));
    terminal_mode::noteScreenHandedBack();
}

// The terminal takes no more for now (a slow line, or a caller who stopped reading): wait
// for it, in slices, so that once the run is told to end (SIGTERM, SIGHUP) a terminal
// nobody reads gets only a moment more and never holds the ending up.
void TerminalDisplay::waitUntilWritable() {
    constexpr int kSlice = 250;  // ms
    const bool ending = signals::endingSignal() != 0;
    pollfd out{fd_, POLLOUT, 0};
    const int ready = ::poll(&out, 1, kSlice);
    if (ready < 0 && errno != EINTR) gone_ = true;
    if (ready == 0 && ending) gone_ = true;
}

void TerminalDisplay::send(std::string_view bytes) {
    while (!bytes.empty() && !gone_) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitUntilWritable();
        } else {
            gone_ = true;  // EIO when the terminal hung up, EPIPE, or no progress at all
        }
    }
}

}  // namespace briq
