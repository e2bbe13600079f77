#include "form_session.hpp"

#include "caller_ending.hpp"
#include "caller_place.hpp"
#include "caller_signals.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace web_caller {
namespace {

// The form's process: its terminal as input and output, its complaints in the folder for
// the caller to see once it has ended, nothing else open, and nothing of the caller's
// request (websocketd's headers) in its environment.
[[noreturn]] void runForm(const FormPlan& plan) {
    const int errors = open(".briq-req.errors", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (errors < 0 || dup2(errors, STDERR_FILENO) < 0) _exit(2);
    close_range(3, UINT_MAX, 0);
    const std::string home = "HOME=" + plan.folder;
    char* environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(home.c_str()),
                           const_cast<char*>("SHELL=/bin/sh"), const_cast<char*>("TERM=xterm-256color"),
                           const_cast<char*>("LANG=C.UTF-8"), const_cast<char*>("LC_ALL=C.UTF-8"),
                           nullptr};
    char* arguments[] = {const_cast<char*>(plan.program.c_str()), nullptr};
    restoreStartingSignals();
    execve(plan.program.c_str(), arguments, environment);
    const std::string said = "web: cannot run " + plan.program + "\n";
    (void)!write(STDERR_FILENO, said.data(), said.size());
    _exit(127);
}

// The hang-up as a modem line gives it: the terminal's whole process group.
void hangUpGroup() { kill(-getpid(), SIGHUP); }

// The keeper: leader of the terminal's session, with the terminal as its input and output.
// A hang-up is the form's to act on; the keeper waits, then sees to the folder.
[[noreturn]] void keep(const FormPlan& plan, pid_t caller, const char* terminal) {
    if (setsid() < 0) _exit(1);
    const int slave = open(terminal, O_RDWR);
    if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) < 0) _exit(1);
    if (dup2(slave, STDIN_FILENO) < 0 || dup2(slave, STDOUT_FILENO) < 0) _exit(1);
    // Standard error stays the service's log; the place, the master and whatever else came
    // from websocketd are not the keeper's to hold.
    close_range(3, UINT_MAX, 0);
    prctl(PR_SET_PDEATHSIG, SIGUSR1);
    if (getppid() != caller) signalFlags.parentGone = 1;
    handle(SIGHUP, flagHangUp);
    handle(SIGTERM, flagParentGone);
    handle(SIGUSR1, flagParentGone);
    handle(SIGINT, SIG_IGN);
    handle(SIGQUIT, SIG_IGN);
    handle(SIGCHLD, flagChildEnded);

    int status = 128 + SIGHUP;
    // Hung up already: no form to start.
    sigset_t pending;
    sigpending(&pending);
    const bool goneAlready = signalFlags.parentGone || sigismember(&pending, SIGHUP) ||
                             sigismember(&pending, SIGTERM) || sigismember(&pending, SIGUSR1);
    if (!goneAlready) {
        const pid_t form = fork();
        if (form == 0) runForm(plan);
        if (form > 0) {
            // A hang-up that reached the keeper alone, just before the form was there.
            sigpending(&pending);
            if (sigismember(&pending, SIGHUP)) kill(form, SIGHUP);
            bool forwarded = false;
            int waited = 0;
            for (;;) {
                const pid_t got = waitpid(form, &waited, WNOHANG);
                if (got == form) break;
                if (got < 0 && errno != EINTR) break;
                if (signalFlags.parentGone && !forwarded) {
                    forwarded = true;
                    hangUpGroup();
                }
                if (got == 0) sigsuspend(&waitingMask());
            }
            status = statusOf(waited);
        }
    }
    const int ending = seeToFolder(plan.folder, plan.kept, status);
    // A caller process killed outright could not name its place for the next caller.
    if (signalFlags.parentGone) nameNext(plan.run, plan.place);
    _exit(ending);
}

}  // namespace

int statusOf(int waited) {
    if (WIFEXITED(waited)) return WEXITSTATUS(waited);
    if (WIFSIGNALED(waited)) return 128 + WTERMSIG(waited);
    return 1;
}

bool startFormSession(const FormPlan& plan, FormSession& session) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return false;
    char terminal[128];
    const winsize size{25, 80, 0, 0};
    if (grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, terminal, sizeof terminal) != 0 || ioctl(master, TIOCSWINSZ, &size) != 0 ||
        fcntl(master, F_SETFL, O_NONBLOCK) != 0) {
        close(master);
        return false;
    }
    const pid_t caller = getpid();
    const pid_t keeper = fork();
    if (keeper < 0) {
        close(master);
        return false;
    }
    if (keeper == 0) {
        close(master);
        keep(plan, caller, terminal);
    }
    session = {master, keeper};
    return true;
}

}  // namespace web_caller
