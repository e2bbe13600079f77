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
#include "host/door/ascii_caller.hpp"
#include "host/door/caller_file.hpp"
#include "host/door/caller_time.hpp"
#include "host/door/door_start.hpp"
#include "host/door/telnet_channel.hpp"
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
// A drop file or --connect that a door run cannot start with is told like broken settings;
// a caller whose drop file says their terminal has no ANSI graphics has a status of its own.
constexpr int kDoorStartBroken = 2;
constexpr int kCallerWithoutAnsi = 5;

// A terminal gone away ends the run as silently as a hang-up, and is told the same way; so
// is the end of a redirected input before the closing screen's key. Whatever the run did not
// write complete, the line says what the request file's name holds.
std::string endingNote(const RunResult& result, bool inputIsConsole, const TerminalOwner& terminal,
                       const CallerTime* callerTime) {
    std::string note;
    if (callerTime != nullptr && callerTime->expired())
        note = "the caller's time ran out";
    else if (terminal.idleLimit().expired())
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

// A caller without ANSI graphics gets plain lines where the page would go, sent as they are
// (no output processing adds a CR), and the terminal as it was.
void tellAsciiCallerOn(TerminalOwner& terminal, bool onSocket, int errorFd) {
    const CallerTerminal& caller = terminal.caller();
    if (onSocket || !caller.hasPage()) {
        tellAsciiCaller(onSocket ? caller.writeFd : STDOUT_FILENO);
        return;
    }
    // Nothing to hand back but the modes: the plain lines change no colour or cursor.
    (void)terminal.takeOver("", errorFd);
    tellAsciiCaller(caller.writeFd);
    terminal.handBack();
}

}  // namespace

int main(int argc, char** argv) {
    openClosedStandardDescriptors();
    if (const auto answer = commandLineAnswer(argc, argv)) {
        FdStream(STDOUT_FILENO).write(*answer);
        return 0;
    }
    // A socket door's console is its socket: standard input and output are left alone.
    const DoorStart door = startDoor(argc, argv);
    const bool onSocket = door.socketFd >= 0;
    const bool inputIsConsole = onSocket || ::isatty(STDIN_FILENO) == 1;
    const bool outputIsConsole = onSocket || ::isatty(STDOUT_FILENO) == 1;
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
    if (!door.error.empty()) {
        standardError.write("briq-req: " + door.error + "\n");
        return kDoorStartBroken;
    }

    TerminalOwner terminal(onSocket ? socketCaller(door.socketFd) : findCallerTerminal());
    const CallerTerminal& caller = terminal.caller();
    // With no terminal at all (a scripted run) nothing is drawn or decoded: its entry is not
    // read, which is most of such a run's start-up past the loader.
    const TerminalCapabilities capabilities =
        onSocket                                           ? socketCallerCapabilities()
        : caller.hasPage() || caller.keysFromTerminal()    ? capabilitiesFromEnvironment()
                                                           : TerminalCapabilities{};
    if (door.dropFile && !door.dropFile->ansi) {
        tellAsciiCallerOn(terminal, onSocket, errorFd);
        return kCallerWithoutAnsi;
    }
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
    // DOOR32.SYS's socket carries telnet; the server --connect names speaks it to the caller.
    std::unique_ptr<TelnetChannel> telnet;
    if (door.telnet) telnet = std::make_unique<TelnetChannel>();
    std::unique_ptr<Display> display;
    if (caller.hasPage())
        display = std::make_unique<TerminalDisplay>(terminal, capabilities, telnet.get());
    else
        display = std::make_unique<HeadlessDisplay>();

    if (settings.settings.idleMinutes) terminal.setIdleLimit(*settings.settings.idleMinutes);
    // The caller's time counts from the start of the door, as the BBS counts it.
    std::optional<CallerTime> callerTime;
    if (door.dropFile) {
        callerTime.emplace(std::chrono::seconds(door.dropFile->secondsLeft), door.startedAt);
        terminal.addDeadline(*callerTime);
    }

    // The key source hands the keyboard its bells and resizes as inputs; the keyboard rings
    // the page and has the display repaint it.
    std::unique_ptr<KeySource> keys;
    if (caller.keysFromTerminal()) {
        const KeyDecoder::Options options{capabilities.utf8,
                                          escDelayFromEnvironment(std::getenv("ESCDELAY"))};
        keys = std::make_unique<TerminalKeys>(terminal, options, telnet.get());
    } else {
        keys = std::make_unique<StreamKeys>(terminal);
    }
    Keyboard keyboard(screen, *keys, *display);

    RunHost host{screen,         keyboard,        *display,         files, standardOutput,
                 inputIsConsole, outputIsConsole, settings.settings};
    std::unique_ptr<ArchiveFolder> archive;
    if (!settings.settings.archiveFolder.empty())
        archive = std::make_unique<ArchiveFolder>(
            settings.settings.archiveFolder,
            door.dropFile ? std::optional(RequestOrigin{door.dropFile->node,
                                                        callerFileText(*door.dropFile)})
                          : std::nullopt);
    host.archive = archive.get();
    const RunResult result = runForm(host);
    // The transcript's last lines before anything on standard error, which may be the same
    // file. A fault of this or an earlier write stays in standardOutput.fault().
    standardOutput.flush();

    terminal.handBack();
    standardError.write(
        endingNote(result, inputIsConsole, terminal, callerTime ? &*callerTime : nullptr));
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
