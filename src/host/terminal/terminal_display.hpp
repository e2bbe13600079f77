#pragma once
// The page shown on a terminal: each present sends the renderer's bytes in one write.

#include <string_view>

#include "console/ports.hpp"
#include "host/process/wire_filter.hpp"
#include "host/terminal/bell_pace.hpp"
#include "host/terminal/terminal_capabilities.hpp"
#include "host/terminal/terminal_renderer.hpp"

namespace briq {

class TerminalOwner;

class TerminalDisplay final : public Display {
public:
    // The page on the owner's terminal, written through its page descriptor (best a
    // description of its own in non-blocking mode, so that no write can hold the run up);
    // its size is asked now and after repaintWhole. A socket door's `wire`, when set,
    // encodes every byte sent.
    TerminalDisplay(TerminalOwner& owner, TerminalCapabilities capabilities,
                    WireFilter* wire = nullptr);

    // Throws RunInterrupted when the idle limit passed while the terminal took nothing.
    void present(TextScreen& screen) override;
    void handBack(TextScreen& screen) override;
    // The terminal was resized, or continued after a stop: the next present asks its size
    // and paints the page whole.
    void repaintWhole() override { repaintRequested_ = true; }

private:
    // Once a write failed for good (EIO, EPIPE, ...) the terminal is gone and nothing more is
    // written to it.
    void send(std::string_view bytes);
    // For writeAll: false once the terminal counts as gone.
    static bool waitUntilWritable(int fd, void* display);
    // The page's bells since the last sync, as the bells to send now: at most ten a second.
    int pacedBells(TextScreen& screen);

    TerminalOwner& owner_;
    int fd_ = -1;
    WireFilter* wire_ = nullptr;
    TerminalRenderer renderer_;
    bool repaintRequested_ = false;
    bool gone_ = false;
    bool stalled_ = false;  // it took nothing while the idle limit passed
    BellPace bellPace_;
};

}  // namespace briq
