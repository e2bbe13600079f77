#pragma once
// What the launchers of a child process share: a failure between fork and exec told on
// standard error with plain system calls, and a wait status as a shell reports it.

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace briq::testing {

// `launcher` names the helper that forked, so the test's output says whose child failed.
[[noreturn]] inline void failInChild(const char* launcher, const char* what) {
    const std::string message = std::string(launcher) + ": " + what + ": " + std::strerror(errno) + "\n";
    (void)!::write(STDERR_FILENO, message.data(), message.size());
    ::_exit(127);
}

// The exit status, 128 + the signal for a signal, or -1 for neither.
inline int statusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace briq::testing
