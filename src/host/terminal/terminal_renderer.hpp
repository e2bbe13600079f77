#pragma once
// The terminal as a mirror of the page. From what it sent last and the page as it is now,
// the renderer makes the bytes that bring the terminal in line: it takes the terminal over
// and paints it whole the first time and after a resize, and otherwise paints the cells that
// changed or erases and paints again, whichever is shorter; then the cursor and its modes.
// A window too small for the page gets a one-line notice in its place until a resize makes
// room. It writes nothing itself, so the bytes can be tested against an emulator.

#include <memory>
#include <string>

#include "host/terminal/terminal_capabilities.hpp"

namespace briq {

class TextScreen;
struct RendererState;  // what was sent, and the page as it looks

class TerminalRenderer {
public:
    TerminalRenderer(TerminalCapabilities capabilities, TerminalSize size);
    ~TerminalRenderer();
    TerminalRenderer(TerminalRenderer&&) noexcept;
    TerminalRenderer& operator=(TerminalRenderer&&) noexcept;

    // The bytes that show the page as it is, then one bell if `bells` (rung since the last
    // present) is above 0: bells rung together sound as one. Nothing at all until the page
    // is in use; the first time it is, the terminal is taken over (autowrap set as the
    // painter needs it, cleared, painted whole). Nothing when nothing changed.
    std::string present(const TextScreen& screen, int bells = 0);

    // The last changes, then the terminal handed back: the cursor at the run's cursor place,
    // shown in the terminal's own shape, colours reset, autowrap on again where it was
    // switched off. Nothing if the terminal
    // was never taken over.
    std::string handBack(const TextScreen& screen, int bells = 0);

    // The terminal's size changed (or its content cannot be trusted): the next present
    // paints it whole.
    void resize(TerminalSize size);

    bool tookOver() const { return tookOver_; }
    TerminalSize size() const { return size_; }

private:
    // The cursor off before a paint, where the entry can switch it off.
    void hideCursor(std::string& out);

    TerminalCapabilities capabilities_;
    TerminalSize size_;
    std::unique_ptr<RendererState> state_;
    bool tookOver_ = false;
    bool repaint_ = false;
    bool handedBack_ = false;
    bool noticeShown_ = false;  // the window is too small: its notice stands for the page
};

// What a terminal that was taken over is given back when the run ends without the
// renderer's last present (a fatal signal, a stop): the same hand-back sequences as
// handBack's, all of those the terminal has, since what was sent is not known there.
std::string handBackSequenceFor(const TerminalCapabilities& capabilities);

}  // namespace briq
