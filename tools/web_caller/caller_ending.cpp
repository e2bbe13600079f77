#include "caller_ending.hpp"

#include "caller_folder.hpp"
#include "caller_output.hpp"
#include "caller_signals.hpp"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace web_caller {
namespace {

constexpr std::string_view formEnded = "\x1b]5379;ended\x07";
constexpr std::string_view requestKept = "\r\n  The board received your request; the operator will look at it.\r\n";
// The page closes as soon as it reads the end, but websocketd may be slow to read its close
// under load, and if this process ends first the socket ends without its close frame.
constexpr int closeWaitSeconds = 30;

bool holdsRequest(const std::string& folder) {
    struct stat request{};
    return stat((folder + "/BRIQREQ.REQ").c_str(), &request) == 0 && request.st_size > 0;
}

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

int seeToFolder(const std::string& folder, const std::string& kept, int status) {
    if (status != 0 && holdsRequest(folder)) {
        std::string where = kept + "/" + baseName(folder);
        if (!moveFolder(folder, where)) {
            // Left where it is, and so by the caller process too.
            close(open((folder + "/.keep").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
            where = folder;
        }
        std::string errors = readSmallFile(where + "/.briq-req.errors");
        std::replace(errors.begin(), errors.end(), '\n', ' ');
        say(STDERR_FILENO, "web: a caller's request is kept in " + where +
                               ": the archive copy failed (" + errors + ")\n");
        say(STDOUT_FILENO, requestKept);
        return status;
    }
    // The keeper's output is the form's terminal, which the relay passes on to the page.
    say(STDOUT_FILENO, readSmallFile(folder + "/.briq-req.errors"));
    if (chdir("/") == 0) removeFolder(folder);
    return status;
}

void removeLeftFolder(const std::string& folder) {
    if (exists(folder) && !exists(folder + "/.keep")) removeFolder(folder);
}

void sayFormEnded() {
    sayToPage(formEnded);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const time_t deadline = now.tv_sec + closeWaitSeconds;
    char ignored[4096];
    for (;;) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec >= deadline || signalFlags.hungUp) return;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const timespec wait{deadline - now.tv_sec, 0};
        if (ppoll(&input, 1, &wait, &waitingMask()) < 0 && errno != EINTR) return;
        if (input.revents == 0) continue;
        const ssize_t got = read(STDIN_FILENO, ignored, sizeof ignored);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return;
    }
}

}  // namespace web_caller

