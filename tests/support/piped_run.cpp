/*
 * Forks a program into a session of its own with pipes for its standard streams, and follows it
 * from the test by polling. The constructor prepares arguments and environment, and the child
 * wires up its descriptors and executes the program. From then on the test writes to the input
 * pipe, while looks at the run drain the other pipes into growing strings. Once waitpid has
 * collected the child, exited_ and status_ hold the outcome and the pid is not waited for again.
 */
#include "support/piped_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/child_process.hpp"

extern char** environ;

namespace briq::testing {

PipedRun::PipedRun(const std::string& program, const std::string& directory, Output output)
    : PipedRun(program, directory, Options{.arguments = {}, .inheritedFd = -1, .output = output}) {}

PipedRun::PipedRun(const std::string& program, const std::string& directory, Options options) {
    const Output output = options.output;
    // A run that has ended closes its end of the pipe; writing to it must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    // Without piped output both ends stay -1, which the later code takes to mean there is no such
    // pipe.
    int in[2], err[2], out[2] = {-1, -1};
    // Close-on-exec keeps these ends out of other programs started meanwhile; a stray copy of the
    // input's writing end would hold back the end of input. The copies dup2 makes in the child do
    // not carry the flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
        (output == Output::piped && ::pipe2(out, O_CLOEXEC) != 0))
        throw std::runtime_error("pipe failed");
    // Built before the fork: the child only makes system calls.
    std::vector<std::string> environment = {"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin",
                                            "HOME=/tmp", "TERM=xterm"};
    std::vector<char*> envp;
    // These pointers lead into the strings themselves, so the strings must stay unchanged until
    // the exec.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program;
    std::vector<char*> argv = {path.data()};
    for (std::string& argument : options.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::setsid();  // no controlling terminal: nowhere to draw the page
        if (::dup2(in[0], STDIN_FILENO) < 0 || ::dup2(err[1], STDERR_FILENO) < 0)
            failInChild("piped_run", "dup2");
        const int null = out[1] >= 0 ? out[1] : ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) failInChild("piped_run", "standard output");
        // The socket passed on must survive the exec.
        if (options.inheritedFd >= 0 && ::fcntl(options.inheritedFd, F_SETFD, 0) != 0)
            failInChild("piped_run", "inherited descriptor");
        // Comes before the exec, so a relative program path is looked up from this directory.
        if (::chdir(directory.c_str()) != 0) failInChild("piped_run", "chdir");
        ::execve(argv[0], argv.data(), envp.data());
        failInChild("piped_run", "execve");
    }
    ::close(in[0]);
    ::close(err[1]);
    input_ = in[1];
    error_ = err[0];
    ::fcntl(error_, F_SETFL, O_NONBLOCK);
    if (out[1] >= 0) ::close(out[1]);
    output_ = out[0];
    // Only the test's reading end is non-blocking; the program's writes to its own end still block
    // as usual.
    if (output_ >= 0) ::fcntl(output_, F_SETFL, O_NONBLOCK);
}

PipedRun::~PipedRun() {
    if (input_ >= 0) ::close(input_);
    // A pid already collected may belong to another process by now, so only an uncollected one is
    // killed.
    if (!exited_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (error_ >= 0) ::close(error_);
    if (output_ >= 0) ::close(output_);
}

void PipedRun::send(std::string_view bytes) {
    while (!bytes.empty() && input_ >= 0) {
        const ssize_t n = ::write(input_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // A pipe may take only part of the bytes; the rest goes out on the next pass.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PipedRun::endInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

bool PipedRun::exited() {
    // Draining on each look makes room in the pipes, so a program that writes a lot is not stuck
    // before it can exit.
    drainError();
    if (exited_) return true;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
        exited_ = true;
        status_ = statusOf(raw);
        // Picks up what was written between the first drain and the exit.
        drainError();
    }
    return exited_;
}

int PipedRun::waitForExit(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!exited()) {
        // Checked after exited(), so even a patience of zero gets one look. A timeout leaves the
        // run going.
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status_;
}

const std::string& PipedRun::standardError() {
    drainError();
    return errorText_;
}

bool PipedRun::readOutputUntil(std::string_view text, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // Searches all the text kept so far, so a match split between two reads is still found.
    while (outputText_.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (output_ < 0 || left.count() <= 0) return false;
        pollfd ready{output_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check above.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // the run closed its standard output
        outputText_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

void PipedRun::drainError() {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(error_, buffer, sizeof buffer)) > 0)
        errorText_.append(buffer, static_cast<std::size_t>(n));
    // Standard output is drained here too. Each loop ends when the pipe is empty for now (-1) or
    // closed (0).
    while (output_ >= 0 && (n = ::read(output_, buffer, sizeof buffer)) > 0)
        outputText_.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace briq::testing
