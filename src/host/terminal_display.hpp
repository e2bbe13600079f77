#pragma once
// The page shown on a terminal: each present sends the renderer's bytes in one write.

#include <csignal>
#include <string_view>

#include "console/ports.hpp"
#include "host/terminal_capabilities.hpp"
#include "host/terminal_renderer.hpp"

namespace briq {

class TerminalDisplay final : public Display {
public:
    // The terminal open on fd, for writing (best a description of its own in non-blocking
    // mode, so that no write can hold the run up); its size is asked now and after
    // requestRepaint.
    TerminalDisplay(int fd, TerminalCapabilities capabilities);
    // No terminal at all: presents and the hand-back do nothing.
    static TerminalDisplay headless();

    void present(TextScreen& screen) override;
    void handBack(TextScreen& screen) override;

    // The terminal was resized (SIGWINCH): the next present asks its size and paints the
    // page whole. Only sets a flag, so a signal handler may call it.
    void requestRepaint() noexcept { repaintRequested_ = 1; }

    // A write failed for good (EIO, EPIPE, ...): the terminal is gone and nothing more is
    // written to it.
    bool terminalGone() const { return gone_; }

private:
    TerminalDisplay();
    void send(std::string_view bytes);
    // For writeAll: false once the terminal counts as gone.
    static bool waitUntilWritable(int fd, void* display);

    int fd_ = -1;
    TerminalRenderer renderer_;
    volatile std::sig_atomic_t repaintRequested_ = 0;
    bool gone_ = false;
};

}  // namespace briq
