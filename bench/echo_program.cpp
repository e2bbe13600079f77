// The least a program can do for a key: read it in raw mode and write it straight back. The
// latency benchmark measures the form against it, on the same machine in the same run. With
// --greet it writes one byte as soon as it has the terminal, the least first paint there is,
// for the start-up benchmark.

#include <termios.h>
#include <unistd.h>

int main(int argc, char**) {
    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        ::cfmakeraw(&raw);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    if (argc > 1 && ::write(STDOUT_FILENO, "*", 1) != 1) return 1;
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != 4) {  // Ctrl-D ends it
        if (::write(STDOUT_FILENO, &byte, 1) != 1) break;
    }
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
