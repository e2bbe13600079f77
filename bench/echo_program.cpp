// The least a program that honours signals without busy waiting can do for a key: wait in
// poll() on its input and a signal's wake-up pipe, read the key in raw mode and write it
// straight back. The latency benchmark measures the form against it, on the same machine in
// the same run. With --greet it writes one byte as soon as it has the terminal, the least
// first paint there is, for the start-up benchmark.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace {

int wakePipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = ::write(wakePipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char**) {
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);

    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        ::cfmakeraw(&raw);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    if (argc > 1 && ::write(STDOUT_FILENO, "*", 1) != 1) return 1;
    for (;;) {
        pollfd watched[2] = {{wakePipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) continue;
        if (watched[0].revents != 0) break;  // told to end
        if (watched[1].revents == 0) continue;
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) != 1 || byte == 4) break;  // Ctrl-D ends it
        if (::write(STDOUT_FILENO, &byte, 1) != 1) break;
    }
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
