#pragma once
// The built program run as a BBS's batch file or a script runs it: no terminal at all,
// standard input a pipe the test writes to, standard output thrown away (or a pipe the test
// reads), standard error kept. Cheap enough to run many at once in one folder.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace briq::testing {

class PipedRun {
public:
    enum class Output { discarded, piped };
    // What a door's BBS software gives the run besides the pipe: arguments, and the caller's
    // socket passed on at the same descriptor number.
    struct Options {
        std::vector<std::string> arguments;
        int inheritedFd = -1;
        Output output = Output::discarded;
    };
    PipedRun(const std::string& program, const std::string& directory,
             Output output = Output::discarded);
    PipedRun(const std::string& program, const std::string& directory, Options options);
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
    // With Output::piped: reads standard output until `text` has come (anywhere since the
    // start), up to `patience`; everything read so far.
    bool readOutputUntil(std::string_view text, std::chrono::milliseconds patience);
    // Everything read so far: each look at the run (exited, waitForExit, standardError)
    // reads what has come.
    const std::string& standardOutput() const { return outputText_; }
    pid_t pid() const { return pid_; }

private:
    void drainError();

    pid_t pid_ = -1;
    int input_ = -1;
    int error_ = -1;
    int output_ = -1;
    bool exited_ = false;
    int status_ = -1;
    std::string errorText_;
    std::string outputText_;
};

}  // namespace briq::testing
