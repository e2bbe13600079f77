#pragma once
// A command-line program run with arguments in a folder, its standard output and error kept:
// for the tools that are run as commands rather than typed at.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace briq::testing {

class ProgramRun {
public:
    // Starts `program` with `arguments` in `directory`; `environment` is the whole of it
    // (NAME=VALUE). Standard input is /dev/null.
    ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& directory, const std::vector<std::string>& environment);
    ~ProgramRun();  // a run still going is killed
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The exit status (128 + signal for a signal), or -1 when it is still running by then.
    int waitForExit(std::chrono::milliseconds patience = std::chrono::milliseconds(10000));
    // Whether standard output has shown `text` by then.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds patience);
    void stop();  // SIGTERM, then wait for it

    const std::string& output();
    const std::string& errors();

private:
    void drain();

    pid_t pid_ = -1;
    int output_ = -1;
    int errors_ = -1;
    bool exited_ = false;
    int status_ = -1;
    std::string outputText_;
    std::string errorsText_;
};

// Runs it to its end: {status, standard output, standard error}.
struct ProgramResult {
    int status;
    std::string output;
    std::string errors;
};
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, const std::vector<std::string>& environment);

}  // namespace briq::testing
