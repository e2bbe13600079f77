#pragma once
// How a door run starts: the drop file read and checked, and the caller's connection found:
// the standard streams as always, the telnet socket DOOR32.SYS hands over, or a connection
// back to the server that --connect names.

#include <chrono>
#include <optional>
#include <string>

#include "host/door/drop_file.hpp"
#include "host/process/caller_terminal.hpp"
#include "host/terminal/terminal_capabilities.hpp"

namespace briq {

struct DoorStart {
    std::optional<DropFile> dropFile;
    int socketFd = -1;    // the caller's socket; -1: the standard streams, as without a door
    bool telnet = false;  // the socket carries telnet (DOOR32.SYS's); --connect's is raw
    std::string error;    // the line that stops the run before the screen is touched
    std::chrono::milliseconds startedAt{};  // when the drop file was read (monotonic)
};

DoorStart startDoor(int argc, const char* const* argv);

// A socket's caller has a BBS terminal whatever TERM and the locale say: raw code page 437
// and the ANSI-BBS set, on an 80x25 page.
TerminalCapabilities socketCallerCapabilities();

// The socket as the caller's terminal: the page and the keys on it, with no terminal modes.
CallerTerminal socketCaller(int fd);

}  // namespace briq
