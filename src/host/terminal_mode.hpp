#pragma once
// The terminal's own settings: raw input while the run lasts, and the way back on every
// ending, a fatal signal's included.

#include <string_view>

#include "host/terminal_capabilities.hpp"

namespace briq::terminal_mode {

// Written by restore() once the display has taken the screen over: colours reset, the
// terminal's own cursor shape, cursor shown, autowrap on.
inline constexpr std::string_view kRestoreSequence = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h";

// Saves the settings of the terminal on fd (the first time only) and switches it to raw
// mode: no echo, no line editing, no signal keys (Ctrl-C arrives as byte 3), no flow control
// (Ctrl-S and Ctrl-Q are keys), no CR-to-LF (Enter is 13), 8-bit input, no output
// processing. False, and nothing changed, when fd is not a terminal.
bool enterRawMode(int fd);

// The display calls these when it takes the screen over and when it has handed it back, so
// that restore() writes kRestoreSequence only while the terminal is owed it.
void noteScreenTakenOver() noexcept;
void noteScreenHandedBack() noexcept;

// Gives the terminal back: kRestoreSequence if owed, then the saved settings. Idempotent and
// async-signal-safe, so a fatal-signal handler may call it before anything else.
void restore(int fd) noexcept;

// The terminal's size; 80 x 25 when it cannot be asked or answers 0.
TerminalSize windowSize(int fd);

}  // namespace briq::terminal_mode
