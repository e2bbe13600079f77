#pragma once
// What the form needs of files. Every operation that cannot do its work raises the numbered
// failure that fits its cause (the host maps its error codes onto them in one table).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace briq {

class FileSystem {
public:
    using Handle = int;
    virtual ~FileSystem() = default;

    // The current directory, as an absolute path.
    virtual std::string currentDirectory() = 0;
    // The name of an entry of the current directory whose name equals `name` in any letter
    // case, preferring the exact spelling; `name` itself when there is none.
    virtual std::string findNameAnyCase(const std::string& name) = 0;

    // Opens a file for reading only, without waiting: a file that is neither regular nor a
    // device (a FIFO, a socket) counts as missing. Raises 53, or a device failure, when it
    // cannot.
    virtual Handle openForReading(const std::string& path) = 0;
    // Reads up to buffer.size() bytes; fewer only at the end of the file. Raises 54, or a
    // device failure.
    virtual std::size_t read(Handle file, std::span<std::uint8_t> buffer) = 0;

    // Opens an existing file for writing only, at position 0, without emptying it, and
    // holds it against every other run until it is closed. Never waits: a file held by
    // another run raises 70, a file that is neither regular nor a device raises 75.
    // Empty when no such file exists; raises the opening failures otherwise.
    virtual std::optional<Handle> openExistingForWriting(const std::string& path) = 0;
    // Creates an empty file with ordinary permissions and closes it at once.
    virtual void createEmpty(const std::string& path) = 0;
    // Cuts the file at `position`; does nothing to a file that is a device.
    virtual void cutAt(Handle file, std::uint64_t position) = 0;
    // Writes all the bytes at the write position. Raises 61 when fewer were taken.
    virtual void write(Handle file, std::span<const std::uint8_t> bytes) = 0;
    // Moves the write position to the end of the file. Raises 63 when refused.
    virtual void seekToEnd(Handle file) = 0;
    // Makes what was written durable before the run says that the request is written: the
    // file's content, and the folder's entry of a file that createEmpty made. Raises the
    // failures of a write.
    virtual void syncToDisk(Handle file) = 0;
    // What was written is not a whole request: cuts the file to nothing where it can be cut,
    // so that no part of a request is left at its name. Never raises: the failure that led
    // here is the one that counts.
    virtual void discard(Handle file) noexcept = 0;
    // Raises 76 when the open file can no longer be reached by `path`: it was removed, its
    // folder with it, or another file took its name. A request nobody can find is lost.
    virtual void checkStillAtPath(Handle /*file*/, const std::string& /*path*/) {}
    virtual void close(Handle file) = 0;
};

}  // namespace briq
