#include "host/terminal/terminal_display.hpp"

#include <sys/ioctl.h>

#include <chrono>
#include <utility>

#include "console/text_screen.hpp"
#include "host/process/terminal_owner.hpp"
#include "host/process/write_all.hpp"

namespace briq {

namespace {

// The terminal's size; 80 x 25 when it cannot be asked or answers 0.
TerminalSize windowSize(int fd) {
    TerminalSize size;
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return size;
    if (ws.ws_row != 0) size.rows = ws.ws_row;
    if (ws.ws_col != 0) size.columns = ws.ws_col;
    return size;
}

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalOwner& owner, TerminalCapabilities capabilities,
                                 WireFilter* wire)
    : owner_(owner),
      fd_(owner.pageWriteFd()),
      wire_(wire),
      renderer_(std::move(capabilities), windowSize(fd_)) {}

void TerminalDisplay::present(TextScreen& screen) {
    const int bells = pacedBells(screen);
    if (fd_ < 0 || gone_) return;
    if (std::exchange(repaintRequested_, false)) renderer_.resize(windowSize(fd_));
    bool takingOver = !renderer_.tookOver();
    std::string bytes = renderer_.present(screen, bells);
    // Before the first byte goes out, so that a fatal signal during the write still puts
    // the terminal's modes back.
    if (takingOver && renderer_.tookOver()) owner_.noteScreenTakenOver();
    send(bytes);
    owner_.endIfStalled();
}

void TerminalDisplay::handBack(TextScreen& screen) {
    const int bells = pacedBells(screen);
    if (fd_ < 0 || gone_) return;
    if (std::exchange(repaintRequested_, false)) renderer_.resize(windowSize(fd_));
    send(renderer_.handBack(screen, bells));
    owner_.noteScreenHandedBack();
}

int TerminalDisplay::pacedBells(TextScreen& screen) {
    return bellPace_.sound(screen.takeBells(), BellPace::Clock::now()) ? 1 : 0;
}

// The terminal takes no more for now (a slow line, or a caller who stopped reading): wait
// for it, in slices, so that once the run is told to end (SIGTERM, SIGHUP) a terminal
// nobody reads gets only a moment more and never holds the ending up; nor for longer than
// the idle limit, which ends the run.
bool TerminalDisplay::waitUntilWritable(int, void* display) {
    constexpr std::chrono::milliseconds kSlice{250};
    auto& self = *static_cast<TerminalDisplay*>(display);
    const bool ending = self.owner_.endingSignalled();
    const OutputWait waited = self.owner_.waitForOutput(kSlice);
    if (waited == OutputWait::failed) self.gone_ = true;
    if (waited == OutputWait::full && ending) self.gone_ = true;
    if (waited == OutputWait::runEnds) self.stalled_ = true;
    return !self.gone_ && !self.stalled_;
}

void TerminalDisplay::send(std::string_view bytes) {
    if (gone_) return;
    if (wire_ != nullptr) bytes = wire_->outgoing(bytes);
    // A terminal that stopped reading gets what it takes at once, the hand-back above all,
    // and is waited for no more.
    if (stalled_) {
        writeAll(fd_, bytes);
        return;
    }
    // EIO when the terminal hung up, EPIPE, or no progress at all: gone for good.
    if (writeAll(fd_, bytes, waitUntilWritable, this) != 0 && !stalled_) gone_ = true;
}

}  // namespace briq
