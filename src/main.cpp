// briq-req: wires the Linux host to the form and runs it once.

#include <unistd.h>

#include <csignal>
#include <cstring>

#include <memory>
#include <string>
#include <string_view>

#include "console/keyboard.hpp"
#include "console/text_screen.hpp"
#include "form/run_form.hpp"
#include "host/files/archive_folder.hpp"
#include "host/files/posix_file_system.hpp"
#include "host/files/settings_file.hpp"
#include "host/keys/key_decoder.hpp"
#include "host/keys/stream_keys.hpp"
#include "host/keys/terminal_keys.hpp"
#include "host/process/caller_terminal.hpp"
#include "host/process/buffered_output.hpp"
#include "host/process/command_line.hpp"
#include "host/process/fd_stream.hpp"
#include "host/process/request_guard.hpp"
#include "host/process/terminal_owner.hpp"
#include "host/terminal/headless_display.hpp"
#include "host/terminal/terminal_capabilities.hpp"
#include "host/terminal/terminal_display.hpp"
#include "host/terminal/terminal_renderer.hpp"
#include "run/failure.hpp"

namespace {

using namespace briq;

// Endings before the form starts, each with a status of its own so that a script can tell
// a broken settings file from a terminal that cannot show the form.
constexpr int kSettingsBroken = 2;
constexpr int kTerminalCannotShowForm = 3;
constexpr int kSignalsNotTaken = 4;  // the run would lose SIGTERM and SIGHUP unseen

// A terminal gone away ends the run as silently as a hang-up, and is told the same way; so
// is the end of a redirected input before the closing screen's key. Whatever the run did not
// write complete, the line says what the request file's name holds.
std::string endingNote(const RunResult& result, bool inputIsConsole, const TerminalOwner& terminal) {
    std::string note;
    if (terminal.idleLimit().expired())
        note = terminal.idleLimit().expiryNote();
    else if (result.ending == RunEnding::failureTrapped)
        note = std::string(failureText(result.failureNumber));
    else if (result.ending == RunEnding::interrupted && result.signal != 0)
        note = result.signal == SIGHUP ? "the terminal hung up" : "the run was terminated";
    else if (result.ending == RunEnding::interrupted && inputIsConsole)
        note = "the terminal went away";
    else if (result.ending == RunEnding::interrupted)
        note = "standard input ended at the closing screen";
    else
        return {};
    if (terminal.stoppedReading()) note += " and the terminal stopped reading";
    if (!result.requestComplete) {
        const std::string_view left = request_guard::settle();
        note += left.empty() ? "; no request was written" : left;
    }
    return "briq-req: " + note + "\n";
}

// A terminal that cannot place the cursor (a hard-copy one cannot either) cannot show the
// form: say so before drawing.
std::string cannotDrawNote(const TerminalCapabilities& capabilities) {
    const std::string found = capabilities.term.empty() ? "none" : capabilities.term;
    return "briq-req: the form needs a terminal with cursor addressing; TERM is " + found + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    openClosedStandardDescriptors();
    if (const auto answer = commandLineAnswer(argc, argv)) {
        FdStream(STDOUT_FILENO).write(*answer);
        return 0;
    }
    const bool inputIsConsole = ::isatty(STDIN_FILENO) == 1;
    const bool outputIsConsole = ::isatty(STDOUT_FILENO) == 1;
    // Kept and written out before every read of the input and at the end (see BufferedOutput).
    BufferedOutput standardOutput(STDOUT_FILENO);
    // On a terminal, standard error is written without blocking: the line that says how the
    // run ended must not keep a run from ending when nobody reads that terminal.
    const int errorFd = nonBlockingWriterFor(STDERR_FILENO);
    FdStream standardError(errorFd);
    PosixFileSystem files;

    // A broken settings file is told before the screen is touched, so nobody fills in the
    // whole form only to learn that the upload details are wrong.
    const UploadSettingsResult settings = loadUploadSettings(".");
    if (!settings.ok()) {
        standardError.write("briq-req: " + settings.error + "\n");
        return kSettingsBroken;
    }

    const TerminalCapabilities capabilities = capabilitiesFromEnvironment();
    TerminalOwner terminal(findCallerTerminal());
    const CallerTerminal& caller = terminal.caller();
    if (caller.hasPage() && !canDrawPage(capabilities)) {
        standardError.write(cannotDrawNote(capabilities));
        return kTerminalCannotShowForm;
    }
    if (const std::string fault = terminal.takeOver(handBackSequenceFor(capabilities), errorFd);
        !fault.empty()) {
        standardError.write("briq-req: " + fault + "\n");
        return kSignalsNotTaken;
    }
    terminal.writeOutBeforeWaits(standardOutput);

    TextScreen screen({.outputRedirected = !outputIsConsole,
                       .inputRedirected = !inputIsConsole,
                       .output = &standardOutput});
    std::unique_ptr<Display> display;
    if (caller.hasPage())
        display = std::make_unique<TerminalDisplay>(terminal, capabilities);
    else
        display = std::make_unique<HeadlessDisplay>();

    if (settings.settings.idleMinutes) terminal.setIdleLimit(*settings.settings.idleMinutes);

    // The key source hands the keyboard its bells and resizes as inputs; the keyboard rings
    // the page and has the display repaint it.
    std::unique_ptr<KeySource> keys;
    if (caller.keysFromTerminal()) {
        const KeyDecoder::Options options{capabilities.utf8,
                                          escDelayFromEnvironment(std::getenv("ESCDELAY"))};
        keys = std::make_unique<TerminalKeys>(terminal, options);
    } else {
        keys = std::make_unique<StreamKeys>(terminal);
    }
    Keyboard keyboard(screen, *keys, *display);

    RunHost host{screen,         keyboard,        *display,         files, standardOutput,
                 inputIsConsole, outputIsConsole, settings.settings};
    std::unique_ptr<ArchiveFolder> archive;
    if (!settings.settings.archiveFolder.empty())
        archive = std::make_unique<ArchiveFolder>(settings.settings.archiveFolder);
    host.archive = archive.get();
    const RunResult result = runForm(host);
    // The transcript's last lines before anything on standard error, which may be the same
    // file. A fault of this or an earlier write stays in standardOutput.fault().
    standardOutput.flush();

    terminal.handBack();
    standardError.write(endingNote(result, inputIsConsole, terminal));
    if (!result.archiveFault.empty()) standardError.write("briq-req: " + result.archiveFault + "\n");
    int status = exitStatusFor(result);
    // A transcript with a hole, or none, must not pass for the run's whole output.
    if (const int error = standardOutput.fault()) {
        standardError.write(std::string("briq-req: writing standard output failed (") +
                            std::strerror(error) + ")\n");
        if (status == 0) status = 1;
    }
    return status;
}
