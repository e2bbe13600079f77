#pragma once
// A program on a pseudo-terminal, driven with exact timing: bytes in, bytes out with the
// moment they came, and the child's process id for its CPU time. No emulator at the other
// end, so nothing but the program's own work lies between a key and its echo.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace briq::bench {

class PtyChild {
public:
    using Clock = std::chrono::steady_clock;

    // `environment` is the child's whole environment (NAME=value). With `cpu` set, the
    // child runs on that one CPU only.
    PtyChild(const std::string& program, const std::vector<std::string>& environment,
             const std::string& directory, std::optional<int> cpu = std::nullopt,
             const std::vector<std::string>& arguments = {});
    ~PtyChild();
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    pid_t pid() const { return pid_; }

    void type(std::string_view bytes);
    // A paste of any length, written as the child takes it while its output is read (and
    // thrown away, but counted), so that neither side blocks the other. Returns the output.
    std::string paste(std::string_view bytes);

    // Waits up to `patience` for output; then takes what follows until nothing comes for
    // `quiet`. Empty when nothing came at all.
    std::string readUntilQuiet(std::chrono::milliseconds quiet,
                               std::chrono::milliseconds patience = std::chrono::seconds(5));

    // Waits up to `patience` for output to begin; the moment it did, or nullopt.
    std::optional<Clock::time_point> waitForOutput(std::chrono::milliseconds patience);

    // Reads output until `text` has been seen in it (as bytes, anywhere since the start), up
    // to `patience`.
    bool readUntilSeen(std::string_view text, std::chrono::milliseconds patience);

    // Keeps reading (so the child never blocks on a full terminal) for `duration`.
    std::string drainFor(std::chrono::milliseconds duration);

    // The exit status, or -1 when it did not end within `patience`.
    int waitForExit(std::chrono::milliseconds patience);

    // When the last output read so far came (the start, before any).
    Clock::time_point lastOutputAt() const { return lastOutputAt_; }

    // CPU time the child has used so far, user and system, in nanoseconds.
    long long cpuNanoseconds() const;

private:
    std::string readAvailable();

    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string seen_;
    Clock::time_point lastOutputAt_ = Clock::now();
};

// The environment the benchmarks run the program in: TERM=xterm-256color under UTF-8, the
// terminal a door's caller most often has, and TERM=ansi in raw CP437, as BBS software sets it.
std::vector<std::string> programEnvironment(bool utf8, bool trueColour = false);
const char* terminalFor(bool utf8);

// From /proc: the peak resident set (VmHWM) in KiB, the voluntary context switches (each a
// wake-up after a wait) and the CPU clock ticks (user and system) of a process so far.
long peakRssKiB(pid_t pid);
long voluntarySwitches(pid_t pid);
long cpuTicks(pid_t pid);

// Runs the calling thread (and what it starts from now on) on one CPU.
bool pinToCpu(int cpu);

// The CPU a benchmark's rounds run on: the last this process may use, unless BRIQ_BENCH_CPU
// names one. The first is where the kernel tends to handle its interrupts and work items,
// which would be timed too.
int benchCpu();

// A fresh directory holding the shipped picture; removed by the destructor.
class PictureDirectory {
public:
    explicit PictureDirectory(const std::string& picture);
    ~PictureDirectory();
    PictureDirectory(const PictureDirectory&) = delete;
    PictureDirectory& operator=(const PictureDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A positive number from an environment variable, or the default when it is unset or bad.
double numberFromEnvironment(const char* name, double fallback);

}  // namespace briq::bench
