#pragma once
// The built program run as a BBS's batch file or a script runs it: no terminal at all,
// standard input a pipe the test writes to, standard output thrown away, standard error
// kept. Cheap enough to run many at once in one folder.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace briq::testing {

// What a door's BBS software gives the run besides the pipe: arguments, the caller's socket
// at the same descriptor number, and standard output kept to be read.
struct PipedOptions {
    std::vector<std::string> arguments;
    int inheritedFd = -1;
    bool keepOutput = false;  // otherwise standard output is /dev/null
};

class PipedRun {
public:
    PipedRun(const std::string& program, const std::string& directory, PipedOptions options = {});
    ~PipedRun();  // a run still going is killed
    PipedRun(const PipedRun&) = delete;
    PipedRun& operator=(const PipedRun&) = delete;

    // To standard input; bytes the program no longer reads are dropped.
    void send(std::string_view bytes);
    void endInput();

    // Whether it is gone by now, without waiting.
    bool exited();
    // The exit status as a shell reports it (128 + signal for a signal), or -1 on timeout.
    int waitForExit(std::chrono::milliseconds patience = std::chrono::milliseconds(5000));
    // Everything it wrote to standard error so far.
    const std::string& standardError();
    // Everything it wrote to standard output so far (keepOutput).
    const std::string& standardOutput();
    pid_t pid() const { return pid_; }

private:
    void drainError();

    pid_t pid_ = -1;
    int input_ = -1;
    int error_ = -1;
    int output_ = -1;
    std::string outputText_;
    bool exited_ = false;
    int status_ = -1;
    std::string errorText_;
};

}  // namespace briq::testing
