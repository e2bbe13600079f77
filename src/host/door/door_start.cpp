#include "host/door/door_start.hpp"

#include <climits>

#include "host/door/door_arguments.hpp"
#include "host/door/door_socket.hpp"
#include "host/door/drop_file_reader.hpp"
#include "host/process/monotonic_clock.hpp"

namespace briq {

namespace {

// DOOR32.SYS's telnet handle, when it is an open, connected socket; -1 otherwise. BBS
// software writes a handle of -1 (or one it kept) while it gives the door its standard
// streams, so anything else means those streams, as without a drop file.
int inheritedSocket(const DropFile& dropFile) {
    if (dropFile.commType != CommType::telnet) return -1;
    if (dropFile.commHandle < 0 || dropFile.commHandle > INT_MAX) return -1;
    const int fd = static_cast<int>(dropFile.commHandle);
    return isConnectedStreamSocket(fd) ? fd : -1;
}

}  // namespace

DoorStart startDoor(int argc, const char* const* argv) {
    DoorStart start;
    start.startedAt = monotonicNow();
    auto refused = [](std::string error) {
        DoorStart refusal;
        refusal.error = std::move(error);
        return refusal;
    };
    const DoorArguments arguments = doorArgumentsFrom(argc, argv);
    if (!arguments.error.empty()) return refused(arguments.error);
    if (!arguments.dropFilePath.empty()) {
        LoadedDropFile loaded = loadDropFile(arguments.dropFilePath);
        if (!loaded.dropFile) return refused(loaded.error);
        start.dropFile = std::move(loaded.dropFile);
    }
    if (!arguments.connectTarget.empty()) {
        const Connection connection = connectBack(arguments.connectTarget);
        if (connection.fd < 0) return refused(connection.error);
        start.socketFd = connection.fd;
    } else if (start.dropFile) {
        start.socketFd = inheritedSocket(*start.dropFile);
        start.telnet = start.socketFd >= 0;
    }
    return start;
}

TerminalCapabilities socketCallerCapabilities() { return capabilitiesFrom(nullptr, nullptr, nullptr); }

CallerTerminal socketCaller(int fd) {
    return CallerTerminal{.keysFd = fd, .keysAreTerminal = true, .pageFd = fd, .writeFd = fd};
}

}  // namespace briq
