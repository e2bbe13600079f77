#pragma once
// The form on a pseudo-terminal of its own, 80x25: a keeper process leads the terminal's
// session and waits for the form, which it starts with a clean environment; the keeper
// outlives the terminal's hang-up and its caller process (the folder is seen to however the
// form ends), and hangs the form up when its caller process dies.

#include <string>
#include <sys/types.h>

namespace web_caller {

struct FormPlan {
    std::string program;  // RUN/app/briq-req
    std::string folder;   // the caller's folder, the form's working folder and HOME
    std::string kept;     // where a request the archive could not take is moved
    std::string run;      // RUN, whose places the caller's is one of
    int place = 0;        // the caller's place
};

struct FormSession {
    int master = -1;    // the terminal's other side, non-blocking
    pid_t keeper = -1;  // leads the terminal's session and process group
};

// False when no terminal or process could be had.
bool startFormSession(const FormPlan& plan, FormSession& session);

// A status from waitpid as a shell gives it: the exit status, or 128 + the signal.
int statusOf(int waited);

}  // namespace web_caller
