#pragma once
// The terminals' own settings: raw input while the run lasts, and the way back on every
// ending, a fatal signal's and a stop's included. The signal handlers call the hand-backs
// and the retake, so what they read is kept in plain members and sig_atomic_t flags: no
// locks, no allocation.

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

namespace briq {

// The terminals a run uses. Keys are read from `keysFd` when it is a terminal (else -1);
// the page goes to `pageFd` (-1: none), written through `writeFd` (pageFd or a private
// non-blocking description of the same terminal).
struct Terminals {
    int keysFd = -1;
    int pageFd = -1;
    int writeFd = -1;
};

class TerminalModes {
public:
    TerminalModes() = default;
    TerminalModes(const TerminalModes&) = delete;
    TerminalModes& operator=(const TerminalModes&) = delete;

    // Saves the settings of both terminals (once) and takes them: the keys terminal in raw
    // mode (no echo, no line editing, no signal keys so Ctrl-C arrives as byte 3, no flow
    // control so Ctrl-S and Ctrl-Q are keys, no CR-to-LF so Enter is 13, 8-bit input, no
    // output processing); a page terminal that keys are not read from keeps its line editing
    // and signal keys (Ctrl-C there is the break) but echoes nothing and processes no output.
    // `restore` is what a hand-back writes to the page's terminal.
    void takeOver(const Terminals& terminals, std::string_view restore);

    // The display's news that it took the screen over and that it handed it back, so that a
    // hand-back writes the restore sequence only while the terminal is owed it.
    void noteScreenTakenOver() noexcept { screenOwed_ = 1; }
    void noteScreenHandedBack() noexcept { screenOwed_ = 0; }

    // Gives the terminals back for good: the restore sequence if owed, then the saved
    // settings. Idempotent and async-signal-safe, so a fatal-signal handler may call it first.
    void restore() noexcept;

    // For a stop (SIGTSTP): the same hand-back, keeping what is needed to take the terminals
    // again; and, on SIGCONT, taking them again. Both async-signal-safe; only the page is
    // left to the display, which paints it whole.
    void handBackForStop() noexcept;
    void retakeAfterStop() noexcept;

    // Bytes that were waiting on the keys terminal when it was taken (at the start or after a
    // stop): the terminal read them in its normal mode, so each Enter among them became a
    // line feed. Hands the count over once; the next that many bytes read are those bytes.
    std::size_t takeCookedBytes() noexcept;

private:
    struct Taken {
        int fd = -1;
        termios saved{};
        bool raw = false;  // raw mode; otherwise only quiet (no echo, no output processing)
    };

    static void apply(const Taken& taken) noexcept;
    static void giveBack(const Taken& taken) noexcept;
    static bool save(Taken& taken, int fd, bool raw);
    // A socket door's page: a socket has no private description as a terminal has, so the
    // shared one is made non-blocking for the run (no write may hold the run up), and its
    // flags are put back, since the BBS software goes on with it after the door.
    struct Socket {
        int fd = -1;
        int flags = 0;
    };
    void takeSocket(int fd);
    void countCookedBytes() noexcept;
    void writeRestore() noexcept;

    Taken keysTerminal_;
    Taken pageTerminal_;  // only when the page is on another terminal than the keys
    Socket socket_;
    int writeFd_ = -1;
    char restoreBytes_[64] = {};
    std::size_t restoreLength_ = 0;
    volatile std::sig_atomic_t settingsSaved_ = 0;
    volatile std::sig_atomic_t handedBackForStop_ = 0;
    volatile std::sig_atomic_t screenOwed_ = 0;
    volatile std::sig_atomic_t cookedBytes_ = 0;
};

}  // namespace briq
