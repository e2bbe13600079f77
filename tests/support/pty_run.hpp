#pragma once
// Runs a program on a pseudo-terminal whose other end is a real terminal emulator, the way a
// user at a terminal would: type into it, watch the screen, and check what it leaves behind.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_directory.hpp"
#include "support/vterm_screen.hpp"

namespace briq::testing {

// Which terminal is the program's controlling terminal: the one it runs on (as from a shell),
// none at all, or another pseudo-terminal (as under BBS software whose own terminal it is).
enum class ControllingTerminal { caller, none, another };

struct PtyOptions {
    std::vector<std::string> arguments;
    std::string directory = ".";              // the working directory of the program
    std::vector<std::string> environment;     // NAME=value, on top of a small clean set;
                                              // a NAME alone leaves NAME unset
    int rows = 25;
    int columns = 80;
    VtermEncoding encoding = VtermEncoding::utf8;  // also sets LANG unless environment does
    std::string standardInputFile;   // redirect standard input from this file, if set
    std::string standardOutputFile;  // redirect standard output to this file, if set
    // The size the terminal reports to the program, when it is not rows x columns (0 x 0,
    // or one too large for the emulator); -1 for rows x columns.
    int reportedRows = -1;
    int reportedColumns = -1;
    int openFileLimit = 0;  // when above 0, the program's RLIMIT_NOFILE, counted from fd 3 on
    bool unprivileged = false;  // as "nobody" when run by root, whom file modes never stop
    bool standardErrorToTerminal = false;  // as from a shell; standardError() is then empty
    ControllingTerminal controlling = ControllingTerminal::caller;
    // In a process group of its own in the foreground, under a session leader that waits
    // for it as a job-control shell does, so that SIGTSTP really stops it.
    bool asShellJob = false;
    bool standardInputPipe = false;  // standard input from a pipe that stays open, empty
    bool standardOutputClosed = false;  // started with standard output closed (">&-")
    std::string typedBeforeStart;    // typed into the terminal before the program runs
};

// The terminal's settings once the program is gone.
struct TerminalAfterRun {
    bool canonical = false;
    bool echo = false;
    bool signals = false;   // ISIG
    bool outputCrlf = false; // OPOST with ONLCR
    int unreadInput = 0;    // bytes typed that nobody read
};

class PtyRun {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPatience{5000};

    PtyRun(std::string program, PtyOptions options);
    ~PtyRun();
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    void type(std::string_view bytes);
    void type(VtermKey key);       // as the emulator's keyboard sends it
    // A paste of any length: sent in pieces, with the program's output taken in whenever its
    // input queue is full, so that neither side can block the other.
    void typeSteadily(std::string_view bytes);
    void typeFunctionKey(int number);
    // The window made `rows` x `columns`, as a user drags it: the program is told by
    // SIGWINCH, which the terminal sends to its foreground job.
    void resize(int rows, int columns);
    // Into the standard input pipe of a standardInputPipe run, as a slow producer sends.
    void sendThroughPipe(std::string_view bytes);

    // Pump the program's output into the emulator until the condition holds or patience
    // runs out; they return whether it held.
    bool waitForText(std::string_view utf8, std::chrono::milliseconds patience = kPatience);
    bool waitForCursor(int row, int column, std::chrono::milliseconds patience = kPatience);
    // Until `condition` holds of what has arrived; for a whole screen that a long paint may
    // deliver in several reads.
    bool waitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds patience = kPatience);
    // Until nothing arrives for `quiet`.
    void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));

    // The exit status as a shell reports it (128 + signal for a signal), or -1 on timeout.
    int waitForExit(std::chrono::milliseconds patience = kPatience);
    // Whether the program ends within `patience` while nobody reads its terminal.
    bool endsUnread(std::chrono::milliseconds patience);
    bool running() const { return pid_ > 0 && !exited_; }
    void sendSignal(int number);  // to the program itself, under a shell job too
    bool stopped() const;         // the program is stopped (by SIGTSTP, say)
    // Under a shell job: the shell takes the terminal into its own foreground, or gives it
    // back to the job.
    void shellTakesTerminal(bool taken);
    // Every byte sent to the other controlling terminal (ControllingTerminal::another).
    std::string otherTerminalReceived();
    void hangUp();  // closes our end of the terminal, as a dropped line does
    // Lowers the running program's RLIMIT_NOFILE, so that its next open finds no free
    // handle; false when the system refuses.
    bool limitOpenFiles(int limit);
    pid_t pid() const { return pid_; }

    VtermScreen& terminal() { return *terminal_; }
    const std::string& received() const { return received_; }  // every byte the program sent
    std::string standardError();  // what it wrote there so far
    TerminalAfterRun terminalAfterRun() const;

    // The screen as text, one row a line, for failure messages.
    std::string dump() const { return terminal_->dump(); }

private:
    bool pumpOnce(std::chrono::milliseconds wait);
    void typeBeforeStart(std::string_view bytes);
    bool screenContains(std::string_view utf8) const;
    void forwardReplies();

    std::unique_ptr<VtermScreen> terminal_;
    int master_ = -1;
    int slave_ = -1;      // kept open so the terminal's settings can be read after the end
    int errorPipe_ = -1;
    int otherMaster_ = -1;
    int otherSlave_ = -1;
    int inputPipe_ = -1;  // the open end of a standardInputPipe
    pid_t pid_ = -1;
    pid_t programPid_ = -1;  // the program itself: pid_, or the job's under a shell
    bool exited_ = false;
    int status_ = -1;
    std::string received_;
    std::string error_;
    std::string otherReceived_;
};

// UTF-8 of a row of the emulator, trailing blanks removed.
std::string rowUtf8(const VtermScreen& screen, int row);

}  // namespace briq::testing
