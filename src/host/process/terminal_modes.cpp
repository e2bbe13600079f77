/*
 * Moves up to two terminals between their saved settings and the modes a run needs. takeOver saves
 * each termios once, and the wanted mode is worked out afresh from that saved copy whenever it is
 * applied, so a retake after a stop needs nothing else. The stop and the final hand-back share
 * writeRestore and giveBack. settingsSaved_ gates both stop calls: once restore has cleared it
 * they do nothing until takeOver saves again.
 */
#include "host/process/terminal_modes.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/process/write_all.hpp"

namespace briq {

namespace {

termios rawFrom(termios t) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8;
    // With no timer and a minimum of one, a blocking read returns as soon as a single byte is
    // there.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

termios quietFrom(termios t) {
    t.c_oflag &= ~OPOST;  // the page's bytes go out as they are: LF moves down, no CR added
    t.c_lflag &= ~(ECHO | ECHONL);
    return t;
}

// Compares the device numbers, so two separate opens of one terminal count as the same. A failed
// fstat counts as different.
bool sameTerminal(int a, int b) {
    struct stat first{};
    struct stat second{};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

}  // namespace

void TerminalModes::apply(const Taken& taken) noexcept {
    if (taken.fd < 0) return;
    const termios wanted = taken.raw ? rawFrom(taken.saved) : quietFrom(taken.saved);
    tcsetattr(taken.fd, TCSANOW, &wanted);
}

void TerminalModes::giveBack(const Taken& taken) noexcept {
    // TCSANOW: waiting for output to drain could hang a dying process on a stuck line.
    if (taken.fd >= 0) tcsetattr(taken.fd, TCSANOW, &taken.saved);
}

// The descriptor is stored only after tcgetattr succeeded, so fd >= 0 means that `saved` holds
// real settings. A pipe fails here, and apply and giveBack then pass it over.
bool TerminalModes::save(Taken& taken, int fd, bool raw) {
    taken = Taken{};
    if (fd < 0 || tcgetattr(fd, &taken.saved) != 0) return false;
    taken.fd = fd;
    taken.raw = raw;
    return true;
}

void TerminalModes::takeSocket(int fd) {
    socket_ = Socket{};
    struct stat info{};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
    socket_ = {fd, flags};
}

void TerminalModes::countCookedBytes() noexcept {
    int waiting = 0;
    if (keysTerminal_.fd >= 0 && ioctl(keysTerminal_.fd, FIONREAD, &waiting) == 0 && waiting > 0)
        cookedBytes_ = waiting;
}

void TerminalModes::writeRestore() noexcept {
    // No waiting when the terminal is gone or takes no more now: a dying or stopping process
    // cannot wait for it.
    if (screenOwed_ != 0 && writeFd_ >= 0) writeAll(writeFd_, restoreBytes_, restoreLength_);
}

void TerminalModes::takeOver(const Terminals& terminals, std::string_view restore) {
    restoreLength_ = std::min(restore.size(), sizeof restoreBytes_);
    std::memcpy(restoreBytes_, restore.data(), restoreLength_);
    writeFd_ = terminals.writeFd >= 0 ? terminals.writeFd : terminals.pageFd;
    if (settingsSaved_ == 0) {
        save(keysTerminal_, terminals.keysFd, true);
        // A terminal shared by keys and page must be saved only as the keys'. The page is applied
        // second, so its quiet mode would otherwise replace the raw one and bring line editing
        // back.
        const bool pageApart =
            terminals.pageFd >= 0 &&
            (keysTerminal_.fd < 0 || !sameTerminal(terminals.pageFd, keysTerminal_.fd));
        if (pageApart) save(pageTerminal_, terminals.pageFd, false);
        else pageTerminal_ = Taken{};
        // Done only with the first save: a later call would read flags that already hold
        // O_NONBLOCK and lose the ones to put back.
        takeSocket(writeFd_);
        // Set last, so a handler that runs during the saving finds 0 and leaves half-filled
        // records alone.
        settingsSaved_ = 1;
    }
    apply(keysTerminal_);
    apply(pageTerminal_);
    countCookedBytes();
}

void TerminalModes::restore() noexcept {
    int savedErrno = errno;  // a signal handler must leave errno as it found it
    writeRestore();
    // With both flags cleared, a second call, such as the one from TerminalOwner's destructor,
    // writes nothing and sets nothing.
    screenOwed_ = 0;
    if (settingsSaved_ != 0) {
        settingsSaved_ = 0;
        giveBack(keysTerminal_);
        giveBack(pageTerminal_);
        if (socket_.fd >= 0) fcntl(socket_.fd, F_SETFL, socket_.flags);
    }
    errno = savedErrno;
}

void TerminalModes::handBackForStop() noexcept {
    int savedErrno = errno;
    if (settingsSaved_ != 0 && handedBackForStop_ == 0) {
        // The screen stays owed: the repaint after the stop takes it over again.
        writeRestore();
        giveBack(keysTerminal_);
        giveBack(pageTerminal_);
        handedBackForStop_ = 1;
    }
    errno = savedErrno;
}

void TerminalModes::retakeAfterStop() noexcept {
    int savedErrno = errno;
    // A continue without a hand-back before it changes nothing.
    if (settingsSaved_ != 0 && handedBackForStop_ != 0) {
        handedBackForStop_ = 0;
        apply(keysTerminal_);
        apply(pageTerminal_);
        countCookedBytes();
    }
    errno = savedErrno;
}

std::size_t TerminalModes::takeCookedBytes() noexcept {
    const int count = cookedBytes_;
    cookedBytes_ = 0;
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

}  // namespace briq
