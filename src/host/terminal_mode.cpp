#include "host/terminal_mode.hpp"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace briq::terminal_mode {

namespace {

// Plain statics, so that a signal handler can read them without locks or allocation.
termios savedSettings{};
volatile std::sig_atomic_t settingsSaved = 0;
volatile std::sig_atomic_t screenOwed = 0;

void writeAll(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal is gone or will not take more: nothing to do
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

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

}  // namespace

bool enterRawMode(int fd) {
    termios current{};
    if (tcgetattr(fd, &current) != 0) return false;
    if (settingsSaved == 0) {
        savedSettings = current;
        settingsSaved = 1;
    }
    termios raw = rawFrom(current);
    return tcsetattr(fd, TCSANOW, &raw) == 0;
}

void noteScreenTakenOver() noexcept { screenOwed = 1; }

void noteScreenHandedBack() noexcept { screenOwed = 0; }

void restore(int fd) noexcept {
    int savedErrno = errno;  // a signal handler must leave errno as it found it
    if (screenOwed != 0) {
        screenOwed = 0;
        writeAll(fd, kRestoreSequence);
    }
    if (settingsSaved != 0) {
        settingsSaved = 0;
        // TCSANOW: waiting for output to drain could hang a dying process on a stuck line.
        tcsetattr(fd, TCSANOW, &savedSettings);
    }
    errno = savedErrno;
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
