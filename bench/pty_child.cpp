/*
 * Starts a program on a new 25 by 80 pseudo-terminal and drives it through the master end. Bytes
 * go in through type or paste. Most reading goes through waitForOutput, which polls, and then
 * readAvailable, which takes what is there, adds it to seen_ and stamps lastOutputAt_; the reading
 * loops differ only in when they stop. waitForExit reaps the child and sets exited_, which tells
 * the destructor whether there is still a process to kill. The free functions read a process's
 * figures from /proc and prepare the CPU, environment and directory for a run.
 */
#include "pty_child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace briq::bench {

using std::chrono::milliseconds;

PtyChild::PtyChild(const std::string& program, const std::vector<std::string>& environment,
                   const std::string& directory, std::optional<int> cpu,
                   const std::vector<std::string>& arguments) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    // execve takes arrays of mutable char pointers, so the strings are copied. The pointers are
    // taken once each vector is complete, since growing it could move the strings, and before the
    // fork, so that the child need not allocate.
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // The child leaves its old session first: only a session leader without a controlling terminal
    // can take one with TIOCSCTTY. Failures here end in _exit(127), which skips the parent's exit
    // handlers and stream buffers.
    if (pid_ == 0) {
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        // If the slave got descriptor 0, 1 or 2, it is now one of the standard streams and must
        // stay open.
        if (slave > STDERR_FILENO) ::close(slave);
        if (::chdir(directory.c_str()) != 0) ::_exit(127);
        if (cpu && !pinToCpu(*cpu)) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(slave);
}

PtyChild::~PtyChild() {
    // Once waitForExit has reaped the child, its process id may belong to another process, so it
    // must not be signalled. Otherwise the kill comes before the wait, which would block on a
    // child still running.
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
}

// Repeats after a short write or an interrupting signal; on another error the rest is dropped
// silently. The write may block while the child leaves its input unread.
void PtyChild::type(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string PtyChild::paste(std::string_view bytes) {
    std::string out;
    // The old flags are put back at the end, because the other methods count on a blocking master.
    const int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    while (!bytes.empty()) {
        pollfd watched{master_, POLLIN | POLLOUT, 0};
        // Five seconds with neither output to read nor room to write ends the paste, with the
        // remaining bytes unsent.
        if (::poll(&watched, 1, 5000) <= 0) break;
        if (watched.revents & POLLIN) {
            char buffer[16384];
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
        }
        if (watched.revents & POLLOUT) {
            // Pieces no larger than the terminal's input queue, so a write never blocks.
            ssize_t n = ::write(master_, bytes.data(), std::min<std::size_t>(bytes.size(), 4096));
            if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
            else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        }
        if (watched.revents & (POLLHUP | POLLERR)) break;
    }
    ::fcntl(master_, F_SETFL, flags);
    return out;
}

// Blocks when nothing is waiting, so callers poll first. An empty result means end of file or an
// error, such as EIO on Linux once the slave side is closed.
std::string PtyChild::readAvailable() {
    char buffer[16384];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return {};
    lastOutputAt_ = Clock::now();
    std::string got(buffer, static_cast<std::size_t>(n));
    seen_ += got;
    return got;
}

std::optional<PtyChild::Clock::time_point> PtyChild::waitForOutput(milliseconds patience) {
    pollfd watched{master_, POLLIN, 0};
    int ready = ::poll(&watched, 1, static_cast<int>(patience.count()));
    // A hang-up without data left to read counts as no output.
    if (ready <= 0 || (watched.revents & POLLIN) == 0) return std::nullopt;
    return Clock::now();
}

std::string PtyChild::readUntilQuiet(milliseconds quiet, milliseconds patience) {
    std::string out;
    if (!waitForOutput(patience)) return out;
    for (;;) {
        std::string got = readAvailable();
        if (got.empty()) break;
        out += got;
        // The quiet time starts afresh after each read, so patience limits only the wait for the
        // first byte, not the whole call.
        if (!waitForOutput(quiet)) break;
    }
    return out;
}

bool PtyChild::readUntilSeen(std::string_view text, milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    // The search covers seen_ rather than the latest read, so a text split over two reads is
    // found, and one that came before the call succeeds at once.
    while (seen_.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !waitForOutput(left)) return false;
        if (readAvailable().empty()) return false;
    }
    return true;
}

std::string PtyChild::drainFor(milliseconds duration) {
    std::string out;
    const auto deadline = Clock::now() + duration;
    for (;;) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        if (waitForOutput(left)) {
            std::string got = readAvailable();
            if (got.empty()) ::usleep(10000);
            out += got;
        }
    }
    return out;
}

int PtyChild::waitForExit(milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    do {  // at least once, so that no patience asks whether it has ended already
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // A normal exit gives its own status, a death by signal 128 plus the number, as shells
            // do: SIGKILL (9) gives 137.
            exited_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // Output is taken while waiting, since a child blocked on a full terminal could not reach
        // its end.
        if (patience.count() > 0 && waitForOutput(milliseconds(10))) readAvailable();
    } while (Clock::now() < deadline);
    return -1;
}

long long PtyChild::cpuNanoseconds() const {
    // schedstat counts in nanoseconds; stat only in clock ticks (10 ms), too coarse for 1 %.
    std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
    long long onCpu = -1;
    if (schedstat >> onCpu) return onCpu;
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field, the program's name in parentheses, may itself hold spaces or parentheses.
    // Reading therefore starts two characters after the last one, at field 3; user and system time
    // are fields 14 and 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    // At 100 ticks a second a tick is 10,000,000 ns, so 3 user and 2 system ticks give 50,000,000.
    return (utime + stime) * (1000000000LL / ::sysconf(_SC_CLK_TCK));
}

const char* terminalFor(bool utf8) { return utf8 ? "xterm-256color" : "ansi"; }

namespace {

// A field "Name:   value" of /proc/PID/status.
long statusField(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The match must begin the line, so "nonvoluntary_ctxt_switches" is not taken for the
        // voluntary count. stol skips the blanks and stops before a unit such as kB. A missing
        // field gives -1.
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    }
    return -1;
}

}  // namespace

long peakRssKiB(pid_t pid) { return statusField(pid, "VmHWM"); }
long voluntarySwitches(pid_t pid) { return statusField(pid, "voluntary_ctxt_switches"); }

long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    if (text.empty()) return -1;
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stol(field);
    return ticks;
}

bool pinToCpu(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    // Process id 0 means the calling thread. The mask survives fork and execve, which is why the
    // child pins itself just before starting the program.
    return ::sched_setaffinity(0, sizeof set, &set) == 0;
}

int benchCpu() {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    int cpu = 0;
    if (::sched_getaffinity(0, sizeof mine, &mine) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &mine)) cpu = c;
    return static_cast<int>(numberFromEnvironment("BRIQ_BENCH_CPU", cpu));
}

std::vector<std::string> programEnvironment(bool utf8, bool trueColour) {
    std::vector<std::string> env{utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C",
                                 std::string("TERM=") + terminalFor(utf8),
                                 "PATH=/usr/bin:/bin", "HOME=/tmp"};
    if (trueColour) env.push_back("COLORTERM=truecolor");
    return env;
}

PictureDirectory::PictureDirectory(const std::string& picture) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/briq-bench-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::copy_file(picture, path_ + "/briq-req.dat");
}

PictureDirectory::~PictureDirectory() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

double numberFromEnvironment(const char* name, double fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // Trailing text is ignored, so "12abc" gives 12; "abc", "0" and "-3" give the fallback.
    return (end != text && value > 0) ? value : fallback;
}

}  // namespace briq::bench
