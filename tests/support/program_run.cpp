/*
 * Starts a command with its output and error on two pipes and gathers both into strings until it
 * ends. Waiting is a loop of draining, checking and a short poll, so the program can keep writing
 * while the test waits for it. The exit status is collected once and kept, and later calls return
 * the stored value. runProgram wraps the whole course for callers who only want the result.
 */
#include "support/program_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/child_process.hpp"

namespace briq::testing {

namespace {

// Needs a non-blocking descriptor: it stops when nothing is waiting, where a blocking one would
// hold the caller until the next bytes or the end.
void readAll(int fd, std::string& into) {
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory, const std::vector<std::string>& environment) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Built before the fork: the child only makes system calls.
    std::vector<std::string> words = {program};
    // The program path comes first, as argv[0], which is also the path executed: "tool" with "-v"
    // gives tool, -v and the closing null.
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // A copy, because execve wants pointers to non-const characters and the caller's strings are
    // const.
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        // A program that reads its input meets the end of it at once instead of waiting.
        if (null < 0 || ::dup2(null, STDIN_FILENO) < 0) failInChild("program_run", "/dev/null");
        if (::dup2(out[1], STDOUT_FILENO) < 0 || ::dup2(err[1], STDERR_FILENO) < 0) failInChild("program_run", "dup2");
        // Comes before the exec, so a relative program path is looked up from this directory.
        if (::chdir(directory.c_str()) != 0) failInChild("program_run", "chdir");
        ::execve(argv[0], argv.data(), envp.data());
        failInChild("program_run", "execve");
    }
    ::close(out[1]);
    ::close(err[1]);
    output_ = out[0];
    errors_ = err[0];
    ::fcntl(output_, F_SETFL, O_NONBLOCK);
    ::fcntl(errors_, F_SETFL, O_NONBLOCK);
}

ProgramRun::~ProgramRun() {
    // After waitForExit has collected the child, its pid may be in use again and must not be
    // signalled.
    if (!exited_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
    if (errors_ >= 0) ::close(errors_);
}

void ProgramRun::drain() {
    readAll(output_, outputText_);
    readAll(errors_, errorsText_);
}

int ProgramRun::waitForExit(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!exited_) {
        // Must be repeated while waiting: a program whose pipe is full blocks in its write and
        // would not reach its exit.
        drain();
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            exited_ = true;
            status_ = statusOf(raw);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
        ::poll(fds, 2, 5);
    }
    // Fetches what was written between the last drain and the exit.
    drain();
    return status_;
}

bool ProgramRun::waitForOutput(const std::string& text, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        drain();
        if (outputText_.find(text) != std::string::npos) return true;
        // Only the text or the deadline ends this wait; the program's exit does not.
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd wait{output_, POLLIN, 0};
        ::poll(&wait, 1, 10);
    }
}

void ProgramRun::stop() {
    if (exited_) return;
    ::kill(pid_, SIGTERM);
    // Uses the default patience; a program still running after that is left to the destructor's
    // SIGKILL.
    waitForExit();
}

const std::string& ProgramRun::output() {
    drain();
    return outputText_;
}

const std::string& ProgramRun::errors() {
    drain();
    return errorsText_;
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, const std::vector<std::string>& environment) {
    ProgramRun run(program, arguments, directory, environment);
    // On a timeout this is -1; the result then holds the output so far, and the program is killed
    // when run goes out of scope.
    const int status = run.waitForExit();
    return {status, run.output(), run.errors()};
}

}  // namespace briq::testing
