// The least a program can do for a key: read it in raw mode and write it straight back. The
// latency benchmark measures the form against it, on the same machine in the same run.

#include <termios.h>
#include <unistd.h>

int main() {
    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        ::cfmakeraw(&raw);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != 4) {  // Ctrl-D ends it
        if (::write(STDOUT_FILENO, &byte, 1) != 1) break;
    }
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
