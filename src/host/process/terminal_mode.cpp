#include "host/process/terminal_mode.hpp"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/process/write_all.hpp"

namespace briq::terminal_mode {

namespace {

// Plain statics, so that a signal handler can read them without locks or allocation.
struct Taken {
    int fd = -1;
    termios saved{};
    bool raw = false;  // raw mode; otherwise only quiet (no echo, no output processing)
};
Taken keysTerminal;
Taken pageTerminal;  // only when the page is on another terminal than the keys
int writeFd = -1;
char restoreBytes[64];
std::size_t restoreLength = 0;
volatile std::sig_atomic_t settingsSaved = 0;
volatile std::sig_atomic_t handedBackForStop = 0;
volatile std::sig_atomic_t screenOwed = 0;
volatile std::sig_atomic_t cookedBytes = 0;

termios rawFrom(termios t) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

termios quietFrom(termios t) {
    t.c_oflag &= ~OPOST;  // the page's bytes go out as they are: LF moves down, no CR added
    t.c_lflag &= ~(ECHO | ECHONL);
    return t;
}

void apply(const Taken& taken) noexcept {
    if (taken.fd < 0) return;
    const termios wanted = taken.raw ? rawFrom(taken.saved) : quietFrom(taken.saved);
    tcsetattr(taken.fd, TCSANOW, &wanted);
}

void giveBack(const Taken& taken) noexcept {
    // TCSANOW: waiting for output to drain could hang a dying process on a stuck line.
    if (taken.fd >= 0) tcsetattr(taken.fd, TCSANOW, &taken.saved);
}

bool save(Taken& taken, int fd, bool raw) {
    taken = Taken{};
    if (fd < 0 || tcgetattr(fd, &taken.saved) != 0) return false;
    taken.fd = fd;
    taken.raw = raw;
    return true;
}

bool sameTerminal(int a, int b) {
    struct stat first{};
    struct stat second{};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

void countCookedBytes() noexcept {
    int waiting = 0;
    if (keysTerminal.fd >= 0 && ioctl(keysTerminal.fd, FIONREAD, &waiting) == 0 && waiting > 0)
        cookedBytes = waiting;
}

void writeRestore() noexcept {
    // No waiting when the terminal is gone or takes no more now: a dying or stopping process
    // cannot wait for it.
    if (screenOwed != 0 && writeFd >= 0) writeAll(writeFd, restoreBytes, restoreLength);
}

}  // namespace

std::string restoreSequenceFor(const TerminalCapabilities& caps) {
    std::string bytes = "\x1b[0m";
    if (caps.cursorShape) bytes += "\x1b[0 q";
    if (caps.cursorVisibility) bytes += "\x1b[?25h";
    if (caps.autowrapControl) bytes += "\x1b[?7h";
    return bytes;
}

void takeOver(const Terminals& terminals, std::string_view restore) {
    restoreLength = std::min(restore.size(), sizeof restoreBytes);
    std::memcpy(restoreBytes, restore.data(), restoreLength);
    writeFd = terminals.writeFd >= 0 ? terminals.writeFd : terminals.pageFd;
    if (settingsSaved == 0) {
        save(keysTerminal, terminals.keysFd, true);
        const bool pageApart = terminals.pageFd >= 0 &&
                               (keysTerminal.fd < 0 || !sameTerminal(terminals.pageFd, keysTerminal.fd));
        if (pageApart) save(pageTerminal, terminals.pageFd, false);
        else pageTerminal = Taken{};
        settingsSaved = 1;
    }
    apply(keysTerminal);
    apply(pageTerminal);
    countCookedBytes();
}

void noteScreenTakenOver() noexcept { screenOwed = 1; }

void noteScreenHandedBack() noexcept { screenOwed = 0; }

void restore() noexcept {
    int savedErrno = errno;  // a signal handler must leave errno as it found it
    writeRestore();
    screenOwed = 0;
    if (settingsSaved != 0) {
        settingsSaved = 0;
        giveBack(keysTerminal);
        giveBack(pageTerminal);
    }
    errno = savedErrno;
}

void handBackForStop() noexcept {
    int savedErrno = errno;
    if (settingsSaved != 0 && handedBackForStop == 0) {
        // The screen stays owed: the repaint after the stop takes it over again.
        writeRestore();
        giveBack(keysTerminal);
        giveBack(pageTerminal);
        handedBackForStop = 1;
    }
    errno = savedErrno;
}

void retakeAfterStop() noexcept {
    int savedErrno = errno;
    if (settingsSaved != 0 && handedBackForStop != 0) {
        handedBackForStop = 0;
        apply(keysTerminal);
        apply(pageTerminal);
        countCookedBytes();
    }
    errno = savedErrno;
}

std::size_t takeCookedBytes() noexcept {
    const int count = cookedBytes;
    cookedBytes = 0;
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

TerminalSize windowSize(int fd) {
    TerminalSize size;
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return size;
    if (ws.ws_row != 0) size.rows = ws.ws_row;
    if (ws.ws_col != 0) size.columns = ws.ws_col;
    return size;
}

}  // namespace briq::terminal_mode
