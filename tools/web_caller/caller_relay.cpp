#include "caller_relay.hpp"

#include "caller_signals.hpp"
#include "page_line.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace web_caller {
namespace {

constexpr size_t bufferLimit = 65536;
// Once the keeper has ended, what the form wrote last is still read for this long, in case
// something else holds its terminal open.
constexpr long lastOutputMilliseconds = 200;

// Writes what it can of `pending` to a non-blocking `fd`; false when `fd` takes no more.
bool writeSome(int fd, std::string& pending) {
    const ssize_t written = write(fd, pending.data(), pending.size());
    if (written > 0) {
        pending.erase(0, static_cast<size_t>(written));
        return true;
    }
    return written < 0 && (errno == EAGAIN || errno == EINTR);
}

void makeNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

class Relay {
public:
    explicit Relay(const FormSession& session) : session_(session) {}

    RelayEnd run() {
        makeNonBlocking(STDIN_FILENO);
        makeNonBlocking(STDOUT_FILENO);
        while (terminalOpen_ && !lastOutputDone()) {
            if (signalFlags.hungUp) callerGone();
            if (signalFlags.childEnded) reapKeeper();
            waitOnce();
        }
        flushOutput();
        // What follows (the end marker) is written as a plain blocking write again.
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) & ~O_NONBLOCK);
        while (keeperRunning_) {
            if (signalFlags.hungUp) callerGone();
            reapKeeper();
            if (keeperRunning_) sigsuspend(&waitingMask());
        }
        return {status_, gone_};
    }

private:
    void waitOnce() {
        pollfd fds[3];
        nfds_t count = 0;
        int inputAt = -1, terminalAt = -1, outputAt = -1;
        if (inputOpen_ && toForm_.empty()) {
            inputAt = static_cast<int>(count);
            fds[count++] = {STDIN_FILENO, POLLIN, 0};
        }
        short terminalEvents = 0;
        if (toCaller_.size() < bufferLimit) terminalEvents |= POLLIN;
        if (!toForm_.empty()) terminalEvents |= POLLOUT;
        if (terminalEvents) {
            terminalAt = static_cast<int>(count);
            fds[count++] = {session_.master, terminalEvents, 0};
        }
        if (outputOpen_ && !toCaller_.empty()) {
            outputAt = static_cast<int>(count);
            fds[count++] = {STDOUT_FILENO, POLLOUT, 0};
        }
        timespec wait{0, lastOutputMilliseconds * 1000000};
        const int ready = ppoll(fds, count, keeperRunning_ ? nullptr : &wait, &waitingMask());
        if (ready < 0) return;  // a signal: the loop reads its flag
        if (ready == 0) {
            lastOutputTimedOut_ = true;
            return;
        }
        if (inputAt >= 0 && fds[inputAt].revents) readInput();
        if (terminalAt >= 0 && fds[terminalAt].revents) serveTerminal(fds[terminalAt].revents);
        if (outputAt >= 0 && fds[outputAt].revents && !writeSome(STDOUT_FILENO, toCaller_)) outputLost();
    }

    void readInput() {
        char bytes[16384];
        const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
        if (got > 0) toForm_.append(bytes, static_cast<size_t>(got));
        else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            inputOpen_ = false;
            callerGone();
        }
    }

    void serveTerminal(short events) {
        if ((events & POLLOUT) && !writeSome(session_.master, toForm_)) toForm_.clear();
        // Whatever the form has written so far goes on as one message: each costs websocketd
        // more than its bytes do.
        std::string burst;
        while ((events & (POLLIN | POLLHUP | POLLERR)) && toCaller_.size() + burst.size() < bufferLimit) {
            char bytes[16384];
            const ssize_t got = read(session_.master, bytes, sizeof bytes);
            if (got > 0) {
                if (outputOpen_) burst.append(bytes, static_cast<size_t>(got));
                continue;
            }
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                terminalOpen_ = false;  // every process on the form's side has closed it
            }
            break;
        }
        if (!burst.empty()) toCaller_ += pageLine(burst);
    }

    void outputLost() {
        outputOpen_ = false;
        toCaller_.clear();
        callerGone();
    }

    void flushOutput() {
        while (outputOpen_ && !toCaller_.empty()) {
            pollfd output{STDOUT_FILENO, POLLOUT, 0};
            if (poll(&output, 1, 5000) <= 0 || !writeSome(STDOUT_FILENO, toCaller_)) return;
        }
    }

    void callerGone() {
        signalFlags.hungUp = 0;
        gone_ = true;
        if (hungUp_ || !keeperRunning_) return;
        hungUp_ = true;
        // Before the keeper leads its session, its group is not there yet: the keeper
        // itself is told, and starts no form.
        if (kill(-session_.keeper, SIGHUP) != 0) kill(session_.keeper, SIGHUP);
    }

    void reapKeeper() {
        signalFlags.childEnded = 0;
        int waited = 0;
        if (!keeperRunning_ || waitpid(session_.keeper, &waited, WNOHANG) != session_.keeper) return;
        keeperRunning_ = false;
        status_ = statusOf(waited);
    }

    bool lastOutputDone() const { return !keeperRunning_ && lastOutputTimedOut_; }

    const FormSession& session_;
    std::string toForm_, toCaller_;
    bool inputOpen_ = true, outputOpen_ = true, terminalOpen_ = true;
    bool keeperRunning_ = true, hungUp_ = false, gone_ = false, lastOutputTimedOut_ = false;
    int status_ = 1;
};

}  // namespace

RelayEnd relay(const FormSession& session) { return Relay(session).run(); }

}  // namespace web_caller
