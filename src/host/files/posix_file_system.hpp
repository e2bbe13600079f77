#pragma once
// The form's files on Linux, through plain POSIX calls: the request file needs exact control
// (open without emptying, create then reopen, cut at the first write, seek to the end at close)
// that streams do not give, and a lock that keeps concurrent runs apart. Handles are file
// descriptors. Errors become failures through the errno table. What the request file's name
// holds is reported to request_guard at each step, for a fatal signal's handler.

#include "form/file_system.hpp"

namespace briq {

class PosixFileSystem : public FileSystem {
public:
    // getcwd; a current directory that has been removed raises 76.
    std::string currentDirectory() override;
    // Looks in the current directory.
    std::string findNameAnyCase(const std::string& name) override;

    // Non-blocking open; a FIFO, socket or directory raises 53, and so does a symbolic link
    // of anyone but root and the user running the form.
    Handle openForReading(const std::string& path) override;
    std::size_t read(Handle file, std::span<std::uint8_t> buffer) override;

    // Non-blocking open; a regular file is locked with flock (EWOULDBLOCK: 70), a device
    // is not, anything else raises 75, as do a regular file without any write permission
    // (for root too) and a symbolic link of anyone but root and the user running the form.
    std::optional<Handle> openExistingForWriting(const std::string& path) override;
    // Mode 0666 less the umask; a file that exists by now is left as it is.
    void createEmpty(const std::string& path) override;
    // Only a regular file can be cut; devices, pipes and sockets are left as they are.
    void cutAt(Handle file, std::uint64_t position) override;
    // Goes on after interrupted and partial writes; a write that stores nothing raises 61.
    void write(Handle file, std::span<const std::uint8_t> bytes) override;
    // A pipe or socket has no end to move to and is left as it is.
    void seekToEnd(Handle file) override;
    // fsync of the file, and of its folder when createEmpty made it.
    void syncToDisk(Handle file) override;
    // Only a regular file is cut.
    void discard(Handle file) noexcept override;
    // The descriptor and the name must be the same file, still linked.
    void checkStillAtPath(Handle file, const std::string& path) override;
    // The descriptor is gone afterwards even when this raises.
    void close(Handle file) override;

private:
    bool createdHere_ = false;  // createEmpty made the request file
    std::string createdIn_;     // and this is its folder
};

}  // namespace briq
