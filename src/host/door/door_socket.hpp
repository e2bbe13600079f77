#pragma once
// The caller's connection when BBS software hands the door a socket instead of a terminal:
// the telnet socket named by DOOR32.SYS, which the door inherits, or a server on this machine
// that the software started for the door and passes with --connect.

#include <string>
#include <string_view>

namespace briq {

// Whether `fd` is an open, connected stream socket. BBS software also writes a socket handle
// of -1, or one it did not pass on, while it gives the door its standard streams.
bool isConnectedStreamSocket(int fd);

struct Connection {
    int fd = -1;
    std::string error;  // why there is none: the line to print
};

// Connects to `target`, HOST:PORT ([HOST]:PORT for an IPv6 address). Only this machine's
// loopback addresses are taken: a door has no business calling out.
Connection connectBack(std::string_view target);

}  // namespace briq
