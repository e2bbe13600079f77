#pragma once
// The form's files held in memory: one current directory of named files and a read-only
// mode. The unit tests run the form on it, the fuzz targets feed the loader through it, and
// the picture tool serves a picture to the real loader and the previewed form from it, so
// that every one of them meets the same rules of the port. The tests' faults are put on it
// by a fake of their own (tests/support), at the places the calls below leave for them.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "form/file_system.hpp"

namespace briq {

class MemoryFileSystem : public FileSystem {
public:
    enum class Access {
        readWrite,
        // Nothing is ever changed: opening for writing, creating, cutting, writing and seeking
        // each raise "Path/File access error" as a read-only medium does, and are counted.
        readOnly,
    };

    explicit MemoryFileSystem(Access access = Access::readWrite, std::string directory = "/form")
        : access_(access), directory_(std::move(directory)) {}

    std::map<std::string, std::string> files;  // by name, in the current directory

    // Every call that opens for writing, creates, changes or closes a file, in order, each
    // logged as it is asked, before any fault: "open PATH", "create PATH", "cut HANDLE at
    // POSITION", "write HANDLE SIZE", "seek HANDLE", "sync HANDLE", "discard HANDLE",
    // "close HANDLE".
    std::vector<std::string> calls;

    std::string currentDirectory() override;
    std::string findNameAnyCase(const std::string& name) override;
    Handle openForReading(const std::string& path) override;
    std::size_t read(Handle file, std::span<std::uint8_t> buffer) override;
    std::optional<Handle> openExistingForWriting(const std::string& path) override;
    void createEmpty(const std::string& path) override;
    void cutAt(Handle file, std::uint64_t position) override;
    void write(Handle file, std::span<const std::uint8_t> bytes) override;
    void seekToEnd(Handle file) override;
    void syncToDisk(Handle file) override;
    // Cuts the file to nothing, but in read-only mode, where nothing is ever changed.
    void discard(Handle file) noexcept override;
    // A file is its name here: it can no longer be reached once its name is gone from `files`.
    void checkStillAtPath(Handle file, const std::string& path) override;
    void close(Handle file) override;

    int openHandles() const { return static_cast<int>(open_.size()); }
    // In read-only mode: how many calls would have changed a file.
    int writesRefused() const { return writesRefused_; }

protected:
    // Where a call may fail as a real file system's would: after its log entry, the check of
    // its handle and the read-only refusal, before it changes anything. A close fails there
    // only for a file opened for writing, and is closed all the same.
    enum class FaultPoint { openForWriting, create, read, write, cut, seek, sync, closeWritten };
    virtual void faultAt(FaultPoint) {}

private:
    struct Open {
        std::string name;
        bool forWriting = false;
        std::size_t position = 0;
    };
    // A handle that was never opened, or is closed already, is a fault of the caller, not of
    // the files: it throws std::logic_error rather than a failure the form would handle.
    Open& opened(Handle file);
    void refuseInReadOnly();
    Handle openAs(const std::string& path, bool forWriting);

    Access access_;
    std::string directory_;
    std::map<Handle, Open> open_;
    Handle nextHandle_ = 3;
    int writesRefused_ = 0;
};

}  // namespace briq
