/*
 * Matches the first argument against two exact spellings and returns the finished text, or nothing
 * when the form is to run. It neither prints nor exits, so both are left to the caller, and the
 * answer depends on nothing but the arguments and the build.
 */
#include "host/process/command_line.hpp"

#include <string_view>

#ifndef BRIQ_VERSION
// Used when the build defines no version of its own: --version then answers "briq-req unknown".
#define BRIQ_VERSION "unknown"
#endif

namespace briq {

namespace {

// Adjacent literals join into one constant, so a new line of help needs its own \n or it runs into
// the next. Nothing ties the file names, settings and exit statuses quoted here to the code that
// implements them; a change there has to be repeated here by hand.
constexpr std::string_view kHelp =
    "usage: briq-req [--help | --version]\n"
    "       briq-req [DROPFILE | --drop-file PATH] [--connect HOST:PORT] [...]\n"
    "\n"
    "Asks the fourteen questions of an advertisement request over a full-screen\n"
    "form and writes the answers. Run it in the folder that holds the picture;\n"
    "other arguments are ignored, so that BBS software may pass its own.\n"
    "\n"
    "As a door:\n"
    "  DROPFILE             an existing DOOR.SYS, DOOR32.SYS or DORINFO*.DEF (any\n"
    "                       letter case, any folder), as BBS software passes it\n"
    "  --drop-file PATH     the drop file, whatever its name\n"
    "  --connect HOST:PORT  run on a connection to this loopback server, which\n"
    "                       speaks telnet to the caller itself (raw bytes)\n"
    "  The caller's time left ends the run; a caller without ANSI graphics gets\n"
    "  a few plain lines instead; DOOR32.SYS's telnet socket (comm type 2) is the\n"
    "  caller's terminal. A drop file that cannot be read or is malformed stops\n"
    "  the program with one line naming the file, the line and the fault.\n"
    "\n"
    "Files, in the current directory:\n"
    "  briq-req.dat   read: the background picture (any letter case)\n"
    "  briq-req.ini   read, optional: key = value lines, # or ; for comments\n"
    "  BRIQREQ.REQ    written: the answers, fifteen CR LF lines of CP437 text\n"
    "\n"
    "Settings in briq-req.ini:\n"
    "  boardName, boardNumber,   where to upload the request, shown at the end\n"
    "  logonName, password\n"
    "  archiveFolder             where complete requests are also kept\n"
    "  idleMinutes               minutes without a key after which the run ends\n"
    "\n"
    "Exit status: 0 when the request file was written complete; 2 for a broken\n"
    "briq-req.ini, drop file or --connect; 3 for a terminal that cannot show the\n"
    "form; 4 when the signals cannot be taken over; 5 for a caller without ANSI\n"
    "graphics; 128+n after signal n; another non-zero value otherwise.\n"
    "\n"
    "More in the manual page: man briq-req\n";

}  // namespace

std::optional<std::string> commandLineAnswer(int argc, const char* const* argv) {
    // argv[0] is the program's name, so argc 1 means no argument. The null test has to come before
    // the string_view below, which cannot be built from a null pointer.
    if (argc < 2 || argv[1] == nullptr) return std::nullopt;
    const std::string_view first = argv[1];
    // The whole argument must match, case included: "--HELP" or "--help=x" falls through to the
    // form.
    if (first == "--help") return std::string(kHelp);
    if (first == "--version") return std::string("briq-req ") + BRIQ_VERSION + "\n";
    return std::nullopt;
}

}  // namespace briq
