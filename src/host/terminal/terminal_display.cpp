#include "host/terminal/terminal_display.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/text_screen.hpp"
#include "host/process/signals.hpp"
#include "host/process/terminal_mode.hpp"
#include "host/process/write_all.hpp"

namespace briq {

TerminalDisplay::TerminalDisplay(int fd, TerminalCapabilities capabilities, WireFilter* wire)
    : fd_(fd), wire_(wire), renderer_(std::move(capabilities), terminal_mode::windowSize(fd)) {}

void TerminalDisplay::present(TextScreen& screen) {
    int bells = screen.takeBells();
    if (fd_ < 0 || gone_) return;
    if (std::exchange(repaintRequested_, false)) renderer_.resize(terminal_mode::windowSize(fd_));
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
    if (std::exchange(repaintRequested_, false)) renderer_.resize(terminal_mode::windowSize(fd_));
    send(renderer_.handBack(screen, bells));
    terminal_mode::noteScreenHandedBack();
}

// The terminal takes no more for now (a slow line, or a caller who stopped reading): wait
// for it, in slices, so that once the run is told to end (SIGTERM, SIGHUP) a terminal
// nobody reads gets only a moment more and never holds the ending up.
bool TerminalDisplay::waitUntilWritable(int fd, void* display) {
    constexpr int kSlice = 250;  // ms
    auto& self = *static_cast<TerminalDisplay*>(display);
    const bool ending = signals::endingSignal() != 0;
    pollfd out{fd, POLLOUT, 0};
    const int ready = ::poll(&out, 1, kSlice);
    if (ready < 0 && errno != EINTR) self.gone_ = true;
    if (ready == 0 && ending) self.gone_ = true;
    return !self.gone_;
}

void TerminalDisplay::send(std::string_view bytes) {
    // EIO when the terminal hung up, EPIPE, or no progress at all: gone for good.
    if (wire_ != nullptr && !gone_) bytes = wire_->outgoing(bytes);
    if (!gone_ && writeAll(fd_, bytes, waitUntilWritable, this) != 0) gone_ = true;
}

}  // namespace briq
