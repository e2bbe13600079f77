#pragma once
// The form's files on Linux, through plain POSIX calls: the request file needs exact control
// (open without emptying, create then reopen, cut at the first write, seek to the end at close)
// that streams do not give, and a lock that keeps concurrent runs apart. Handles are file
// descriptors. Errors become failures through the errno table.

#include "form/file_system.hpp"

namespace briq {

class PosixFileSystem : public FileSystem {
public:
    // getcwd; a current directory that has been removed raises 76.
    std::string currentDirectory() override;
    // Looks in the current directory.
    std::string findNameAnyCase(const std::string& name) override;

    // Non-blocking open; a FIFO, socket or directory raises 53.
    Handle openForReading(const std::string& path) override;
    std::size_t read(Handle file, std::span<std::uint8_t> buffer) override;

    // Non-blocking open; a regular file is locked with flock (EWOULDBLOCK: 70), a device
    // is not, anything else raises 75.
    std::optional<Handle> openExistingForWriting(const std::string& path) override;
    // Mode 0666 less the umask; a file that exists by now is left as it is.
    void createEmpty(const std::string& path) override;
    // Only a regular file can be cut; devices, pipes and sockets are left as they are.
    void cutAt(Handle file, std::uint64_t position) override;
    // Goes on after interrupted and partial writes; a write that stores nothing raises 61.
    void write(Handle file, std::span<const std::uint8_t> bytes) override;
    // A pipe or socket has no end to move to and is left as it is.
    void seekToEnd(Handle file) override;
    // The descriptor and the name must be the same file, still linked.
    void checkStillAtPath(Handle file, const std::string& path) override;
    // The descriptor is gone afterwards even when this raises.
    void close(Handle file) override;
};

}  // namespace briq
