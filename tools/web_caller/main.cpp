// One caller's form, started by websocketd for each WebSocket (its standard input and output):
// a place among the callers, a fresh folder with the picture and the settings, the form on a
// pseudo-terminal of its own, the bytes relayed both ways, and the ending.
// Usage: briq-req-web-caller RUN_DIR CALLERS KEPT_DIR

#include "caller_ending.hpp"
#include "caller_folder.hpp"
#include "caller_output.hpp"
#include "caller_place.hpp"
#include "caller_relay.hpp"
#include "caller_signals.hpp"
#include "form_session.hpp"

#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace web_caller;

namespace {

constexpr std::string_view busy =
    "\r\n  The form is busy with other callers.\r\n  Please try again in a few minutes.\r\n";

}  // namespace

int main(int argc, char** argv) {
    saveStartingSignals();
    if (argc != 4 || std::atoi(argv[2]) < 1) {
        say(STDOUT_FILENO, "usage: briq-req-web-caller RUN_DIR CALLERS KEPT_DIR\n");
        return 2;
    }
    const std::string run = argv[1], kept = argv[3];
    const int callers = std::atoi(argv[2]);
    handle(SIGHUP, flagHangUp);
    handle(SIGINT, flagHangUp);
    handle(SIGTERM, flagHangUp);
    handle(SIGCHLD, flagChildEnded);
    handle(SIGPIPE, SIG_IGN);  // a caller gone while it is written to is seen by the write

    CallerPlace place;
    if (!takePlace(run, callers, place)) return 1;
    if (place.number == 0) {
        sayToPage(busy);
        return 0;
    }
    const std::string folder = makeCallerFolder(run);
    if (folder.empty()) return 1;
    FormSession session;
    const FormPlan plan{run + "/app/briq-req", folder, kept, run, place.number};
    if (chdir(folder.c_str()) != 0 || !startFormSession(plan, session)) {
        removeLeftFolder(folder);
        return 1;
    }

    const RelayEnd end = relay(session);
    // The place and the folder are seen to before the page is told.
    letGo(place);
    removeLeftFolder(folder);
    if (!end.gone) sayFormEnded();
    return end.status;
}
