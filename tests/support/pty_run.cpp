#include "support/pty_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "console/utf8.hpp"
#include "support/child_process.hpp"

namespace briq::testing {

namespace {

using std::chrono::milliseconds;

bool hasName(const std::vector<std::string>& environment, std::string_view name) {
    for (const std::string& entry : environment) {
        if (entry.starts_with(name) && entry.size() > name.size() && entry[name.size()] == '=')
            return true;
    }
    return false;
}

std::vector<std::string> childEnvironment(const PtyOptions& options) {
    std::vector<std::string> environment = options.environment;
    const bool utf8 = options.encoding == VtermEncoding::utf8;
    if (!hasName(environment, "LC_ALL")) environment.push_back(utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C");
    if (!hasName(environment, "TERM") &&
        std::find(environment.begin(), environment.end(), "TERM") == environment.end())
        environment.push_back("TERM=xterm");
    if (!hasName(environment, "PATH")) environment.push_back("PATH=/usr/bin:/bin");
    if (!hasName(environment, "HOME")) environment.push_back("HOME=/tmp");
    // The leak check of a sanitizer build opens /proc at exit, which a program whose file
    // handles a test takes away (at start or while it runs) cannot; the unit tests check the
    // same code for leaks. A build without sanitizers ignores the variable.
    if (!hasName(environment, "ASAN_OPTIONS")) environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    // A name alone stands for a variable left unset.
    std::erase_if(environment, [](const std::string& entry) {
        return entry.find('=') == std::string::npos;
    });
    return environment;
}

// Whether the directories on the way to `path`, and the file itself, let anyone through.
bool openToAnyone(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto passable = [&error](const fs::path& at) {
        return (fs::status(at, error).permissions() & fs::perms::others_exec) != fs::perms::none;
    };
    fs::path at = fs::absolute(path, error);
    if (!passable(at)) return false;
    for (fs::path directory = at.parent_path();; directory = directory.parent_path()) {
        if (!passable(directory)) return false;
        if (directory == directory.root_path()) return true;
    }
}

// Copies of programs that an unprivileged user could not reach where they were built, in a
// directory that goes when the tests do.
class ProgramCopies {
public:
    ~ProgramCopies() {
        std::error_code ignored;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    }
    std::string copyOf(const std::string& program) {
        namespace fs = std::filesystem;
        if (directory_.empty()) {
            std::string pattern = "/tmp/briq-e2e-programs-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
            directory_ = pattern;
            fs::permissions(directory_, fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
        }
        const std::string copy = directory_ + "/" + fs::path(program).filename().string();
        if (!fs::exists(copy)) fs::copy_file(program, copy);
        return copy;
    }

private:
    std::string directory_;
};

// A build tree inside a private directory (a fresh clone under mktemp -d, say) is out of an
// unprivileged user's reach; such a run gets a copy of the program that anyone can run.
std::string programForAnyone(const std::string& program) {
    if (openToAnyone(program)) return program;
    static ProgramCopies copies;
    return copies.copyOf(program);
}

// In the child, as a job-control shell runs a command: the command in a process group of
// its own, made the terminal's foreground group before it starts; this process waits for
// it (through its stops) and ends as it ended, as a shell reports it. Returns in the job.
// The shell job's terminal and job, for the leader's signal handlers.
int shellTerminal = -1;
pid_t shellJob = -1;

void runAsShellJob(int tellPid, int terminal) {
    int ready[2];
    if (::pipe(ready) != 0) failInChild("pty_run", "pipe");
    const pid_t job = ::fork();
    if (job < 0) failInChild("pty_run", "fork");
    if (job == 0) {
        ::setpgid(0, 0);
        char go = 0;
        (void)!::read(ready[0], &go, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    ::setpgid(job, job);
    ::signal(SIGTTOU, SIG_IGN);
    ::tcsetpgrp(terminal, job);
    // SIGUSR1: the shell takes the terminal back, as after a job's stop; SIGUSR2: gives it
    // to the job again, as `fg` does.
    shellTerminal = terminal;
    shellJob = job;
    struct sigaction foreground{};
    foreground.sa_handler = [](int number) {
        ::tcsetpgrp(shellTerminal, number == SIGUSR1 ? ::getpgrp() : shellJob);
    };
    sigemptyset(&foreground.sa_mask);
    ::sigaction(SIGUSR1, &foreground, nullptr);
    ::sigaction(SIGUSR2, &foreground, nullptr);
    (void)!::write(tellPid, &job, sizeof job);
    (void)!::write(ready[1], "", 1);
    for (;;) {
        int raw = 0;
        const pid_t waited = ::waitpid(job, &raw, WUNTRACED);
        if (waited < 0 && errno == EINTR) continue;
        if (waited != job) ::_exit(127);
        if (WIFEXITED(raw)) ::_exit(WEXITSTATUS(raw));
        if (WIFSIGNALED(raw)) ::_exit(128 + WTERMSIG(raw));
    }
}

}  // namespace

PtyRun::PtyRun(std::string program, PtyOptions options)
    : terminal_(std::make_unique<VtermScreen>(options.rows, options.columns, options.encoding)) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.reportedRows >= 0 ? options.reportedRows
                                                                        : options.rows);
    size.ws_col = static_cast<unsigned short>(options.reportedColumns >= 0 ? options.reportedColumns
                                                                           : options.columns);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    if (options.controlling == ControllingTerminal::another) {
        if (::openpty(&otherMaster_, &otherSlave_, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("openpty failed");
        ::fcntl(otherMaster_, F_SETFD, FD_CLOEXEC);
        ::fcntl(otherMaster_, F_SETFL, O_NONBLOCK);
        ::fcntl(otherSlave_, F_SETFD, FD_CLOEXEC);
    }
    int inputEnds[2] = {-1, -1};
    if (options.standardInputPipe) {
        if (::pipe2(inputEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        inputPipe_ = inputEnds[1];
    }
    int jobEnds[2] = {-1, -1};  // the job's pid, from the session leader
    if (options.asShellJob && ::pipe2(jobEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // Queued in the terminal's normal mode before anything reads it, as typed ahead.
    if (!options.typedBeforeStart.empty()) typeBeforeStart(options.typedBeforeStart);
    int errorEnds[2];
    if (::pipe2(errorEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    // Anyone but root is held to file modes already.
    const bool dropPrivileges = options.unprivileged && ::geteuid() == 0;
    if (dropPrivileges) program = programForAnyone(program);
    std::vector<std::string> environment = childEnvironment(options);
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());

    // Looked up before the fork: the child only makes system calls.
    uid_t nobodyUser = 0;
    gid_t nobodyGroup = 0;
    if (dropPrivileges) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) throw std::runtime_error("no user nobody");
        nobodyUser = nobody->pw_uid;
        nobodyGroup = nobody->pw_gid;
    }

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::setsid();
        const int controlling = options.controlling == ControllingTerminal::another ? otherSlave_
                                                                                    : slave_;
        if (options.controlling != ControllingTerminal::none &&
            ::ioctl(controlling, TIOCSCTTY, 0) != 0)
            failInChild("pty_run", "TIOCSCTTY");
        // A test's crash signals need no core files.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::dup2(errorEnds[1], STDERR_FILENO);
        if (options.standardErrorToTerminal) ::dup2(slave_, STDERR_FILENO);
        int input = slave_;
        if (options.standardInputPipe) input = inputEnds[0];
        if (!options.standardInputFile.empty()) {
            input = ::open(options.standardInputFile.c_str(), O_RDONLY);
            if (input < 0) failInChild("pty_run", "standard input file");
        }
        int output = slave_;
        if (!options.standardOutputFile.empty()) {
            output = ::open(options.standardOutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output < 0) failInChild("pty_run", "standard output file");
        }
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        if (options.standardOutputClosed) ::close(STDOUT_FILENO);
        if (slave_ > STDERR_FILENO) ::close(slave_);
        if (::chdir(options.directory.c_str()) != 0) failInChild("pty_run", "chdir");
        if (options.openFileLimit > 0) {
            // Whatever the test runner leaked to us would count against the limit: the program
            // starts with standard input, output and error alone, as from a shell.
            ::close_range(3, ~0U, 0);
            const rlimit limit{static_cast<rlim_t>(options.openFileLimit),
                               static_cast<rlim_t>(options.openFileLimit)};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) failInChild("pty_run", "setrlimit");
        }
        if (dropPrivileges) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 ||
                ::setuid(nobodyUser) != 0)
                failInChild("pty_run", "dropping privileges");
        }
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        if (options.asShellJob) runAsShellJob(jobEnds[1], STDIN_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        failInChild("pty_run", "execve");
    }
    if (options.asShellJob) {
        ::close(jobEnds[1]);
        pid_t job = -1;
        if (::read(jobEnds[0], &job, sizeof job) != static_cast<ssize_t>(sizeof job))
            throw std::runtime_error("no shell job");
        ::close(jobEnds[0]);
        programPid_ = job;
    } else {
        programPid_ = pid_;
    }
    if (inputEnds[0] >= 0) ::close(inputEnds[0]);
    ::close(errorEnds[1]);
    errorPipe_ = errorEnds[0];
    ::fcntl(errorPipe_, F_SETFL, O_NONBLOCK);
}

PtyRun::~PtyRun() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    if (errorPipe_ >= 0) ::close(errorPipe_);
    for (int fd : {otherMaster_, otherSlave_, inputPipe_})
        if (fd >= 0) ::close(fd);
}

// The terminal reads typed bytes a moment later, in its normal mode then: wait until it has
// taken in every line, so that the program finds them waiting, as keys typed ahead.
void PtyRun::typeBeforeStart(std::string_view bytes) {
    type(bytes);
    const auto lines = static_cast<int>(bytes.rfind('\r') + 1);  // canonical mode counts lines
    const auto giveUp = Clock::now() + kPatience;
    int waiting = 0;
    while (::ioctl(slave_, FIONREAD, &waiting) == 0 && waiting < lines && Clock::now() < giveUp)
        std::this_thread::sleep_for(milliseconds(2));
}

void PtyRun::type(std::string_view bytes) {
    while (!bytes.empty() && master_ >= 0) {
        const ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pumpOnce(milliseconds(10));
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void PtyRun::resize(int rows, int columns) {
    settle();  // what was painted for the old size lands on the old size
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (::ioctl(master_, TIOCSWINSZ, &size) != 0) throw std::runtime_error("TIOCSWINSZ failed");
    terminal_->resize(rows, columns);
}

void PtyRun::sendThroughPipe(std::string_view bytes) {
    while (!bytes.empty() && inputPipe_ >= 0) {
        const ssize_t written = ::write(inputPipe_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void PtyRun::typeSteadily(std::string_view bytes) {
    constexpr std::size_t kPiece = 1024;  // well inside a terminal's input queue
    while (!bytes.empty() && master_ >= 0) {
        const std::size_t piece = std::min(kPiece, bytes.size());
        type(bytes.substr(0, piece));
        bytes.remove_prefix(piece);
        const auto giveUp = Clock::now() + kPatience;
        while (running() && terminalAfterRun().unreadInput > static_cast<int>(kPiece) &&
               Clock::now() < giveUp)
            pumpOnce(milliseconds(5));
    }
}

void PtyRun::type(VtermKey key) {
    terminal_->typeKey(key);
    type(terminal_->takeOutput());
}

void PtyRun::typeFunctionKey(int number) {
    terminal_->typeFunctionKey(number);
    type(terminal_->takeOutput());
}

bool PtyRun::pumpOnce(milliseconds wait) {
    if (master_ < 0) {
        std::this_thread::sleep_for(wait);
        return false;
    }
    pollfd watched{master_, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(wait.count()));
    if (ready <= 0) return false;
    char buffer[8192];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) {
        // Nothing more can come once the program and every other holder are gone; the
        // slave we keep means this is rare, but never spin on it.
        std::this_thread::sleep_for(wait);
        return false;
    }
    received_.append(buffer, static_cast<std::size_t>(got));
    terminal_->feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    forwardReplies();
    return true;
}

void PtyRun::forwardReplies() {
    std::string replies = terminal_->takeOutput();
    if (!replies.empty()) type(replies);
}

bool PtyRun::screenContains(std::string_view utf8) const {
    for (int row = 1; row <= terminal_->rows(); ++row) {
        if (rowUtf8(*terminal_, row).find(utf8) != std::string::npos) return true;
    }
    return false;
}

bool PtyRun::waitForText(std::string_view utf8, milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    while (!screenContains(utf8)) {
        if (Clock::now() >= deadline) return false;
        pumpOnce(milliseconds(20));
    }
    return true;
}

bool PtyRun::waitForCursor(int row, int column, milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    while (terminal_->cursorRow() != row || terminal_->cursorColumn() != column) {
        if (Clock::now() >= deadline) return false;
        pumpOnce(milliseconds(20));
    }
    return true;
}

bool PtyRun::waitUntil(const std::function<bool()>& condition, milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        pumpOnce(milliseconds(20));
    }
    return true;
}

void PtyRun::settle(milliseconds quiet) {
    const auto giveUp = Clock::now() + kPatience;
    while (pumpOnce(quiet) && Clock::now() < giveUp) {
    }
}

int PtyRun::waitForExit(milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    while (!exited_) {
        int raw = 0;
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            exited_ = true;
            status_ = statusOf(raw);
            break;
        }
        if (Clock::now() >= deadline) return -1;
        pumpOnce(milliseconds(10));
    }
    // What was still in flight when it ended.
    while (pumpOnce(milliseconds(20))) {
    }
    return status_;
}

bool PtyRun::endsUnread(milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    while (!exited_) {
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            exited_ = true;
            status_ = statusOf(raw);
            return true;
        }
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

void PtyRun::sendSignal(int number) {
    if (running()) ::kill(programPid_, number);
}

void PtyRun::shellTakesTerminal(bool taken) {
    if (running() && programPid_ != pid_) ::kill(pid_, taken ? SIGUSR1 : SIGUSR2);
}

bool PtyRun::stopped() const {
    std::ifstream stat("/proc/" + std::to_string(programPid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ...: the name may hold anything, so the state follows the last ')'.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

std::string PtyRun::otherTerminalReceived() {
    char buffer[4096];
    while (otherMaster_ >= 0) {
        const ssize_t got = ::read(otherMaster_, buffer, sizeof buffer);
        if (got <= 0) break;
        otherReceived_.append(buffer, static_cast<std::size_t>(got));
    }
    return otherReceived_;
}

bool PtyRun::limitOpenFiles(int limit) {
    if (!running()) return false;
    const rlimit lowered{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    return ::prlimit(pid_, RLIMIT_NOFILE, &lowered, nullptr) == 0;
}

void PtyRun::hangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

std::string PtyRun::standardError() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(errorPipe_, buffer, sizeof buffer);
        if (got <= 0) break;
        error_.append(buffer, static_cast<std::size_t>(got));
    }
    return error_;
}

TerminalAfterRun PtyRun::terminalAfterRun() const {
    TerminalAfterRun after;
    termios settings{};
    if (::tcgetattr(slave_, &settings) == 0) {
        after.canonical = (settings.c_lflag & ICANON) != 0;
        after.echo = (settings.c_lflag & ECHO) != 0;
        after.signals = (settings.c_lflag & ISIG) != 0;
        after.outputCrlf = (settings.c_oflag & OPOST) != 0 && (settings.c_oflag & ONLCR) != 0;
    }
    int pending = 0;
    if (::ioctl(slave_, FIONREAD, &pending) == 0) after.unreadInput = pending;
    return after;
}

std::string rowUtf8(const VtermScreen& screen, int row) {
    std::u32string text = screen.rowText(row);
    text.erase(text.find_last_not_of(U' ') + 1);
    std::string out;
    for (char32_t c : text) utf8::append(out, c);
    return out;
}

}  // namespace briq::testing
