#pragma once
// The terminals' own settings: raw input while the run lasts, and the way back on every
// ending, a fatal signal's and a stop's included.

#include <cstddef>
#include <string>
#include <string_view>

#include "host/terminal/terminal_capabilities.hpp"

namespace briq::terminal_mode {

// The terminals a run uses. Keys are read from `keysFd` when it is a terminal (else -1);
// the page goes to `pageFd` (-1: none), written through `writeFd` (pageFd or a private
// non-blocking description of the same terminal).
struct Terminals {
    int keysFd = -1;
    int pageFd = -1;
    int writeFd = -1;
};

// Colours reset, then, where the terminal has them, its own cursor shape, the cursor shown
// and autowrap on: what a terminal that was taken over is given back.
std::string restoreSequenceFor(const TerminalCapabilities& capabilities);

// Saves the settings of both terminals (once) and takes them: the keys terminal in raw mode
// (no echo, no line editing, no signal keys so Ctrl-C arrives as byte 3, no flow control so
// Ctrl-S and Ctrl-Q are keys, no CR-to-LF so Enter is 13, 8-bit input, no output
// processing); a page terminal that keys are not read from keeps its line editing and
// signal keys (Ctrl-C there is the break) but echoes nothing and processes no output.
// `restore` is what a hand-back writes; it is kept in static storage for signal handlers.
void takeOver(const Terminals& terminals, std::string_view restore);

// The display calls these when it takes the screen over and when it has handed it back, so
// that a hand-back writes the restore sequence only while the terminal is owed it.
void noteScreenTakenOver() noexcept;
void noteScreenHandedBack() noexcept;

// Gives the terminals back for good: the restore sequence if owed, then the saved settings.
// Idempotent and async-signal-safe, so a fatal-signal handler may call it first.
void restore() noexcept;

// For a stop (SIGTSTP): the same hand-back, keeping what is needed to take the terminals
// again; and, on SIGCONT, taking them again. Both async-signal-safe; only the page is left
// to the display, which paints it whole.
void handBackForStop() noexcept;
void retakeAfterStop() noexcept;

// Bytes that were waiting on the keys terminal when it was taken (at the start or after a
// stop): the terminal read them in its normal mode, so each Enter among them became a line
// feed. Hands the count over once; the next that many bytes read are those bytes.
std::size_t takeCookedBytes() noexcept;

// The terminal's size; 80 x 25 when it cannot be asked or answers 0.
TerminalSize windowSize(int fd);

}  // namespace briq::terminal_mode
